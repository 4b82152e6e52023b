// The scripted FTP job against a real FTP server on 127.0.0.1: the job text,
// the command file, the notification texts in order, the fallback host, the
// error box, and the downloads that stay inside DIRDESTINO.
#include "c_ftp_fixture.h"

#include "platform/errors/error.h"
#include "platform/utility/program_folder.h"
#include "transfer/swftpc.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testsupport::FtpTestServer;

class SwftpcTest : public CFtpTest
{
protected:
    void SetUp() override
    {
        CFtpTest::SetUp();
        programa = testsupport::makeTemporaryFolder("ftp-programa-");
        platform::setProgramFolder(programa);
        destino = directorio + "/destino";
        fs::create_directories(destino);
    }
    void TearDown() override
    {
        platform::setProgramFolder("");
        fs::remove_all(programa);
        CFtpTest::TearDown();
    }

    std::string job(const std::string &server, const std::string &resto) const
    {
        return "DOWNLOAD=NO;PUERTO=" + std::to_string(FtpTestServer::port()) + ";SERVER=" + server +
               ";USUARIO=" + testsupport::FtpUser + ";PASSWORD=" + testsupport::FtpPassword + ";" + resto;
    }
    void comandos(const std::string &contenido)
    {
        std::ofstream(programa + "/ComandosI.txt", std::ios::binary) << contenido;
    }
    void alternativo(const std::string &host)
    {
        std::ofstream(programa + "/zo000do.ini") << "[TransferenciaFTP]\nServidorAlternativo=" << host << "\n";
    }
    bool correr(const std::string &parametros)
    {
        bool estado = false;
        std::string carpeta;
        SWFTPc::EjecutarFTP(parametros, estado, carpeta, ventanas, [this] { ++cedidos; });
        return estado;
    }

    std::string programa;
    std::string destino;
};

TEST_F(SwftpcTest, CommandFileUploadsEveryListedFile)
{
    for (const char *servidor : {"127.0.0.1", "127.0.0.2"}) {
        SCOPED_TRACE(servidor);
        FtpTestServer::clear();
        ventanas.llamadas.clear();
        alternativo("127.0.0.1");
        comandos("a\r\n\r\nb\r\n");
        escribirLocal("destino/a", "AAA");
        escribirLocal("destino/b", "BB");
        EXPECT_FALSE(correr(job(servidor, "ARCHIVO=ComandosI.txt;DIRWEB=x/y;DIRDESTINO=" + destino + "/;")));
        EXPECT_EQ(leer(FtpTestServer::root() + "/x/y/a"), "AAA");
        EXPECT_EQ(leer(FtpTestServer::root() + "/x/y/b"), "BB");
        EXPECT_EQ(ventanas.de("Caption"), (std::vector<std::string>{"||FTP Subiendo||", "||FTP Subiendo||"}));
        EXPECT_EQ(ventanas.de("LblTitulo"), (std::vector<std::string>{"Subiendo 1 de 3", "Subiendo 3 de 3"}));
        EXPECT_EQ(ventanas.de("LblInfo"), (std::vector<std::string>{"Subiendo a", "Subiendo b"}));
        EXPECT_EQ(ventanas.de("Ubicar"),
                  (std::vector<std::string>{"0,220,5,6375,2190", "0,220,5,6375,2190", "1,220,5,6375,2190"}));
        EXPECT_TRUE(dialogos->shown().empty());
    }
}

TEST_F(SwftpcTest, FailedLinesAreRetriedOnceAfterReconnecting)
{
    comandos("a\r\n\r\nb\r\n");
    EXPECT_TRUE(correr(job("127.0.0.1", "ARCHIVO=comandosi.TXT;DIRWEB=x;DIRDESTINO=" + destino + "/;")));
    EXPECT_EQ(ventanas.de("LblInfo"), (std::vector<std::string>{"Subiendo a", "** FALLO  a", "** REINTENTANDO  a",
                                                                "Subiendo b", "** FALLO  b", "** REINTENTANDO  b"}));
    EXPECT_EQ(ventanas.de("Ubicar").back(), "1,220,5,6375,2190");
}

TEST_F(SwftpcTest, KeysAreFoundByTheJobRule)
{
    EXPECT_EQ(SWFTPc::ValorClave("archivo=ComandosI.txt;", "ARCHIVO"), "ComandosI.txt");
    EXPECT_EQ(SWFTPc::ValorClave("PROXYPASS=secret;", "PROXY"), "ASS=secret");
    EXPECT_EQ(SWFTPc::ValorClave("PROXYPASS=secret;", "PROXYPASS"), "secret");
    EXPECT_EQ(SWFTPc::ValorClave("PUERTO=;", "PUERTO"), "");
    EXPECT_EQ(SWFTPc::ValorClave("SERVER=a;", "PUERTO"), "");
    // The first occurrence anywhere counts, inside a value too.
    EXPECT_EQ(SWFTPc::ValorClave("USUARIO=PASSWORDS;PASSWORD=p;", "PASSWORD"), "");
    EXPECT_EQ(SWFTPc::ValorClave("DIRWEB=/SERVER/x;SERVER=h;", "SERVER"), "x");
    try {
        SWFTPc::ValorClave("DIRWEB=x", "DIRWEB");
        ADD_FAILURE() << "a value without its \";\" raises";
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), rt::errnum::InvalidProcedureCall);
    }
}

TEST_F(SwftpcTest, AnEmptyPortIs21)
{
    // Nothing listens on 21 here: the run connects nowhere and closes the window.
    bool estado = false;
    std::string carpeta;
    SWFTPc::EjecutarFTP(
        "PUERTO= ;SERVER=127.0.0.1;USUARIO=u;PASSWORD=p;ARCHIVO=x.txt;DOWNLOAD=SI;DIRDESTINO=" + destino + "/;", estado,
        carpeta, ventanas, {});
    EXPECT_TRUE(estado);
    EXPECT_EQ(carpeta, programa + "/");
    EXPECT_EQ(ventanas.llamadas, std::vector<std::string>{"Ubicar=1,220,5,6375,2190"});
}

TEST_F(SwftpcTest, AValueWithoutItsSemicolonAsksTheOperator)
{
    escribirLocal("destino/uno.txt", "1");
    dialogos->answerFor("Atencion", vb::Ignore);
    correr(job("127.0.0.1", "ARCHIVO=uno.txt;DIRWEB=web;DIRDESTINO=" + destino + "/"));
    ASSERT_EQ(dialogos->shown().size(), 1u);
    const ui::ShownBox &caja = dialogos->shown()[0];
    EXPECT_EQ(caja.title, "Atencion");
    EXPECT_EQ(caja.buttons(), vb::AbortRetryIgnore);
    EXPECT_EQ(caja.icon(), 0);
    EXPECT_EQ(caja.prompt, "Error Invalid procedure call or argument\r\nArchivo:uno.txt\r\nDest: \r\nimagen: "
                           "\r\nDirWeb web");
    // Ignore went on with DIRDESTINO empty: the file was looked for in the working folder.
    EXPECT_FALSE(fs::exists(FtpTestServer::root() + "/web/uno.txt"));
    EXPECT_TRUE(fs::is_directory(FtpTestServer::root() + "/web"));

    dialogos->clearShown();
    ventanas.llamadas.clear();
    dialogos->answerFor("Atencion", vb::Abort);
    correr(job("127.0.0.1", "ARCHIVO=uno.txt;DIRWEB=web;DIRDESTINO=" + destino + "/"));
    // Abort leaves at once: the window is not closed.
    EXPECT_TRUE(ventanas.llamadas.empty());
}

TEST_F(SwftpcTest, DownloadOfEveryFileStaysInsideTheLocalFolder)
{
    escribirRemoto("ok.txt", "bien");
    escribirRemoto("..\\evil.txt", "mal");
    fs::create_directory(FtpTestServer::root() + "/sub");
    const std::string nuevo = directorio + "/nuevo/";
    EXPECT_TRUE(correr(job("127.0.0.1", "ARCHIVO=todos;DOWNLOAD=si;DIRWEB=/;DIRDESTINO=" + nuevo + ";")
                           .replace(0, std::string("DOWNLOAD=NO;").size(), "")));
    EXPECT_EQ(leer(nuevo + "ok.txt"), "bien");
    std::vector<std::string> escritos;
    for (const auto &e : fs::recursive_directory_iterator(directorio))
        escritos.push_back(fs::relative(e.path(), directorio).string());
    std::sort(escritos.begin(), escritos.end());
    EXPECT_EQ(escritos, (std::vector<std::string>{"destino", "nuevo", "nuevo/ok.txt"}));
    // Created writable, so the download could go in.
    EXPECT_NE(fs::status(nuevo).permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST_F(SwftpcTest, DeleteSingleFilesAndEveryFileUploads)
{
    escribirRemoto("borrame.txt", "x");
    correr(job("127.0.0.1", "ARCHIVO=borrame.txt;DIRWEB=;DIRDESTINO=" + destino + "/;")
               .replace(0, std::string("DOWNLOAD=NO").size(), "DOWNLOAD=BORRAR"));
    EXPECT_FALSE(fs::exists(FtpTestServer::root() + "/borrame.txt"));

    escribirLocal("destino/uno.txt", "1");
    escribirLocal("destino/dos.txt", "22");
    fs::create_directory(destino + "/carpeta");
    ventanas.llamadas.clear();
    EXPECT_TRUE(correr(job("127.0.0.1", "ARCHIVO=TODOS;DIRWEB=todo;DIRDESTINO=" + destino + "/;")));
    EXPECT_EQ(leer(FtpTestServer::root() + "/todo/uno.txt"), "1");
    EXPECT_EQ(leer(FtpTestServer::root() + "/todo/dos.txt"), "22");
    EXPECT_FALSE(fs::exists(FtpTestServer::root() + "/todo/carpeta"));
    EXPECT_EQ(ventanas.de("LblTitulo"), (std::vector<std::string>{"Subiendo Información", "Subiendo Información"}));

    ventanas.llamadas.clear();
    escribirRemoto("todo/bajar.txt", "abajo");
    correr(job("127.0.0.1", "ARCHIVO=bajar.txt;DIRWEB=todo;DIRDESTINO=" + destino + "/;")
               .replace(0, std::string("DOWNLOAD=NO").size(), "DOWNLOAD=SI"));
    EXPECT_EQ(leer(destino + "/bajar.txt"), "abajo");
    EXPECT_EQ(ventanas.de("Caption"), std::vector<std::string>{"||FTP Descargando||"});
    EXPECT_EQ(ventanas.de("LblInfo"), std::vector<std::string>{"Descargando bajar.txt"});
}

TEST_F(SwftpcTest, ABlankJobShowsTheManualWindowAndContactsNoServer)
{
    EXPECT_TRUE(correr("   "));
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].kind, "ModelessForm");
    EXPECT_EQ(dialogos->shown()[0].title, "frmMainFTP");
    EXPECT_TRUE(ventanas.llamadas.empty());
}

} // namespace
