// The scripted FTP job against a real FTP server on 127.0.0.1: the job text,
// the command file, the notification texts in order, the fallback host, the
// error box, and the downloads that stay inside DIRDESTINO.
#include "c_ftp_fixture.h"
#include "carpeta_grande.h"
#include "waiting.h"

#include "platform/errors/error.h"
#include "platform/runtime/strings.h"
#include "platform/utility/program_folder.h"
#include "transfer/swftpc.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <random>
#include <tuple>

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
    // An upload job of `archivo` ("ComandosI.txt", "TODOS") into the folder
    // "x" of the test server, from the destination folder.
    SWFTPc::Trabajo subidaAX(const std::string &archivo) const
    {
        SWFTPc::Trabajo trabajo;
        trabajo.DOWNLOAD = "NO";
        trabajo.SERVER = "127.0.0.1";
        trabajo.PUERTO = std::to_string(FtpTestServer::port());
        trabajo.USUARIO = testsupport::FtpUser;
        trabajo.PASSWORD = testsupport::FtpPassword;
        trabajo.ARCHIVO = archivo;
        trabajo.DIRWEB = "x";
        trabajo.DIRDESTINO = destino + "/";
        return trabajo;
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

TEST_F(SwftpcTest, KeysAreReadOnlyWhereAnItemStarts)
{
    const std::tuple<const char *, const char *, const char *> casos[] = {
        {"archivo=ComandosI.txt;", "ARCHIVO", "ComandosI.txt"},
        // No "PROXY" item before it: the start of "PROXYPASS" is read.
        {"PROXYPASS=secret;", "PROXY", "ASS=secret"},
        {"PROXY=p;PROXYPASS=secret;", "PROXY", "p"},
        {"PROXYPASS=secret;", "PROXYPASS", "secret"},
        {"PUERTO=;", "PUERTO", ""},
        {"SERVER=a;", "PUERTO", ""},
        {"DOWNLOAD=NO; SERVER=h;", "SERVER", "h"},
        // A key's name inside a value is part of that value.
        {"USUARIO=PASSWORDS;PASSWORD=p;", "PASSWORD", "p"},
        {"DIRWEB=/SERVER/x;SERVER=h;", "SERVER", "h"},
        {"SERVER=ftp.archivos.com.ar;ARCHIVO=ComandosI.txt;", "ARCHIVO", "ComandosI.txt"},
        {"USUARIO=archivos;ARCHIVO=ComandosI.txt;", "ARCHIVO", "ComandosI.txt"},
        {"DIRWEB=Clientes/X=DIRDESTINO=/home/;DIRDESTINO=/tmp/d/;", "DIRDESTINO", "/tmp/d/"},
        {"SERVER=h=ARCHIVO=TODOS;", "ARCHIVO", ""},
    };
    for (const auto &[texto, clave, valor] : casos)
        EXPECT_EQ(SWFTPc::ValorClave(texto, clave), valor) << texto << " " << clave;
    try {
        SWFTPc::ValorClave("DIRWEB=x", "DIRWEB");
        ADD_FAILURE() << "a value without its \";\" raises";
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), rt::errnum::InvalidProcedureCall);
    }
}

// Random job texts against a model of the text form written from its rule:
// the text cut at every ";" into items, the first item that starts (past
// its blanks) with the key, letter case ignored, and what follows the key
// and one character. Values hold the keys' names, "=" and blanks.
TEST_F(SwftpcTest, RandomJobTextsAgainstAModelOfTheItems)
{
    const std::vector<std::string> claves{"DOWNLOAD", "SERVER", "USUARIO",    "PASSWORD", "PUERTO",
                                          "ARCHIVO",  "DIRWEB", "DIRDESTINO", "PROXY",    "PROXYPASS"};
    const std::vector<std::string> piezas{"a",       "Z",      "9",       "=",     " ",         "/",     ".",
                                          "archivo", "SERVER", "dirweb=", "Proxy", "PASSWORD=", "TODOS", "ñ"};
    auto modelo = [](const std::string &texto, const std::string &clave) -> std::optional<std::string> {
        std::vector<std::string> items;
        std::size_t desde = 0;
        for (std::size_t fin; (fin = texto.find(';', desde)) != std::string::npos; desde = fin + 1)
            items.push_back(texto.substr(desde, fin - desde));
        for (const std::string &item : items) {
            const std::string sinBlancos = item.substr(std::min(item.find_first_not_of(' '), item.size()));
            if (sinBlancos.size() >= clave.size() && rt::UCase(sinBlancos.substr(0, clave.size())) == clave)
                return sinBlancos.size() > clave.size() ? sinBlancos.substr(clave.size() + 1) : std::string();
        }
        return std::string();
    };
    std::mt19937 random(128);
    for (int vuelta = 0; vuelta < 3000; ++vuelta) {
        std::string texto;
        const int items = std::uniform_int_distribution<int>(0, 6)(random);
        for (int i = 0; i < items; ++i) {
            if (random() % 3 == 0)
                texto += " ";
            std::string clave = claves[random() % claves.size()];
            if (random() % 2)
                clave = rt::LCase(clave);
            texto += clave + "=";
            const int largo = std::uniform_int_distribution<int>(0, 4)(random);
            for (int p = 0; p < largo; ++p)
                texto += piezas[random() % piezas.size()];
            texto += ";";
        }
        for (const std::string &clave : claves) {
            const auto esperado = modelo(texto, clave);
            EXPECT_EQ(SWFTPc::ValorClave(texto, clave), *esperado)
                << "seed 128, round " << vuelta << ": " << texto << " / " << clave;
        }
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

// A line whose first attempt broke after part of its file went out. What an
// attempt left under a name stays there whatever the retry meets, unless the
// retry stores the file whole under that very name: the job tells each part
// on a line of its own after the line's result, and to its caller, with the
// server's words. A stamped name's part is removed where the server lets it;
// where the removal is refused the part stays, the retry stores the file
// under "_2", and the first name's part is told all the same. A removal
// answered that the file is gone, as a server that drops what it took
// answers, leaves nothing to tell.
TEST_F(SwftpcTest, EveryPartAnAttemptLeftIsToldWhateverTheRetryMeets)
{
    struct Caso
    {
        const char *que;
        bool nuevos;
        std::string conducta;
        std::vector<cFTP::Parte> partes; // told, in order
        std::string guardadoComo;        // "" when the line was not stored
        // Bytes under each name of the line's file afterwards, -1 for none.
        std::map<std::string, std::int64_t> quedan;
    };
    const std::string cortada = "nth-stor 1 stor-cut 65536\n";
    const std::string corte = "426 Connection closed; transfer aborted.";
    const std::string negado = "reply DELE 550 Permission denied.";
    const cFTP::Parte primera{"informe.pdf", "550 Permission denied.", true};
    const cFTP::Parte segunda{"informe_2.pdf", "550 Permission denied.", true};
    const Caso casos[] = {
        {"kept name, the retry refused with 450",
         false,
         cortada + "nth-stor 2 reply STOR 450 Cannot open file.",
         {{"informe.pdf", corte, false}},
         "",
         {{"informe.pdf", 65536}}},
        {"kept name, the retry refused with 553",
         false,
         cortada + "nth-stor 2 reply STOR 553 Could not create file.",
         {{"informe.pdf", corte, false}},
         "",
         {{"informe.pdf", 65536}}},
        {"kept name, the retry cut too",
         false,
         cortada + "nth-stor 2 stor-cut 100000",
         {{"informe.pdf", corte, false}},
         "",
         {{"informe.pdf", 100000}}},
        {"kept name, the retry stored", false, cortada, {}, "informe.pdf", {{"informe.pdf", 300000}}},
        {"stamped name, the retry refused with 450",
         true,
         cortada + "nth-stor 2 reply STOR 450 Cannot open file.",
         {},
         "",
         {{"informe.pdf", -1}, {"informe_2.pdf", -1}}},
        {"stamped name, its removal refused, the retry stored under _2",
         true,
         "stor-of informe.pdf stor-cut 65536\n" + negado,
         {primera},
         "informe_2.pdf",
         {{"informe.pdf", 65536}, {"informe_2.pdf", 300000}}},
        {"stamped name, its removal refused, the retry's _2 cut and kept too",
         true,
         "stor-cut 65536\n" + negado,
         {primera, segunda},
         "",
         {{"informe.pdf", 65536}, {"informe_2.pdf", 65536}, {"informe_3.pdf", -1}}},
        {"stamped name, the server dropped what it took and answers its removal that it is gone",
         true,
         "stor-cut 65536\nstor-gone",
         {},
         "",
         {{"informe.pdf", -1}, {"informe_2.pdf", -1}}},
    };
    escribirLocal("destino/informe.pdf", bytes(300000));
    comandos("informe.pdf\r\n");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        FtpTestServer::clear();
        ventanas.llamadas.clear();
        fs::create_directory(FtpTestServer::root() + "/x");
        // The server's good file under a kept name, sent before.
        if (!c.nuevos)
            escribirRemoto("x/informe.pdf", std::string(100000, 'v'));
        FtpTestServer::misbehave(c.conducta);
        SWFTPc::Trabajo trabajo = subidaAX("ComandosI.txt");
        trabajo.NUEVOS = c.nuevos;
        std::vector<cFTP::Parte> dichas;
        trabajo.alQuedarParte = [&](const std::string &linea, const cFTP::Parte &parte) {
            EXPECT_EQ(linea, "informe.pdf");
            dichas.push_back(parte);
        };
        std::string guardadoComo;
        trabajo.alGuardar = [&](const std::string &, const std::string &como) { guardadoComo = como; };
        bool estado = false;
        std::string carpeta;
        SWFTPc::EjecutarFTP(trabajo, estado, carpeta, ventanas, {});
        EXPECT_EQ(estado, c.guardadoComo.empty());
        EXPECT_EQ(guardadoComo, c.guardadoComo);
        EXPECT_EQ(dichas, c.partes);
        // The line's result as it stands, then each part on a line of its own.
        std::vector<std::string> lineas{"Subiendo informe.pdf", "** FALLO  informe.pdf",
                                        "** REINTENTANDO  informe.pdf"};
        if (!c.guardadoComo.empty())
            lineas.push_back("** OK  informe.pdf");
        for (const cFTP::Parte &p : c.partes)
            lineas.push_back("** PARTE  " + p.nombre +
                             (p.propia ? ": el servidor guarda parte del archivo bajo ese nombre y no permitió "
                                         "borrarla: "
                                       : ": el servidor puede tener parte del archivo bajo ese nombre: ") +
                             p.palabras);
        EXPECT_EQ(ventanas.de("LblInfo"), lineas);
        for (const auto &[nombre, bytes] : c.quedan) {
            const std::string archivo = FtpTestServer::root() + "/x/" + nombre;
            if (bytes < 0) {
                EXPECT_FALSE(fs::exists(archivo)) << nombre;
                continue;
            }
            // The server writes what it took as it comes: wait for its last bytes.
            EXPECT_TRUE(testsupport::waitUntil([&] {
                std::error_code e;
                return static_cast<std::int64_t>(fs::file_size(archivo, e)) == bytes;
            })) << nombre
                << " " << fs::file_size(archivo);
        }
    }
}

// The upload of every file of DIRDESTINO tells what a file's attempts left
// on the server as the command file's lines do: each part on a line of its
// own after the file's, and to the caller, with the server's words; none
// where the retry stored the file whole under its name.
TEST_F(SwftpcTest, TheUploadOfEveryFileTellsAPartAFilesAttemptsLeft)
{
    struct Caso
    {
        const char *que;
        std::string conducta;
        std::vector<cFTP::Parte> partes; // told, in order
        std::int64_t queda;              // bytes under the name afterwards
    };
    const std::string cortada = "nth-stor 1 stor-cut 65536\n";
    const std::string corte = "426 Connection closed; transfer aborted.";
    const Caso casos[] = {
        {"the retry refused", cortada + "nth-stor 2 reply STOR 450 Cannot open file.", {{"informe.pdf", corte}}, 65536},
        {"the retry cut too", cortada + "nth-stor 2 stor-cut 100000", {{"informe.pdf", corte}}, 100000},
        {"the retry stored", cortada, {}, 300000},
    };
    escribirLocal("destino/informe.pdf", bytes(300000));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        FtpTestServer::clear();
        ventanas.llamadas.clear();
        fs::create_directory(FtpTestServer::root() + "/x");
        FtpTestServer::misbehave(c.conducta);
        SWFTPc::Trabajo trabajo = subidaAX("TODOS");
        std::vector<cFTP::Parte> dichas;
        trabajo.alQuedarParte = [&](const std::string &nombre, const cFTP::Parte &parte) {
            EXPECT_EQ(nombre, "informe.pdf");
            dichas.push_back(parte);
        };
        bool estado = false;
        std::string carpeta;
        SWFTPc::EjecutarFTP(trabajo, estado, carpeta, ventanas, {});
        EXPECT_EQ(dichas, c.partes);
        std::vector<std::string> lineas{"Subiendo informe.pdf", "** FALLO  informe.pdf"};
        for (const cFTP::Parte &p : c.partes)
            lineas.push_back("** PARTE  " + p.nombre +
                             ": el servidor puede tener parte del archivo bajo ese nombre: " + p.palabras);
        EXPECT_EQ(ventanas.de("LblInfo"), lineas);
        EXPECT_TRUE(testsupport::waitUntil([&] {
            std::error_code e;
            return static_cast<std::int64_t>(fs::file_size(FtpTestServer::root() + "/x/informe.pdf", e)) == c.queda;
        }));
    }
}

// The folder of more files than stock pure-ftpd lists at once, served by
// pure-ftpd with its default options and by vsftpd: made once for the tests
// that need it.
class CarpetaGrandeJobTest : public testsupport::ConCarpetaGrande<SwftpcTest>
{
};

// The download of every file of a folder of 10,050 files. Stock pure-ftpd
// cuts its listing ("226 Output truncated to 10000 matches"): the job
// fetches the files listed and tells, on a line of its own, that the folder
// was listed only in part, with the server's words and how many files it
// fetched of how many listed. vsftpd lists the same folder whole: every
// file is fetched, and nothing is told.
TEST_F(CarpetaGrandeJobTest, ADownloadOfEveryFileTellsAFolderTheServerListedInPart)
{
    using testsupport::ServidorStock;
    for (const ServidorStock cual : {ServidorStock::PureFtpd, ServidorStock::Vsftpd}) {
        SCOPED_TRACE(testsupport::StockFtpServer::name(cual));
        testsupport::StockFtpServer &servidor = grande_->servidor(cual);
        ventanas.llamadas.clear();
        const std::string bajados = directorio + "/bajados-" + testsupport::StockFtpServer::name(cual);
        SWFTPc::Trabajo trabajo;
        trabajo.DOWNLOAD = "SI";
        trabajo.SERVER = "127.0.0.1";
        trabajo.PUERTO = std::to_string(servidor.port());
        trabajo.USUARIO = servidor.user();
        trabajo.PASSWORD = servidor.password();
        trabajo.ARCHIVO = "TODOS";
        trabajo.DIRWEB = testsupport::CarpetaGrande::remota(cual);
        trabajo.DIRDESTINO = bajados + "/";
        bool estado = false;
        std::string carpeta;
        SWFTPc::EjecutarFTP(trabajo, estado, carpeta, ventanas, {});
        std::size_t locales = 0;
        for (const auto &e : fs::directory_iterator(bajados)) {
            ++locales;
            EXPECT_TRUE(fs::is_regular_file(grande_->carpeta() + "/" + e.path().filename().string())) << e.path();
            EXPECT_EQ(leer(e.path().string()), "x") << e.path();
        }
        if (cual == ServidorStock::PureFtpd) {
            EXPECT_GT(locales, 9000u);
            EXPECT_LT(locales, static_cast<std::size_t>(testsupport::CarpetaGrande::Archivos));
            const std::string n = std::to_string(locales);
            EXPECT_EQ(ventanas.de("LblInfo"),
                      std::vector<std::string>{"** LISTADO PARCIAL  /: se bajaron " + n + " de " + n +
                                               " archivos listados; el servidor listó la carpeta solo en parte: 226 "
                                               "Output truncated to 10000 matches"});
            EXPECT_EQ(ventanas.de("Caption"), std::vector<std::string>{"||FTP Descargando||"});
        } else {
            EXPECT_EQ(locales, static_cast<std::size_t>(testsupport::CarpetaGrande::Archivos));
            EXPECT_EQ(ventanas.de("LblInfo"), std::vector<std::string>{});
        }
        fs::remove_all(bajados);
    }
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
