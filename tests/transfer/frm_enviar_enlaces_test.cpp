// Publishing an attachment of the send window against a real FTP server and
// a real HTTPS server over the same root on 127.0.0.1: the stamped and kept
// names, the link or the failure text, the messages, the command file, the
// account's settings, and the quote link refreshed in the message.
#include "ftp_test_server.h"
#include "https_test_server.h"
#include "qt_application.h"
#include "scratch_folder.h"
#include "sending_fixture.h"
#include "several_programs.h"
#include "stock_ftp_server.h"
#include "ventanas_grabadas.h"

#include "data/executable_name.h"
#include "data/login_values.h"
#include "forms/caja_texto.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/http/http_client.h"
#include "platform/http/url_path.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/random.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/program_folder.h"
#include "sending/frm_enviar.h"
#include "sending/mod_help_desk_web.h"
#include "sending/publicacion_adjuntos.h"
#include "transfer/frm_enviar_enlaces.h"
#include "transfer/swftpc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>

namespace {

namespace fs = std::filesystem;
using envios::FrmEnviar;
using testsupport::FtpTestServer;
using testsupport::HttpsTestServer;

// The server's clock of every upload here (made at first use: the date
// routines' own tables are not ready while globals are made).
rt::DateTime horaServidor()
{
    return rt::DateTime::fromParts({2024, 3, 5, 9, 7, 3});
}

void escribir(const fs::path &ruta, const std::string &bytes)
{
    fs::create_directories(ruta.parent_path());
    std::ofstream(ruta, std::ios::binary) << bytes;
}

// "yyyymm" of the workstation's date.
std::string mesDeHoy()
{
    const rt::DateParts hoy = rt::Now().parts();
    return std::to_string(hoy.year) + (hoy.month < 10 ? "0" : "") + std::to_string(hoy.month);
}

class EnlacesTest : public sendingtest::SendingTest
{
protected:
    static void SetUpTestSuite()
    {
        https_ = new HttpsTestServer;
        ASSERT_TRUE(https_->start(FtpTestServer::root())) << https_->error();
    }
    static void TearDownTestSuite()
    {
        delete https_;
        https_ = nullptr;
    }

    void SetUp() override
    {
        SendingTest::SetUp();
        FtpTestServer::clear();
        FrmEnviar &f = FrmEnviar::instancia();
        f.pSilencioso = false;
        f.LinkDocumento() = "anterior";
        ini(cuentaDePrueba());
        codigoCliente("C1");
    }

    // The [TransferenciaFTP] section of "zo000do.ini" (none for "").
    void ini(const std::string &transferencia, const std::string &mas = {})
    {
        std::ofstream archivo(platform::programFolder() + "/zo000do.ini", std::ios::binary);
        if (!transferencia.empty())
            archivo << "[TransferenciaFTP]\r\n" << transferencia;
        archivo << mas;
    }
    std::string cuentaDePrueba(const std::string &password = testsupport::FtpPassword,
                               const std::string &urlWeb = https_->url(),
                               const std::string &certificados = https_->certificate()) const
    {
        return "Servidor=127.0.0.1\r\nPuerto=" + std::to_string(FtpTestServer::port()) +
               "\r\nUsuario=" + testsupport::FtpUser + "\r\nPassword=" + Dll_Funciones().CodificaClave(password) +
               "\r\nUrlWeb=" + urlWeb + "\r\nCertificadosCA=" + certificados + "\r\n";
    }
    void codigoCliente(const std::string &codigo)
    {
        estadisticas().exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'FTP_CODIGOCTA'");
        if (!codigo.empty())
            estadisticas().exec("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('FTP_CODIGOCTA', '" + codigo +
                                "')");
    }

    // A file to publish, outside the program folder.
    std::string original(const std::string &nombre, const std::string &bytes)
    {
        const fs::path ruta = fs::path(temporal()) / nombre;
        escribir(ruta, bytes);
        return ruta.string();
    }

    // Runs the upload with these arguments; the job runs for real on
    // recorded windows, and its text is kept.
    void subir(std::string archivo, std::string nombre, std::string ext, bool mantener = false, bool contrato = false,
               bool presupuesto = false)
    {
        archivo_ = archivo;
        nombre_ = nombre;
        ext_ = ext;
        mantener_ = mantener;
        contrato_ = contrato;
        presupuesto_ = presupuesto;
        // The link answered is what the window keeps; none leaves its own.
        FrmEnviar &f = FrmEnviar::instancia();
        if (const auto enlace =
                enlaces_.uploadAdjuntoWeb(f.pSilencioso, archivo_, nombre_, ext_, mantener_, contrato_, presupuesto_))
            f.LinkDocumento() = *enlace;
    }

    std::string link() { return FrmEnviar::instancia().LinkDocumento(); }
    std::string servido(const std::string &ruta) const
    {
        return testsupport::readWholeFile(FtpTestServer::root() + "/" + ruta);
    }
    // What the web server answers to a GET of `url` ("" for anything but 200).
    static std::string fetched(const std::string &url)
    {
        http::Request pedido;
        pedido.url = url;
        pedido.certificateFile = https_->certificate();
        const http::Response respuesta = http::send(pedido);
        return respuesta.answered() && respuesta.status == 200 ? respuesta.body : std::string();
    }
    std::set<std::string> enCarpetaPrograma() const
    {
        std::set<std::string> nombres;
        for (const auto &entrada : fs::directory_iterator(folder_))
            nombres.insert(entrada.path().filename().string());
        return nombres;
    }
    // Every text shown in a box, title included.
    std::string textosMostrados()
    {
        std::string todo;
        for (const auto &caja : dialogs_->shown())
            todo += caja.title + "\n" + caja.prompt + "\n";
        return todo;
    }

    // One run of the job as the upload handed it: its values, the folder of
    // its command file and what that file held, and the files of its local
    // folder.
    struct Corrida
    {
        SWFTPc::Trabajo trabajo;
        std::string carpetaComandos;
        std::string comandos;
        std::set<std::string> locales;
    };

    static HttpsTestServer *https_;
    VentanasGrabadas ventanas_;
    // Run where the job lets the message loop run: between two blocks of a transfer too.
    std::function<void()> alCeder_;
    std::vector<Corrida> trabajos_;
    FrmEnviarEnlaces enlaces_{FrmEnviarEnlaces::Servicios{
        [this](const SWFTPc::Trabajo &trabajo, bool &estado, std::string &carpeta) {
            Corrida corrida{trabajo, carpeta, testsupport::readWholeFile(carpeta + "ComandosI.txt"), {}};
            std::error_code ninguno;
            for (const auto &e : fs::directory_iterator(trabajo.DIRDESTINO, ninguno))
                corrida.locales.insert(e.path().filename().string());
            trabajos_.push_back(corrida);
            SWFTPc::EjecutarFTP(trabajo, estado, carpeta, ventanas_, [this] {
                if (alCeder_)
                    alCeder_();
            });
        },
        [] { return horaServidor(); },
        {}}};
    std::string archivo_, nombre_, ext_;
    bool mantener_ = false, contrato_ = false, presupuesto_ = false;
};

HttpsTestServer *EnlacesTest::https_ = nullptr;

TEST(EstampaSubida, SixPartsWithoutLeadingZeros)
{
    const std::pair<rt::DateParts, const char *> casos[] = {
        {{2024, 3, 5, 9, 7, 3}, "202435973"},
        {{2024, 12, 31, 23, 59, 59}, "20241231235959"},
        {{2025, 1, 1, 0, 0, 0}, "202511000"},
        // Two moments, one stamp: what the name's suffix is for.
        {{2024, 3, 1, 11, 5, 3}, "2024311153"},
        {{2024, 3, 11, 1, 5, 3}, "2024311153"},
        {{2024, 1, 11, 9, 7, 3}, "2024111973"},
        {{2024, 11, 1, 9, 7, 3}, "2024111973"},
    };
    for (const auto &[partes, estampa] : casos)
        EXPECT_EQ(FrmEnviarEnlaces::Estampa(rt::DateTime::fromParts(partes)), estampa) << estampa;
}

TEST_F(EnlacesTest, StampedUploadLeavesTheLinkAndASecondOneGetsASuffix)
{
    const std::string carpeta = "Clientes/C1/" + mesDeHoy() + "/";
    subir(original("factura.pdf", "%PDF primera"), "FC0001", ".pdf");
    EXPECT_EQ(ext_, "pdf");
    EXPECT_EQ(servido(carpeta + "FC0001_202435973.pdf"), "%PDF primera");
    EXPECT_EQ(link(), https_->url() + "/" + carpeta + "FC0001_202435973.pdf");
    EXPECT_FALSE(fs::exists(fs::path(folder_) / "FC0001_202435973.pdf"));
    EXPECT_FALSE(fs::exists(fs::path(folder_) / "ComandosI.txt"));
    ASSERT_EQ(trabajos_.size(), 1u);
    EXPECT_EQ(trabajos_.back().comandos, "FC0001_202435973.pdf\r\n");
    EXPECT_EQ(trabajos_.back().locales, std::set<std::string>{"FC0001_202435973.pdf"});
    EXPECT_TRUE(dialogs_->shown().empty());

    // Same server time: the first recipient's document stays as it was.
    subir(original("otra.pdf", "%PDF segunda"), "FC0001", "pdf");
    EXPECT_EQ(servido(carpeta + "FC0001_202435973.pdf"), "%PDF primera");
    EXPECT_EQ(servido(carpeta + "FC0001_202435973_2.pdf"), "%PDF segunda");
    EXPECT_EQ(link(), https_->url() + "/" + carpeta + "FC0001_202435973_2.pdf");
    // The job is asked for the stamped name as a new one and stores it under the next free suffix.
    EXPECT_EQ(trabajos_.back().comandos, "FC0001_202435973.pdf\r\n");
    EXPECT_TRUE(trabajos_.back().trabajo.NUEVOS);

    subir(original("tercera.pdf", "%PDF tercera"), "", "pdf");
    EXPECT_EQ(nombre_, "DOCUMENTO_TMP");
    EXPECT_EQ(servido(carpeta + "DOCUMENTO_TMP_202435973.pdf"), "%PDF tercera");
}

TEST_F(EnlacesTest, KeptNamesGoToTheirFolderAndReplace)
{
    struct Caso
    {
        const char *archivo;
        const char *nombre;
        const char *ext;
        bool mantener, contrato, presupuesto;
        const char *enServidor; // also the link's path
        const char *extFinal;
    };
    const Caso casos[] = {
        {"contrato.pdf", "FC0001", "pdf", false, true, true, "Clientes/C1/CONTRATOS/FC0001.pdf", "pdf"},
        {"presupuesto.pdf", "0001000000042A", ".PDF", true, false, true, "Clientes/C1/PRESUPUESTOS/0001000000042A.PDF",
         "PDF"},
        {"anexo.pdf", "ANEXO", "pdf", true, false, false, "Clientes/C1/MES/ANEXO.pdf", "pdf"},
        // A page keeps its own name and extension, whatever the caller asks.
        {"Pagina.HTML", "FC0001", "pdf", false, false, false, "Clientes/C1/MES/Pagina.HTML", "HTML"},
        {"estilos.css", "X", "txt", false, false, false, "Clientes/C1/MES/estilos.css", "css"},
    };
    for (const Caso &c : casos) {
        std::string destino = c.enServidor;
        if (const auto mes = destino.find("MES"); mes != std::string::npos)
            destino.replace(mes, 3, mesDeHoy());
        escribir(fs::path(FtpTestServer::root()) / destino, "viejo");
        subir(original(c.archivo, std::string("nuevo ") + c.archivo), c.nombre, c.ext, c.mantener, c.contrato,
              c.presupuesto);
        EXPECT_EQ(servido(destino), std::string("nuevo ") + c.archivo) << c.archivo;
        EXPECT_EQ(link(), https_->url() + "/" + destino) << c.archivo;
        EXPECT_EQ(ext_, c.extFinal) << c.archivo;
        EXPECT_EQ(mantener_, c.mantener || c.contrato) << c.archivo;
        EXPECT_FALSE(fs::exists(fs::path(folder_) / fs::path(destino).filename())) << c.archivo;
    }
}

// Names as users give them: each is published under its own name, the
// check finds it and the link, fetched back from the web server, gives the
// file's bytes.
TEST_F(EnlacesTest, EveryNameIsFoundAndItsLinkOpensTheFile)
{
    std::string largo;
    for (int i = 0; i < 3; ++i)
        largo += "Presupuesto ampliacion del deposito y oficinas de planta baja ";
    struct Caso
    {
        std::string archivo; // also its name on the server
        std::string nombre;
        bool mantener;
        const char *enLink; // the name as the link writes it, when checked literally
    };
    const Caso casos[] = {
        {"Lista de precios.pdf", "Lista de precios", true, "Lista%20de%20precios.pdf"},
        {"Pedido #12.pdf", "Pedido #12", true, "Pedido%20%2312.pdf"},
        {"Descuento 10% contado.pdf", "Descuento 10% contado", true, "Descuento%2010%25%20contado.pdf"},
        {"Consulta?id=5&x=1.pdf", "Consulta?id=5&x=1", true, "Consulta%3Fid%3D5%26x%3D1.pdf"},
        {"Señal ñandú.pdf", "Señal ñandú", true, "Se%C3%B1al%20%C3%B1and%C3%BA.pdf"},
        {"O'Brien + hijos.pdf", "O'Brien + hijos", true, "O%27Brien%20%2B%20hijos.pdf"},
        // A page keeps its own name whatever the caller asks.
        {"Catalogo 2026.html", "FC0001", false, "Catalogo%202026.html"},
        {largo + ".pdf", largo, true, nullptr},
    };
    const std::string carpeta = "Clientes/C1/" + mesDeHoy() + "/";
    int numero = 0;
    for (const Caso &c : casos) {
        const std::string bytes = "%PDF " + std::to_string(++numero) + " " + c.archivo;
        subir(original(c.archivo, bytes), c.nombre, "pdf", c.mantener);
        EXPECT_EQ(servido(carpeta + c.archivo), bytes) << c.archivo;
        const std::string enlace = link();
        if (c.enLink) {
            EXPECT_EQ(enlace, https_->url() + "/" + carpeta + c.enLink) << c.archivo;
        }
        EXPECT_EQ(enlace.find_first_of(" #?", https_->url().size()), std::string::npos) << enlace;
        EXPECT_EQ(fetched(enlace), bytes) << c.archivo << " from " << enlace;
        EXPECT_FALSE(fs::exists(fs::path(folder_) / c.archivo)) << c.archivo;
    }

    // A stamped name with a blank: the check finds the first upload, so the
    // second of the same second gets its suffix instead of replacing it.
    subir(original("a.pdf", "primera"), "Lista de precios", "pdf");
    subir(original("b.pdf", "segunda"), "Lista de precios", "pdf");
    EXPECT_EQ(servido(carpeta + "Lista de precios_202435973.pdf"), "primera");
    EXPECT_EQ(servido(carpeta + "Lista de precios_202435973_2.pdf"), "segunda");
    EXPECT_EQ(link(), https_->url() + "/" + carpeta + "Lista%20de%20precios_202435973_2.pdf");
    EXPECT_EQ(fetched(link()), "segunda");

    // A failure still names the file as it is named.
    ini(cuentaDePrueba("otra-clave"));
    subir(original("Pedido #13.pdf", "x"), "Pedido #13", "pdf", true);
    EXPECT_EQ(link(), "** Error al subir el archivo Pedido #13.pdf");
}

TEST_F(EnlacesTest, AFileAlreadyBesideTheProgramUnderItsUploadNameIsSentAndKept)
{
    struct Caso
    {
        const char *archivo;
        const char *nombre;
        bool mantener;
        bool conServidor;
    };
    const Caso casos[] = {
        {"ANEXO.pdf", "ANEXO", true, true},
        {"pagina.html", "X", false, true},
        {"ANEXO.pdf", "ANEXO", true, false},
    };
    for (const Caso &c : casos) {
        const fs::path propio = fs::path(folder_) / c.archivo;
        escribir(propio, std::string("propio ") + c.archivo);
        if (!c.conServidor) {
            ini("Puerto=21\r\n");
            dialogs_->answer(vb::OK);
        }
        subir(propio.string(), c.nombre, "pdf", c.mantener);
        EXPECT_EQ(testsupport::readWholeFile(propio.string()), std::string("propio ") + c.archivo) << c.archivo;
        if (c.conServidor) {
            const std::string destino = "Clientes/C1/" + mesDeHoy() + "/" + c.archivo;
            EXPECT_EQ(servido(destino), std::string("propio ") + c.archivo) << c.archivo;
            EXPECT_EQ(link(), https_->url() + "/" + destino) << c.archivo;
        }
    }
}

TEST_F(EnlacesTest, AFileTheCheckCannotConfirmIsReportedAsAFailure)
{
    const std::string otraRaiz = testsupport::makeTemporaryFolder("https-otra-");
    HttpsTestServer otra;
    ASSERT_TRUE(otra.start(otraRaiz)) << otra.error();
    const std::string kept = "Clientes/C1/CONTRATOS/FC0001.pdf";

    struct Caso
    {
        const char *que;
        std::string cuenta;
        bool antiguoEnServidor;
    };
    const Caso casos[] = {
        {"another folder served (404)", cuentaDePrueba(testsupport::FtpPassword, otra.url(), otra.certificate()),
         false},
        {"test certificate not trusted", cuentaDePrueba(testsupport::FtpPassword, https_->url(), ""), false},
        {"transfer refused, older file served", cuentaDePrueba("otra-clave"), true},
    };
    for (const Caso &c : casos) {
        FtpTestServer::clear();
        if (c.antiguoEnServidor)
            escribir(fs::path(FtpTestServer::root()) / kept, "viejo");
        ini(c.cuenta);
        FrmEnviar::instancia().LinkDocumento() = "anterior";
        subir(original("contrato.pdf", "nuevo"), "FC0001", "pdf", false, true, false);
        EXPECT_EQ(link(), "** Error al subir el archivo FC0001.pdf") << c.que;
        EXPECT_FALSE(fs::exists(fs::path(folder_) / "FC0001.pdf")) << c.que;
        if (c.antiguoEnServidor) {
            EXPECT_EQ(servido(kept), "viejo") << c.que;
        }
    }
    otra.stop();
    fs::remove_all(otraRaiz);
}

// A STOR the server breaks after part of the file (its data connection cut
// after 65,536 of 300,000 bytes), never answers with 226 (the control
// connection closed once every byte came) or refuses with several lines
// after its disk filled, at the first attempt and at the job's one retry,
// or cut at the first attempt and refused at once at the retry: a stamped
// name keeps no part of the file and no claim; a kept name's failure says,
// on a line of its own, that the server may hold part of the file under
// that name, whose older file is gone, with the server's words, or why it
// could not be asked (the server closed the connection).
TEST_F(EnlacesTest, AnUploadTheServerBreaksLeavesNoPartUnderAStampedNameAndSaysSoUnderAKeptOne)
{
    const std::string mes = "Clientes/C1/" + mesDeHoy();
    const std::string contenido(300000, 'p');
    const std::string corte = "426 Connection closed; transfer aborted.";
    const std::string disco = "451-Error during write to file\\n451-Transfer aborted\\n451 0.019 seconds (measured "
                              "here), 40.94 Mbytes per second";
    struct Caso
    {
        std::string conducta;
        std::string palabras; // the server's words on the kept name's part
        bool preguntado = true;
    };
    const Caso casos[] = {
        {"stor-cut 65536", corte},
        {"stor-drop", "The server closed the connection.", false},
        {"stor-full 150000 " + disco, FtpTestServer::replyText(disco)},
        {"nth-stor 1 stor-cut 65536\nnth-stor 2 reply STOR 450 Cannot open file.", corte},
        {"nth-stor 1 stor-cut 65536\nnth-stor 2 reply STOR 553 Could not create file.", corte},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.conducta);
        FtpTestServer::clear();
        escribir(fs::path(FtpTestServer::root()) / "Clientes/C1/CONTRATOS/FC0001.pdf", "viejo");
        fs::create_directories(fs::path(FtpTestServer::root()) / mes);
        FtpTestServer::misbehave(c.conducta);

        subir(original("factura.pdf", contenido), "FC0001", "pdf");
        EXPECT_EQ(link(), "** Error al subir el archivo FC0001_202435973.pdf");
        std::vector<std::string> quedan;
        for (const auto &e : fs::directory_iterator(fs::path(FtpTestServer::root()) / mes))
            quedan.push_back(e.path().filename().string());
        EXPECT_EQ(quedan, std::vector<std::string>{});

        subir(original("contrato.pdf", contenido), "FC0001", "pdf", false, true, false);
        EXPECT_EQ(link(), "** Error al subir el archivo FC0001.pdf\r\n** PARTE  FC0001.pdf: el servidor puede "
                          "tener parte del archivo bajo ese nombre" +
                              std::string(c.preguntado ? "" : " y no se le pudo preguntar") + ": " + c.palabras);
        EXPECT_NE(servido("Clientes/C1/CONTRATOS/FC0001.pdf"), "viejo");
    }
}

// An account that may store but not delete: the first STOR of the stamped
// name is cut after 65,536 bytes and the part stays under the name; the
// retry finds the name taken and stores the document under "_2". The link
// names the "_2" file, served whole, and the part under the first name is
// told on a line of its own with the server's refusal of its removal. A
// server that drops what it took answers the removal that the name is gone:
// the upload fails plainly, nothing said of a part, nothing left.
TEST_F(EnlacesTest, APartTheServerWouldNotRemoveIsToldBesideTheLinkOfTheWholeFile)
{
    const std::string mes = "Clientes/C1/" + mesDeHoy() + "/";
    std::string contenido;
    for (int i = 0; i < 300000; ++i)
        contenido += static_cast<char>('a' + i % 23);
    fs::create_directories(fs::path(FtpTestServer::root()) / mes);
    FtpTestServer::misbehave("stor-of FC0001_202435973.pdf stor-cut 65536\nreply DELE 550 Permission denied.");
    subir(original("factura.pdf", contenido), "FC0001", "pdf");
    const std::string enlace = https_->url() + "/" + mes + "FC0001_202435973_2.pdf";
    EXPECT_EQ(link(), enlace + "\r\n** PARTE  FC0001_202435973.pdf: el servidor guarda parte del archivo bajo ese "
                               "nombre y no permitió borrarla: 550 Permission denied.");
    // Compared whole, not printed: the link's file is the document, the first name its first 65,536 bytes.
    EXPECT_TRUE(servido(mes + "FC0001_202435973_2.pdf") == contenido);
    EXPECT_TRUE(servido(mes + "FC0001_202435973.pdf") == contenido.substr(0, 65536));
    // The notification told it too, after the line's "** OK".
    const auto lineas = ventanas_.de("LblInfo");
    ASSERT_GE(lineas.size(), 2u);
    EXPECT_EQ(lineas[lineas.size() - 2], "** OK  FC0001_202435973.pdf");
    EXPECT_EQ(lineas.back(), "** PARTE  FC0001_202435973.pdf: el servidor guarda parte del archivo bajo ese nombre "
                             "y no permitió borrarla: 550 Permission denied.");

    FtpTestServer::clear();
    fs::create_directories(fs::path(FtpTestServer::root()) / mes);
    FtpTestServer::misbehave("stor-cut 65536\nstor-gone");
    subir(original("factura.pdf", contenido), "FC0001", "pdf");
    EXPECT_EQ(link(), "** Error al subir el archivo FC0001_202435973.pdf");
    std::vector<std::string> quedan;
    for (const auto &e : fs::directory_iterator(fs::path(FtpTestServer::root()) / mes))
        quedan.push_back(e.path().filename().string());
    EXPECT_EQ(quedan, std::vector<std::string>{});
}

// The upload against an FTP server as Debian ships it, run by the test over
// a root of its own, with a web server over the same root, and the account
// in "zo000do.ini" naming it (or a relay before it).
class ServidorStockTest : public EnlacesTest
{
protected:
    // Starts `servidor` with `cuenta`; false when it cannot run here
    // (stock_.skipReason() says why) or did not start (a failure).
    bool arrancar(testsupport::ServidorStock servidor, const testsupport::CuentaStock &opciones)
    {
        fs::create_directories(raiz_.path() + "/Clientes");
        if (!stock_.start(servidor, raiz_.path(), opciones)) {
            if (stock_.skipReason().empty())
                ADD_FAILURE() << testsupport::StockFtpServer::name(servidor) << ": " << stock_.error();
            return false;
        }
        if (!web_.start(raiz_.path())) {
            ADD_FAILURE() << web_.error();
            return false;
        }
        cuenta(stock_.port());
        return true;
    }
    // The account, through `puerto` (the server's, or a relay's before it).
    void cuenta(int puerto)
    {
        ini("Servidor=127.0.0.1\r\nPuerto=" + std::to_string(puerto) + "\r\nUsuario=" + stock_.user() +
            "\r\nPassword=" + Dll_Funciones().CodificaClave(stock_.password()) + "\r\nUrlWeb=" + web_.url() +
            "\r\nCertificadosCA=" + web_.certificate() + "\r\n");
    }
    std::string enRaiz(const std::string &ruta) const { return testsupport::readWholeFile(raiz_.path() + "/" + ruta); }
    // The names in the month's folder that are not claims.
    std::vector<std::string> archivosDelMes() const
    {
        std::vector<std::string> nombres;
        std::error_code ninguno;
        for (const auto &e : fs::directory_iterator(raiz_.path() + "/Clientes/C1/" + mesDeHoy(), ninguno))
            if (e.path().filename().string().rfind("subiendo-", 0) != 0)
                nombres.push_back(e.path().filename().string());
        std::sort(nombres.begin(), nombres.end());
        return nombres;
    }

    testsupport::ScratchFolder raiz_{"stock-raiz-"};
    testsupport::StockFtpServer stock_;
    HttpsTestServer web_;
};

class ServidorSinBorrarTest : public ServidorStockTest, public ::testing::WithParamInterface<testsupport::ServidorStock>
{
};

// The send window's upload of a 6 MB document on an account that may store
// but not delete (vsftpd cmds_denied=DELE, proftpd <Limit DELE> DenyAll,
// pure-ftpd -K), its first STOR cut after 204,000 bytes on the way: the
// part stays under the stamped name, the retry stores the document under
// "_2", the link names the "_2" file, served whole, and the part under the
// first name is told on a line of its own with the server's own words.
TEST_P(ServidorSinBorrarTest, TheRetryStoresUnderTheNextNameAndThePartIsToldWithTheServersWords)
{
    if (!arrancar(GetParam(), {false, false, 0})) {
        if (!stock_.skipReason().empty())
            GTEST_SKIP() << stock_.skipReason();
        return;
    }
    testsupport::FtpRelay relevo;
    ASSERT_TRUE(relevo.start(stock_.port(), 204000, 1)) << relevo.error();
    cuenta(relevo.port());
    std::string documento;
    for (int i = 0; i < 6000000; ++i)
        documento += static_cast<char>(i * 7 % 251);

    subir(original("documento.pdf", documento), "Doc", "pdf");

    const std::string mes = "Clientes/C1/" + mesDeHoy() + "/";
    const std::string primera = "/" + mes + "Doc_202435973.pdf";
    const std::map<testsupport::ServidorStock, std::string> palabras = {
        {testsupport::ServidorStock::Vsftpd, "550 Permission denied."},
        {testsupport::ServidorStock::Proftpd, "550 " + primera + ": Operation not permitted."},
        {testsupport::ServidorStock::PureFtpd, "550 Could not delete " + primera + ": Operation not permitted."},
    };
    EXPECT_EQ(link(), web_.url() + "/" + mes + "Doc_202435973_2.pdf" +
                          "\r\n** PARTE  Doc_202435973.pdf: el servidor guarda parte del archivo bajo ese nombre y no "
                          "permitió borrarla: " +
                          palabras.at(GetParam()));
    // Compared whole, not printed.
    EXPECT_TRUE(enRaiz(mes + "Doc_202435973_2.pdf") == documento);
    EXPECT_TRUE(enRaiz(mes + "Doc_202435973.pdf") == documento.substr(0, 204000))
        << enRaiz(mes + "Doc_202435973.pdf").size();
    EXPECT_EQ(archivosDelMes(), (std::vector<std::string>{"Doc_202435973.pdf", "Doc_202435973_2.pdf"}));
}

INSTANTIATE_TEST_SUITE_P(Debian, ServidorSinBorrarTest,
                         ::testing::Values(testsupport::ServidorStock::Vsftpd, testsupport::ServidorStock::Proftpd,
                                           testsupport::ServidorStock::PureFtpd),
                         [](const auto &info) {
                             std::string nombre = testsupport::StockFtpServer::name(info.param);
                             nombre.erase(std::remove(nombre.begin(), nombre.end(), '-'), nombre.end());
                             return nombre;
                         });

// proftpd refusing a store past 100,000 bytes once it began ("552 Transfer
// aborted. File too large", as a full folder does), on an account that may
// delete: with HiddenStores on it stored under a hidden name and removed it
// itself, so the program's removal of the stamped name is answered that no
// such file exists; with HiddenStores off the part is removed. Either way
// the upload is told as the failure it is, plainly, nothing said of a part,
// and nothing is left under the name.
TEST_F(ServidorStockTest, ProftpdRefusingAStoreThatBeganIsToldPlainly)
{
    for (const bool escondido : {true, false}) {
        SCOPED_TRACE(escondido ? "HiddenStores on" : "HiddenStores off");
        stock_.stop();
        web_.stop();
        if (!arrancar(testsupport::ServidorStock::Proftpd, {true, escondido, 100000})) {
            if (!stock_.skipReason().empty())
                GTEST_SKIP() << stock_.skipReason();
            return;
        }
        subir(original("documento.pdf", std::string(300000, 'd')), "Doc", "pdf");
        EXPECT_EQ(link(), "** Error al subir el archivo Doc_202435973.pdf");
        EXPECT_EQ(archivosDelMes(), std::vector<std::string>{});
    }
}

// proftpd stopped as a service stops (SIGTERM) while a document uploads,
// once the server holds part of it: nothing can be asked of the server, so
// no line says that it keeps a part and refused its removal. The part line
// says the name may hold part and why the server could not be asked. With
// HiddenStores on proftpd took its hidden part away on its way out (only
// the claim is left); with it off the part is under the name.
TEST_F(ServidorStockTest, ProftpdStoppedDuringAnUploadIsToldAsAServerThatCouldNotBeAsked)
{
    std::string documento;
    for (int i = 0; i < 6000000; ++i)
        documento += static_cast<char>(i * 7 % 251);
    for (const bool escondido : {true, false}) {
        SCOPED_TRACE(escondido ? "HiddenStores on" : "HiddenStores off");
        stock_.stop();
        web_.stop();
        fs::remove_all(raiz_.path() + "/Clientes");
        if (!arrancar(testsupport::ServidorStock::Proftpd, {true, escondido, 0})) {
            if (!stock_.skipReason().empty())
                GTEST_SKIP() << stock_.skipReason();
            return;
        }
        const std::string mes = raiz_.path() + "/Clientes/C1/" + mesDeHoy();
        // Stopped between two blocks, once the server wrote part of the document.
        int veces = 0;
        alCeder_ = [&] {
            if (++veces != 400)
                return;
            EXPECT_TRUE(testsupport::waitUntil([&] {
                std::error_code e;
                for (const auto &entrada : fs::directory_iterator(mes, e))
                    if (entrada.path().filename().string().rfind("subiendo-", 0) != 0 &&
                        fs::file_size(entrada.path(), e) > 0)
                        return true;
                return false;
            }));
            stock_.stop();
        };
        subir(original("documento.pdf", documento), "Doc", "pdf");
        alCeder_ = {};
        EXPECT_GE(veces, 400);
        const std::string dicho = "** Error al subir el archivo Doc_202435973.pdf\r\n** PARTE  Doc_202435973.pdf: el "
                                  "servidor puede tener parte del archivo bajo ese nombre y no se le pudo preguntar: ";
        EXPECT_EQ(link().substr(0, dicho.size()), dicho) << link();
        EXPECT_GT(link().size(), dicho.size());
        EXPECT_EQ(link().find("guarda parte"), std::string::npos) << link();
        EXPECT_EQ(ventanas_.de("LblInfo").back(), link().substr(link().find("** PARTE")));
        if (escondido) {
            EXPECT_EQ(archivosDelMes(), std::vector<std::string>{});
        } else {
            ASSERT_EQ(archivosDelMes(), std::vector<std::string>{"Doc_202435973.pdf"});
            const std::string parte = enRaiz("Clientes/C1/" + mesDeHoy() + "/Doc_202435973.pdf");
            EXPECT_GT(parte.size(), 0u);
            EXPECT_LT(parte.size(), documento.size());
            EXPECT_TRUE(documento.compare(0, parte.size(), parte) == 0);
        }
    }
}

TEST_F(EnlacesTest, ExistenceCheckTakesOnlyTwoHundreds)
{
    escribir(fs::path(FtpTestServer::root()) / "Clientes/C1/a.pdf", "x");
    const std::pair<const char *, bool> casos[] = {
        {"/Clientes/C1/a.pdf", true},
        {"/Clientes/C1/", true},
        {"/Clientes/C1", false}, // answered 301, not followed
        {"/Clientes/C1/b.pdf", false},
    };
    for (const auto &[ruta, existe] : casos)
        EXPECT_EQ(enlaces_.ExisteArchivoHTTPS(https_->url() + ruta), existe) << ruta;
    // Without the setting that trusts the test certificate.
    ini(cuentaDePrueba(testsupport::FtpPassword, https_->url(), ""));
    EXPECT_FALSE(enlaces_.ExisteArchivoHTTPS(https_->url() + "/Clientes/C1/a.pdf"));
}

// No outside transfer program is looked for: the job runs inside the
// program and needs only a host. With neither the host nor the fallback
// host configured, the upload stops and says which setting is missing.
TEST_F(EnlacesTest, MissingCodeOrUploadServerStopsWithAMessageUnlessSilent)
{
    struct Caso
    {
        bool sinCodigo;
        bool silencioso;
        const char *mensaje; // nullptr: no box
    };
    const Caso casos[] = {
        {true, false, "Debe configurar el codigo de cliente!\r\nComuniquese con Talvex Korvel Plus."},
        {true, true, nullptr},
        {false, false,
         "No está configurado el servidor para subir archivos (\"Servidor\" en la sección [TransferenciaFTP] de "
         "zo000do.ini), comuniquelo a su proveedor de sistemas."},
        {false, true, nullptr},
    };
    for (const Caso &c : casos) {
        const std::string caso = std::string(c.sinCodigo ? "no code" : "no server") + (c.silencioso ? ", silent" : "");
        codigoCliente(c.sinCodigo ? "" : "C1");
        ini(c.sinCodigo ? cuentaDePrueba() : "Servidor=  \r\nPuerto=21\r\n");
        dialogs_->clearShown();
        if (c.mensaje)
            dialogs_->answer(vb::OK);
        FrmEnviar::instancia().pSilencioso = c.silencioso;
        FrmEnviar::instancia().LinkDocumento() = "anterior";
        const std::set<std::string> antes = enCarpetaPrograma();
        subir(original("factura.pdf", "x"), "FC0001", "pdf");
        EXPECT_EQ(link(), "anterior") << caso;
        EXPECT_EQ(enCarpetaPrograma(), antes) << caso; // nothing copied, or the copy deleted again
        EXPECT_TRUE(trabajos_.empty()) << caso;
        if (!c.mensaje) {
            EXPECT_TRUE(dialogs_->shown().empty()) << caso;
            continue;
        }
        ASSERT_EQ(dialogs_->shown().size(), 1u) << caso;
        EXPECT_EQ(dialogs_->last().prompt, c.mensaje);
        EXPECT_EQ(dialogs_->last().title, "Aviso");
        EXPECT_EQ(dialogs_->last().icon(), vb::Information);
    }
}

// The job is given its values whole, from the settings, with the suite's
// account as default; its local folder and its command file are the
// upload's own, inside the working folder, and gone afterwards.
TEST_F(EnlacesTest, JobValuesFromTheSettingsWithTheAccountAsDefault)
{
    subir(original("contrato.pdf", "x"), "FC0001", "pdf", false, true, false);
    ASSERT_EQ(trabajos_.size(), 1u);
    const SWFTPc::Trabajo &t = trabajos_[0].trabajo;
    const std::vector<std::string> valores{t.DOWNLOAD, t.PUERTO, t.SERVER, t.USUARIO,  t.PASSWORD,
                                           t.ARCHIVO,  t.DIRWEB, t.PROXY,  t.PROXYPASS};
    EXPECT_EQ(valores,
              (std::vector<std::string>{"NO", std::to_string(FtpTestServer::port()), "127.0.0.1", "prueba",
                                        testsupport::FtpPassword, "ComandosI.txt", "Clientes/C1/CONTRATOS/", "", ""}));
    EXPECT_FALSE(t.NUEVOS); // a kept name replaces on purpose
    // A folder of the upload's own inside the working folder, the copy in
    // it and the command file beside it; nothing of it is left.
    const std::string propia = trabajos_[0].carpetaComandos;
    EXPECT_EQ(propia.rfind(temporal() + "subida-", 0), 0u) << propia;
    EXPECT_EQ(t.DIRDESTINO, propia + "archivo/");
    EXPECT_FALSE(fs::exists(propia));
    EXPECT_EQ(link(), https_->url() + "/Clientes/C1/CONTRATOS/FC0001.pdf");

    // Only the fallback host: the suite's own account; nothing shown holds its password.
    ini("ServidorAlternativo=127.0.0.9\r\n");
    trabajos_.clear();
    dialogs_->alwaysAnswerFor("", vb::Ignore);
    subir(original("contrato.pdf", "x"), "FC0001", "pdf", false, true, false);
    ASSERT_EQ(trabajos_.size(), 1u);
    const SWFTPc::Trabajo &s = trabajos_[0].trabajo;
    EXPECT_EQ((std::vector<std::string>{s.PUERTO, s.SERVER, s.USUARIO, s.PASSWORD}),
              (std::vector<std::string>{"21", "", "ewhjxfsfc", "53907764"}));
    EXPECT_EQ(link(), "** Error al subir el archivo FC0001.pdf");
    EXPECT_EQ(textosMostrados().find("53907764"), std::string::npos);
    for (const auto &linea : ventanas_.llamadas)
        EXPECT_EQ(linea.find("53907764"), std::string::npos) << linea;
}

TEST_F(EnlacesTest, PasswordRefusedShowsNoSecret)
{
    ini(cuentaDePrueba("clave-equivocada"));
    dialogs_->alwaysAnswerFor("", vb::Ignore);
    subir(original("factura.pdf", "x"), "FC0001", "pdf");
    EXPECT_EQ(link(), "** Error al subir el archivo FC0001_202435973.pdf");
    EXPECT_EQ(textosMostrados().find("clave-equivocada"), std::string::npos);
    for (const auto &linea : ventanas_.llamadas)
        EXPECT_EQ(linea.find("clave-equivocada"), std::string::npos) << linea;
    EXPECT_EQ(link().find("clave-equivocada"), std::string::npos);
}

// An account that cannot give a true link is refused before anything is
// asked or sent, its reason in the box and in the link text: a link base
// ("UrlWeb") holding "#", "?", a NUL or another control character would
// have the check ask for the web server's own page (answered 200) and the
// message carry that page as the link; a host that is not one host name is
// the FTP layer's refusal, told as such. No value is shown.
TEST_F(EnlacesTest, AnAccountThatCannotGiveATrueLinkIsRefusedWithItsReason)
{
    const std::string url = https_->url();
    const std::string clave = Dll_Funciones().CodificaClave(testsupport::FtpPassword);
    const std::string base = "el inicio de los enlaces (\"UrlWeb\" de la sección [TransferenciaFTP] de zo000do.ini) ";
    const std::string otraPagina = ": el enlace abriría otra página del servidor web";
    const std::string servidor = "el servidor para subir archivos (\"Servidor\" de la sección [TransferenciaFTP] de "
                                 "zo000do.ini) no es un nombre de servidor: ";
    const std::string conSeparador = "tiene \"/\", \"\\\", \"@\", \"?\", \"#\" o un blanco";
    const auto cuentaCon = [&](const std::string &host, const std::string &urlWeb, const std::string &mas = {}) {
        return "Servidor=" + host + "\r\nPuerto=" + std::to_string(FtpTestServer::port()) +
               "\r\nUsuario=" + testsupport::FtpUser + "\r\nPassword=" + clave + "\r\nUrlWeb=" + urlWeb +
               "\r\nCertificadosCA=" + https_->certificate() + "\r\n" + mas;
    };
    struct Caso
    {
        const char *que;
        std::string cuenta;
        std::string motivo;
    };
    const Caso casos[] = {
        {"UrlWeb ending in #", cuentaDePrueba(testsupport::FtpPassword, url + "/#"), base + "tiene \"#\"" + otraPagina},
        {"UrlWeb with # inside", cuentaDePrueba(testsupport::FtpPassword, url + "#/web"),
         base + "tiene \"#\"" + otraPagina},
        {"UrlWeb with ?", cuentaDePrueba(testsupport::FtpPassword, url + "/?a="), base + "tiene \"?\"" + otraPagina},
        {"UrlWeb with NUL", cuentaDePrueba(testsupport::FtpPassword, url + std::string("\0/web", 5)),
         base + "tiene un carácter nulo: el enlace terminaría allí y abriría otra página del servidor web"},
        {"UrlWeb with a tab", cuentaDePrueba(testsupport::FtpPassword, url + "/\tweb"),
         base + "tiene un carácter de control"},
        {"host with #", cuentaCon("127.0.0.1#x", url), servidor + conSeparador},
        {"host with a login",
         cuentaCon(std::string(testsupport::FtpUser) + ":" + testsupport::FtpPassword + "@127.0.0.1", url),
         servidor + conSeparador},
        {"host with NUL", cuentaCon(std::string("127.0.0.1\0x", 11), url),
         servidor + "tiene un salto de línea o un carácter nulo"},
        {"fallback host with /", cuentaCon("127.0.0.1", url, "ServidorAlternativo=otro/x\r\n"),
         "el servidor para subir archivos (\"ServidorAlternativo\" de la sección [TransferenciaFTP] de zo000do.ini) "
         "no es un nombre de servidor: " +
             conSeparador},
    };
    escribir(fs::path(FtpTestServer::root()) / "index.html", "la portada");
    for (const Caso &c : casos) {
        for (const bool silencioso : {false, true}) {
            const std::string caso = std::string(c.que) + (silencioso ? ", silent" : "");
            ini(c.cuenta);
            FtpTestServer::clearLog();
            dialogs_->clearShown();
            if (!silencioso)
                dialogs_->answer(vb::OK);
            FrmEnviar::instancia().pSilencioso = silencioso;
            subir(original("factura.pdf", "x"), "FC0001", "pdf");
            EXPECT_EQ(link(), "** Error al subir el archivo FC0001_202435973.pdf: " + c.motivo) << caso;
            EXPECT_TRUE(trabajos_.empty()) << caso;
            EXPECT_TRUE(FtpTestServer::commandLog().empty()) << caso;
            EXPECT_FALSE(fs::exists(FtpTestServer::root() + "/Clientes")) << caso;
            EXPECT_EQ(textosMostrados().find(testsupport::FtpPassword), std::string::npos) << caso;
            if (silencioso) {
                EXPECT_TRUE(dialogs_->shown().empty()) << caso;
                continue;
            }
            ASSERT_EQ(dialogs_->shown().size(), 1u) << caso;
            EXPECT_EQ(dialogs_->last().prompt, "No se puede subir el archivo \"FC0001_202435973.pdf\": " + c.motivo +
                                                   ".\r\nComuniquelo a su proveedor de sistemas.")
                << caso;
            EXPECT_EQ(dialogs_->last().title, "Aviso") << caso;
            EXPECT_EQ(dialogs_->last().icon(), vb::Exclamation) << caso;
        }
    }
    // The same account with a sound base publishes, and its link is the file's, not the front page.
    ini(cuentaDePrueba());
    subir(original("factura.pdf", "la factura"), "FC0001", "pdf");
    EXPECT_EQ(fetched(link()), "la factura");
}

// UTF-8, the job's own reading: every name keeps its bytes, a letter
// outside the Western code page included.
TEST_F(EnlacesTest, CommandFileLineInUtf8)
{
    const std::string ruta = temporal() + "comandos.txt";
    enlaces_.crearArchivo(ruta, "año 1", true);
    enlaces_.crearArchivo(ruta, "Λίστα 2", false);
    EXPECT_EQ(testsupport::readWholeFile(ruta), "a\xC3\xB1o 1\r\n\xCE\x9B\xCE\xAF\xCF\x83\xCF\x84\xCE\xB1 2\r\n");
    enlaces_.crearArchivo(ruta, "nueva", true);
    EXPECT_EQ(testsupport::readWholeFile(ruta), "nueva\r\n");
    // A folder that does not exist: passed over without a message.
    enlaces_.crearArchivo(temporal() + "no/existe/c.txt", "x", true);
    EXPECT_TRUE(dialogs_->shown().empty());
}

// A file's bytes as their size and a hash, short enough to print when two
// trees differ.
std::string firma(const std::string &bytes)
{
    return std::to_string(bytes.size()) + "/" + std::to_string(std::hash<std::string>{}(bytes));
}

// Every file under `carpeta` by its path inside it, with the firma of its
// bytes. The open databases' shared-memory and log files change with every
// read: left out.
std::map<std::string, std::string> arbol(const std::string &carpeta)
{
    std::map<std::string, std::string> archivos;
    std::error_code ninguno;
    for (const auto &e : fs::recursive_directory_iterator(carpeta, ninguno)) {
        const std::string nombre = e.path().filename().string();
        const auto terminaEn = [&](const char *fin) { return nombre.size() > 4 && nombre.ends_with(fin); };
        if (!e.is_regular_file() || terminaEn("-shm") || terminaEn("-wal"))
            continue;
        archivos[fs::relative(e.path(), carpeta).string()] = firma(testsupport::readWholeFile(e.path().string()));
    }
    return archivos;
}

// A name as a failure message shows it, bytes past ASCII escaped.
std::string escapado(const std::string &nombre)
{
    std::string out;
    for (unsigned char c : nombre) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

// The program folder moved one level down, so that "beside the program
// folder" is a folder of the test's own: the settings, the company's
// database, a report definition and an old command file live in it.
class NombresSubidaTest : public EnlacesTest
{
protected:
    void SetUp() override
    {
        EnlacesTest::SetUp();
        programa_ = folder_ + "/programa";
        fs::create_directories(programa_);
        platform::setProgramFolder(programa_);
        ini(cuentaDePrueba());
        fs::copy_file(fs::path(folder_) / "EMPRESA.db", fs::path(programa_) / "EMPRESA.db");
        escribir(fs::path(programa_) / "FacturaA.rpt", "definicion del reporte");
        escribir(fs::path(programa_) / "ComandosI.txt", "linea vieja\r\n");
        escribir(fs::path(folder_) / "fuera", "sentinela fuera");
        escribir(fs::path(folder_) / "fuera2", "sentinela fuera2");
        escribir(fs::path(FtpTestServer::root()) / ("Clientes/C2/" + mesDeHoy() + "/ajeno"), "de otro cliente");
        escribir(fs::path(FtpTestServer::root()) / "abs", "raiz");
    }

    // Nothing is left of any upload's own folder.
    bool sinCarpetasDeSubida() const
    {
        for (const auto &e : fs::directory_iterator(temporal()))
            if (e.path().filename().string().rfind("subida-", 0) == 0)
                return false;
        return true;
    }

    std::string programa_;
};

// Names that are not one name are refused before anything is copied or
// sent: the failure text and a box naming the file and why (none when
// silent), no job, the command file never written, and every file beside
// the program folder, in it and on the server as it was.
TEST_F(NombresSubidaTest, ANameThatIsNotOneNameIsRefusedAndTouchesNothing)
{
    struct Caso
    {
        std::string archivo; // the file given ("" for "x.pdf")
        std::string nombre, ext;
        bool mantener;
        std::string visible; // the upload name as the failure shows it
        const char *porque;  // a piece of the box's reason
    };
    const std::string mes = mesDeHoy();
    const Caso casos[] = {
        {"", "x\nzo000do", "ini", true, "x\xE2\x90\x8Azo000do.ini", "salto de línea"},
        {"", "informe\nEMPRESA", "db", true,
         "informe\xE2\x90\x8A"
         "EMPRESA.db",
         "salto de línea"},
        {"", "a\rb", "pdf", true,
         "a\xE2\x90\x8D"
         "b.pdf",
         "carácter de control"},
        {"", "a\tb", "pdf", true,
         "a\xE2\x90\x89"
         "b.pdf",
         "carácter de control"},
        {"", "x\xC2\x85y", "pdf", true, "x\\x85y.pdf", "carácter de control"},
        {"", "x\x7Fy", "pdf", true, "x\xE2\x90\xA1y.pdf", "carácter de control"},
        {"", "../fuera", "pdf", true, "../fuera.pdf", "separan carpetas"},
        {"", "..\\fuera2", "pdf", true, "..\\fuera2.pdf", "separan carpetas"},
        {"", "../../C2/" + mes + "/ajeno", "", true, "../../C2/" + mes + "/ajeno.", "separan carpetas"},
        {"", "/abs", "", true, "/abs.", "separan carpetas"},
        {"", "../fuera", "pdf", false, "../fuera_202435973.pdf", "separan carpetas"},
        {"", ".", "", true, "..", "nombran una carpeta"},
        {"", std::string(126 * 2, 'n') + "xx", "pdf", true, std::string(126 * 2, 'n') + "xx.pdf", "255 bytes"},
        // A page keeps its own name: a line break in the file's own name.
        {"pag\nina.html", "FC0001", "pdf", false, "pag\xE2\x90\x8Aina.html", "salto de línea"},
    };
    for (const bool silencioso : {false, true}) {
        for (const Caso &c : casos) {
            const std::string caso = escapado(c.nombre) + (silencioso ? " (silent)" : "");
            const std::string archivo = original(c.archivo.empty() ? "x.pdf" : c.archivo, "secreto");
            const auto antesLocal = arbol(folder_);
            const auto antesServidor = arbol(FtpTestServer::root());
            trabajos_.clear();
            dialogs_->clearShown();
            if (!silencioso)
                dialogs_->answer(vb::OK);
            FrmEnviar::instancia().pSilencioso = silencioso;
            subir(archivo, c.nombre, c.ext, c.mantener);
            EXPECT_EQ(link(), "** Error al subir el archivo " + c.visible) << caso;
            EXPECT_TRUE(trabajos_.empty()) << caso;
            EXPECT_EQ(arbol(folder_), antesLocal) << caso;
            EXPECT_EQ(arbol(FtpTestServer::root()), antesServidor) << caso;
            EXPECT_TRUE(sinCarpetasDeSubida()) << caso;
            if (silencioso) {
                EXPECT_TRUE(dialogs_->shown().empty()) << caso;
                continue;
            }
            ASSERT_EQ(dialogs_->shown().size(), 1u) << caso;
            EXPECT_EQ(dialogs_->last().title, "Aviso");
            EXPECT_NE(dialogs_->last().prompt.find("\"" + c.visible + "\""), std::string::npos)
                << dialogs_->last().prompt;
            EXPECT_NE(dialogs_->last().prompt.find(c.porque), std::string::npos) << dialogs_->last().prompt;
            EXPECT_EQ(dialogs_->last().prompt.find_first_of("\r\n\t"), std::string::npos) << caso;
        }
    }
}

// A name equal to a file of the program folder is published as the
// attachment it names; the program's files stay as they were.
TEST_F(NombresSubidaTest, ANameOfAProgramFileIsPublishedAndTheProgramKeepsItsFiles)
{
    const auto antes = arbol(programa_);
    const std::string carpeta = "Clientes/C1/" + mesDeHoy() + "/";
    const std::pair<const char *, const char *> casos[] = {
        {"zo000do", "ini"}, {"EMPRESA", "db"}, {"ComandosI", "txt"}, {"FacturaA", "rpt"}, {"KV_ESTADISTICAS", "db"}};
    for (const auto &[nombre, ext] : casos) {
        const std::string publicado = std::string(nombre) + "." + ext;
        const std::string bytes = "adjunto " + publicado;
        subir(original("adjunto.bin", bytes), nombre, ext, true);
        EXPECT_EQ(link(), https_->url() + "/" + carpeta + publicado);
        EXPECT_EQ(fetched(link()), bytes) << publicado;
        EXPECT_EQ(arbol(programa_), antes) << publicado;
    }
    EXPECT_TRUE(sinCarpetasDeSubida());
    EXPECT_EQ(arbol(FtpTestServer::root()).size(), 2u + std::size(casos));
}

// Every name the client can carry gets its link: any script, composed or
// decomposed, and up to the file system's 255 bytes; the command file holds
// the name's own bytes.
TEST_F(NombresSubidaTest, NamesInAnyScriptAreFetchedBackByTheirLinks)
{
    std::string largo;
    for (int i = 0; i < 125; ++i)
        largo += "ñ";
    largo += "x"; // with ".pdf", 255 bytes
    const std::string nombres[] = {
        "Λίστα τιμών",
        "Прайс-лист",
        "価格表 2026",
        "\xF0\x9F\x93\x84 factura",
        "Sen\xCC\x83"
        "al",               // "Señal" decomposed
        "Jose\xCC\x81",     // "José" decomposed
        "\xC3\x83\xC2\xB1", // "Ã±": a Western name that reads as UTF-8
        largo,
    };
    const std::string carpeta = "Clientes/C1/" + mesDeHoy() + "/";
    int numero = 0;
    for (const std::string &nombre : nombres) {
        const std::string publicado = nombre + ".pdf";
        const std::string bytes = "%PDF " + std::to_string(++numero);
        trabajos_.clear();
        subir(original("documento.pdf", bytes), nombre, "pdf", true);
        ASSERT_EQ(trabajos_.size(), 1u) << escapado(publicado);
        EXPECT_EQ(trabajos_[0].comandos, publicado + "\r\n");
        EXPECT_EQ(servido(carpeta + publicado), bytes) << escapado(publicado);
        EXPECT_EQ(fetched(link()), bytes) << escapado(publicado) << " from " << link();
    }
    EXPECT_EQ(largo.size() + 4, 255u);
    // A stamped name in another script finds its suffix as any other.
    subir(original("a.pdf", "primera"), "Λίστα", "pdf");
    subir(original("b.pdf", "segunda"), "Λίστα", "pdf");
    EXPECT_EQ(fetched(link()), "segunda");
    EXPECT_EQ(servido(carpeta + "Λίστα_202435973.pdf"), "primera");
    EXPECT_EQ(servido(carpeta + "Λίστα_202435973_2.pdf"), "segunda");
}

// Random names of many scripts and hostile characters, against a model of
// the rule written here: refused (failure text, no job) when a name holds a
// control character, "/" or "\", passes 255 bytes or starts with a blank;
// otherwise published and its link, fetched back from the web server, gives
// the file's bytes.
TEST_F(NombresSubidaTest, RandomNamesAgainstAModelOfTheRule)
{
    const std::vector<std::string> piezas{"a",
                                          "Z",
                                          "7",
                                          " ",
                                          "#",
                                          "%",
                                          "?",
                                          "&",
                                          "=",
                                          ";",
                                          "+",
                                          "'",
                                          ".",
                                          "..",
                                          "ñ",
                                          "Σ",
                                          "Ж",
                                          "価",
                                          "\xF0\x9F\x98\x80",
                                          "/",
                                          "\\",
                                          "\n",
                                          "\r",
                                          "\t",
                                          "\x01",
                                          "\x7F",
                                          "\xC2\x85",
                                          "e\xCC\x81"};
    auto rehusado = [](const std::string &nombre) {
        // The client would store it trimmed, under another name.
        if (nombre.front() == ' ' || nombre.back() == ' ')
            return true;
        for (std::size_t i = 0; i < nombre.size(); ++i) {
            const auto c = static_cast<unsigned char>(nombre[i]);
            if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
                return true;
            if (c == 0xC2 && i + 1 < nombre.size() && static_cast<unsigned char>(nombre[i + 1]) <= 0x9F)
                return true;
        }
        return nombre.size() > 255;
    };
    const std::string carpeta = "Clientes/C1/" + mesDeHoy() + "/";
    std::mt19937 random(123);
    for (int vuelta = 0; vuelta < 40; ++vuelta) {
        std::string nombre;
        const int largo = std::uniform_int_distribution<int>(1, 8)(random);
        for (int p = 0; p < largo; ++p)
            nombre += piezas[random() % piezas.size()];
        if (vuelta % 13 == 12)
            nombre += std::string(250, 'x');
        const std::string publicado = nombre + ".pdf";
        const std::string bytes = "azar " + std::to_string(vuelta);
        const std::string caso = "seed 123, round " + std::to_string(vuelta) + ": " + escapado(publicado);
        trabajos_.clear();
        FrmEnviar::instancia().pSilencioso = true;
        subir(original("azar.pdf", bytes), nombre, "pdf", true);
        if (rehusado(publicado)) {
            EXPECT_EQ(link().rfind("** Error al subir el archivo ", 0), 0u) << caso;
            EXPECT_TRUE(trabajos_.empty()) << caso;
            continue;
        }
        ASSERT_EQ(trabajos_.size(), 1u) << caso;
        EXPECT_EQ(trabajos_[0].comandos, publicado + "\r\n") << caso;
        EXPECT_EQ(servido(carpeta + publicado), bytes) << caso;
        EXPECT_EQ(fetched(link()), bytes) << caso << " from " << link();
    }
    EXPECT_TRUE(sinCarpetasDeSubida());
}

// The job is given the account's values whole: a password with ";", "=" or
// "ARCHIVO=TODOS", a host and a user holding "archivo", "dirweb" or
// "proxy", and a customer code with ";" and "DIRDESTINO=" each log in as
// given and publish only the file named, into the customer's folder. A code
// that is not one folder name is refused with a box naming the setting.
TEST_F(NombresSubidaTest, AccountValuesAreTakenWholeByTheJob)
{
    struct Caso
    {
        std::string servidor, usuario, password, codigo;
        bool rehusado;
    };
    const auto &extra = testsupport::FtpCuentasExtra;
    const Caso casos[] = {
        {"127.0.0.1", extra[0].usuario, extra[0].password, "C1", false},
        {"ftp.archivos.localhost", extra[1].usuario, extra[1].password, "C1", false},
        {"archivo.dirweb.proxy.localhost", extra[2].usuario, extra[2].password, "C1", false},
        {"127.0.0.1", testsupport::FtpUser, testsupport::FtpPassword, "X;DIRDESTINO=", false},
        {"127.0.0.1", testsupport::FtpUser, testsupport::FtpPassword, "PASSWORD=;ARCHIVO=TODOS", false},
        {"127.0.0.1", testsupport::FtpUser, testsupport::FtpPassword, "X;DIRDESTINO=/home/u/", true},
        {"127.0.0.1", testsupport::FtpUser, testsupport::FtpPassword, "../C2", true},
        {"127.0.0.1", testsupport::FtpUser, testsupport::FtpPassword, "C1\nC2", true},
    };
    for (const Caso &c : casos) {
        const std::string caso = c.servidor + " / " + c.usuario + " / " + escapado(c.codigo);
        FtpTestServer::clear();
        ini("Servidor=" + c.servidor + "\r\nPuerto=" + std::to_string(FtpTestServer::port()) +
            "\r\nUsuario=" + c.usuario + "\r\nPassword=" + Dll_Funciones().CodificaClave(c.password) +
            "\r\nUrlWeb=" + https_->url() + "\r\nCertificadosCA=" + https_->certificate() + "\r\n");
        codigoCliente(c.codigo);
        trabajos_.clear();
        dialogs_->clearShown();
        FrmEnviar::instancia().LinkDocumento() = "anterior";
        if (c.rehusado)
            dialogs_->answer(vb::OK);
        subir(original("factura.pdf", "factura de " + caso), "FC0001", "pdf", true);
        if (c.rehusado) {
            EXPECT_EQ(link(), "anterior") << caso;
            EXPECT_TRUE(trabajos_.empty()) << caso;
            EXPECT_TRUE(arbol(FtpTestServer::root()).empty()) << caso;
            ASSERT_EQ(dialogs_->shown().size(), 1u) << caso;
            EXPECT_NE(dialogs_->last().prompt.find("\"FTP_CODIGOCTA\""), std::string::npos) << caso;
            continue;
        }
        ASSERT_EQ(trabajos_.size(), 1u) << caso;
        const SWFTPc::Trabajo &t = trabajos_[0].trabajo;
        EXPECT_EQ((std::vector<std::string>{t.SERVER, t.USUARIO, t.PASSWORD}),
                  (std::vector<std::string>{c.servidor, c.usuario, c.password}))
            << caso;
        const std::string destino = "Clientes/" + c.codigo + "/" + mesDeHoy() + "/FC0001.pdf";
        EXPECT_EQ(arbol(FtpTestServer::root()),
                  (std::map<std::string, std::string>{{destino, firma("factura de " + caso)}}))
            << caso;
        EXPECT_EQ(fetched(link()), "factura de " + caso) << caso << " from " << link();
        EXPECT_TRUE(dialogs_->shown().empty()) << caso;
    }
}

// Every path under `carpeta`, folders included, so that a folder made
// where none should be shows as well as a file written.
std::set<std::string> rutas(const std::string &carpeta)
{
    std::set<std::string> todas;
    for (const auto &e : fs::recursive_directory_iterator(carpeta))
        todas.insert(fs::relative(e.path(), carpeta).string());
    return todas;
}

// The FTP client trims the blanks at the ends of each folder it makes and
// enters, so a customer code that acts as "." or ".." once trimmed would
// leave the customer's folder: it is refused, with the box naming the
// setting, before anything is sent, whatever the document's folder.
TEST_F(NombresSubidaTest, ACodeThatActsAsAFolderOnceTrimmedIsRefused)
{
    const std::string mes = mesDeHoy();
    // Where "..", or "." with the month's folder, would put the documents.
    for (const std::string &carpeta : {mes, std::string("CONTRATOS"), std::string("PRESUPUESTOS"), "Clientes/" + mes,
                                       std::string("Clientes/CONTRATOS"), std::string("Clientes/PRESUPUESTOS")})
        escribir(fs::path(FtpTestServer::root()) / carpeta / "doc.pdf", "sentinela " + carpeta);
    struct Ruta
    {
        const char *que;
        bool contrato, presupuesto;
    };
    const Ruta documentos[] = {{"month", false, false}, {"contract", true, false}, {"quote", false, true}};
    for (const std::string codigo : {" ..", ".. ", "  ..  ", " . "}) {
        for (const Ruta &d : documentos) {
            const std::string caso = "\"" + codigo + "\", " + d.que;
            codigoCliente(codigo);
            const auto antesServidor = arbol(FtpTestServer::root());
            const auto carpetasAntes = rutas(FtpTestServer::root());
            trabajos_.clear();
            dialogs_->clearShown();
            dialogs_->answer(vb::OK);
            FrmEnviar::instancia().LinkDocumento() = "anterior";
            subir(original("doc.pdf", "nuevo"), "doc", "pdf", true, d.contrato, d.presupuesto);
            EXPECT_EQ(link(), "anterior") << caso;
            EXPECT_TRUE(trabajos_.empty()) << caso;
            EXPECT_EQ(arbol(FtpTestServer::root()), antesServidor) << caso;
            EXPECT_EQ(rutas(FtpTestServer::root()), carpetasAntes) << caso;
            ASSERT_EQ(dialogs_->shown().size(), 1u) << caso;
            EXPECT_EQ(dialogs_->last().title, "Aviso");
            EXPECT_NE(dialogs_->last().prompt.find("\"" + codigo + "\" (\"FTP_CODIGOCTA\")"), std::string::npos)
                << dialogs_->last().prompt;
            EXPECT_NE(dialogs_->last().prompt.find("sin los blancos de sus extremos"), std::string::npos)
                << dialogs_->last().prompt;
        }
    }
    // Silent: no box, and still nothing sent.
    FrmEnviar::instancia().pSilencioso = true;
    dialogs_->clearShown();
    subir(original("doc.pdf", "nuevo"), "doc", "pdf");
    EXPECT_EQ(link(), "anterior");
    EXPECT_TRUE(trabajos_.empty());
    EXPECT_TRUE(dialogs_->shown().empty());

    // Blanks around an ordinary code still name its folder, as before.
    FrmEnviar::instancia().pSilencioso = false;
    codigoCliente(" C1 ");
    subir(original("contrato.pdf", "contrato de C1"), "FC0001", "pdf", false, true, false);
    EXPECT_EQ(servido("Clientes/C1/CONTRATOS/FC0001.pdf"), "contrato de C1");
    EXPECT_EQ(fetched(link()), "contrato de C1") << link();
}

// Random customer codes of blanks, dots and letters for a contract,
// against the rule written here: a code of blanks alone is a missing code,
// one that is "." or ".." once trimmed is refused, and any other publishes
// into the folder of the trimmed code, its link serving the file. Nothing
// is ever written outside that folder.
TEST_F(NombresSubidaTest, RandomCodesAgainstAModelOfTheRule)
{
    const std::string piezas[] = {" ", ".", "..", "C", "7"};
    auto recortado = [](std::string codigo) {
        codigo.erase(0, codigo.find_first_not_of(' '));
        codigo.erase(codigo.find_last_not_of(' ') + 1);
        return codigo;
    };
    std::mt19937 random(133);
    FrmEnviar::instancia().pSilencioso = true;
    for (int vuelta = 0; vuelta < 30; ++vuelta) {
        std::string codigo;
        const int largo = std::uniform_int_distribution<int>(1, 4)(random);
        for (int p = 0; p < largo; ++p)
            codigo += piezas[random() % std::size(piezas)];
        const std::string carpeta = recortado(codigo);
        const std::string caso = "seed 133, round " + std::to_string(vuelta) + ": \"" + codigo + "\"";
        FtpTestServer::clear();
        escribir(fs::path(FtpTestServer::root()) / "CONTRATOS/doc.pdf", "sentinela");
        escribir(fs::path(FtpTestServer::root()) / "Clientes/CONTRATOS/doc.pdf", "sentinela");
        const auto antes = arbol(FtpTestServer::root());
        codigoCliente(codigo);
        trabajos_.clear();
        FrmEnviar::instancia().LinkDocumento() = "anterior";
        const std::string bytes = "contrato " + std::to_string(vuelta);
        subir(original("doc.pdf", bytes), "doc", "pdf", false, true, false);
        if (carpeta.empty() || carpeta == "." || carpeta == "..") {
            EXPECT_EQ(link(), "anterior") << caso;
            EXPECT_TRUE(trabajos_.empty()) << caso;
            EXPECT_EQ(arbol(FtpTestServer::root()), antes) << caso;
            continue;
        }
        auto despues = antes;
        despues["Clientes/" + carpeta + "/CONTRATOS/doc.pdf"] = firma(bytes);
        EXPECT_EQ(arbol(FtpTestServer::root()), despues) << caso;
        EXPECT_EQ(fetched(link()), bytes) << caso << " from " << link();
    }
}

// A name with a blank at an end would be stored trimmed, over the kept or
// stamped document of that name: it is refused before any transfer, or,
// where the blank is inside the name that goes, published whole. The
// earlier files never change.
TEST_F(NombresSubidaTest, ANameWithBlanksAtItsEndsIsPublishedWholeOrRefused)
{
    const std::string carpeta = "Clientes/C1/" + mesDeHoy() + "/";
    escribir(fs::path(FtpTestServer::root()) / (carpeta + "lead.pdf"), "guardado antes");
    escribir(fs::path(FtpTestServer::root()) / (carpeta + "lead_202435973.pdf"), "estampado antes");
    escribir(fs::path(FtpTestServer::root()) / (carpeta + ".pdf"), "sin nombre antes");
    struct Caso
    {
        std::string nombre;
        bool mantener;
        std::string subido; // the upload name
        bool publicado;     // published under it, whole; otherwise refused
    };
    const Caso casos[] = {
        {" lead", true, " lead.pdf", false}, {" lead", false, " lead_202435973.pdf", false},
        {"lead ", true, "lead .pdf", true},  {"lead ", false, "lead _202435973.pdf", true},
        {"   ", true, "   .pdf", false},     {"   ", false, "   _202435973.pdf", false},
        {"lead", true, "lead.pdf ", false},
    };
    for (const Caso &c : casos) {
        const std::string caso = "\"" + c.nombre + "\"" + (c.mantener ? " kept" : " stamped");
        const std::string bytes = "nuevo " + caso;
        trabajos_.clear();
        dialogs_->clearShown();
        if (!c.publicado)
            dialogs_->answer(vb::OK);
        // The last case gives the blank in the extension.
        subir(original("lead.pdf", bytes), c.nombre, c.subido.back() == ' ' ? "pdf " : "pdf", c.mantener);
        EXPECT_EQ(servido(carpeta + "lead.pdf"), "guardado antes") << caso;
        EXPECT_EQ(servido(carpeta + "lead_202435973.pdf"), "estampado antes") << caso;
        EXPECT_EQ(servido(carpeta + ".pdf"), "sin nombre antes") << caso;
        if (!c.publicado) {
            EXPECT_EQ(link(), "** Error al subir el archivo " + c.subido) << caso;
            EXPECT_TRUE(trabajos_.empty()) << caso;
            ASSERT_EQ(dialogs_->shown().size(), 1u) << caso;
            EXPECT_NE(dialogs_->last().prompt.find("\"" + c.subido + "\": su nombre empieza o termina con un blanco"),
                      std::string::npos)
                << dialogs_->last().prompt;
            continue;
        }
        EXPECT_EQ(servido(carpeta + c.subido), bytes) << caso;
        EXPECT_EQ(link(), https_->url() + "/" + carpeta + http::encodePath(c.subido)) << caso;
        EXPECT_EQ(fetched(link()), bytes) << caso;
        EXPECT_TRUE(dialogs_->shown().empty()) << caso;
    }
    EXPECT_EQ(arbol(FtpTestServer::root() + "/" + carpeta).size(), 5u);
}

// Another recipient's document under a name the folder's listing leaves
// out: a dot name on a server whose NLST hides such names, and names with
// "€" and "–" on a Latin-1 server that lists the program's UTF-8 bytes as
// other characters. Two stamped uploads of that name each get a file and a
// link of their own, each link serving its own upload, and the other
// recipient's document stays as it was.
TEST_F(EnlacesTest, AStampedNameTheListingLeavesOutIsNeverReplacedNorItsLinkShared)
{
    struct Caso
    {
        testsupport::FtpCuenta cuenta;
        std::string nombre;
    };
    const Caso casos[] = {
        {testsupport::FtpCuentaSinPuntos, ".hid"},
        {testsupport::FtpCuentaLatin1, "Precio \u20ac"},
        {testsupport::FtpCuentaLatin1, "Pedido \u2013 12"},
    };
    const std::string carpeta = "Clientes/C1/" + mesDeHoy() + "/";
    for (const Caso &c : casos) {
        const std::string caso = std::string(c.cuenta.usuario) + ", \"" + c.nombre + "\"";
        FtpTestServer::clear();
        ini("Servidor=127.0.0.1\r\nPuerto=" + std::to_string(FtpTestServer::port()) +
            "\r\nUsuario=" + c.cuenta.usuario + "\r\nPassword=" + Dll_Funciones().CodificaClave(c.cuenta.password) +
            "\r\nUrlWeb=" + https_->url() + "\r\nCertificadosCA=" + https_->certificate() + "\r\n");
        const std::string ajeno = c.nombre + "_202435973.pdf";
        escribir(fs::path(FtpTestServer::root()) / (carpeta + ajeno), "de otro destinatario");
        std::vector<std::string> enlaces;
        for (const char *bytes : {"primera", "segunda"}) {
            subir(original("doc.pdf", bytes), c.nombre, "pdf");
            enlaces.push_back(link());
            EXPECT_EQ(fetched(link()), bytes) << caso << ": " << link();
        }
        EXPECT_EQ(enlaces[0], https_->url() + "/" + carpeta + http::encodePath(c.nombre + "_202435973_2.pdf")) << caso;
        EXPECT_EQ(enlaces[1], https_->url() + "/" + carpeta + http::encodePath(c.nombre + "_202435973_3.pdf")) << caso;
        EXPECT_EQ(servido(carpeta + ajeno), "de otro destinatario") << caso;
        EXPECT_TRUE(dialogs_->shown().empty()) << caso;
    }
}

// Workstations that stamp one name in one second: each is a process of its
// own (this test program run again, as a workstation), all read the same
// stamp and meet before any stores, then all publish at once. Before each
// round another recipient's documents may already hold the name and its
// first suffixes (chosen by a fixed seed). Each round must leave one file
// and one link per workstation, each serving its own upload's bytes, the
// other recipient's files as they were, and no claim behind: no upload
// fails while the server can take it. Run on the plain account, on one
// that may not read (SIZE and MDTM of a file it holds answer 550) and whose MKD of
// an existing folder succeeds, and on one whose listings read each entry's
// facts a moment after the folder's names.
constexpr int RondasCarrera = 20;
constexpr unsigned SemillaCarrera = 141;

struct Carrera
{
    int puestos;
    testsupport::FtpCuenta cuenta;
    const char *nombre;
    int rondas = RondasCarrera;
};

const Carrera Carreras[] = {
    {2, {testsupport::FtpUser, testsupport::FtpPassword}, "two_workstations"},
    {3, {testsupport::FtpUser, testsupport::FtpPassword}, "three_workstations"},
    {5, {testsupport::FtpUser, testsupport::FtpPassword}, "five_workstations"},
    {3, testsupport::FtpCuentaPeculiar, "three_upload_only_lax_MKD"},
    {5, testsupport::FtpCuentaPeculiar, "five_upload_only_lax_MKD"},
    // Each entry's facts read a moment after the folder's names: a listing
    // read while another workstation stored the name and let its claim go
    // showed neither, and two workstations took one name.
    {3, testsupport::FtpCuentaListaDemorada, "three_slow_listing", 8},
};

void PrintTo(const Carrera &carrera, std::ostream *os)
{
    *os << carrera.nombre;
}

// The stamped name of round `ronda` and another recipient's files already
// on the server then: any of the name, its "_2" and its "_3".
std::string nombreDeRonda(int ronda, int sufijo = 1)
{
    return "R" + std::to_string(ronda) + "_202435973" + (sufijo > 1 ? "_" + std::to_string(sufijo) : "") + ".pdf";
}
std::vector<std::string> ajenosDeRonda(int ronda)
{
    std::mt19937 azar(SemillaCarrera * 1000 + static_cast<unsigned>(ronda));
    const unsigned cuales = azar() % 8;
    std::vector<std::string> out;
    for (int sufijo = 1; sufijo <= 3; ++sufijo)
        if (cuales & (1u << (sufijo - 1)))
            out.push_back(nombreDeRonda(ronda, sufijo));
    return out;
}

class CarreraTest : public EnlacesTest, public ::testing::WithParamInterface<Carrera>
{
};

TEST_P(CarreraTest, WorkstationsStampingOneNameInOneSecondEachGetTheirOwnFileAndLink)
{
    const Carrera &carrera = GetParam();
    if (const std::optional<int> numeroPuesto = testsupport::programNumber()) {
        // One workstation: the parent's servers, the same stamp every round.
        const std::string carpeta = testsupport::sharedFolder();
        const std::string raiz = std::getenv("TRELVOX_CARRERA_RAIZ");
        const int numero = *numeroPuesto;
        const std::string puesto = std::to_string(numero);
        ini(std::string("Servidor=127.0.0.1\r\nPuerto=") + std::getenv("TRELVOX_CARRERA_FTP") + "\r\nUsuario=" +
            carrera.cuenta.usuario + "\r\nPassword=" + Dll_Funciones().CodificaClave(carrera.cuenta.password) +
            "\r\nUrlWeb=" + std::getenv("TRELVOX_CARRERA_WEB") +
            "\r\nCertificadosCA=" + std::getenv("TRELVOX_CARRERA_CA") + "\r\n");
        int ronda = 0;
        bool reunido = false;
        FrmEnviarEnlaces puestoDeTrabajo{FrmEnviarEnlaces::Servicios{
            [this](const SWFTPc::Trabajo &trabajo, bool &estado, std::string &carpetaComandos) {
                SWFTPc::EjecutarFTP(trabajo, estado, carpetaComandos, ventanas_, {});
            },
            [] { return horaServidor(); },
            [&] {
                if (reunido)
                    return;
                reunido = true;
                // The other recipient's files are there before anyone looks.
                if (numero == 0)
                    for (const auto &ajeno : ajenosDeRonda(ronda))
                        escribir(fs::path(raiz) / "Clientes/C1" / mesDeHoy() / ajeno, "ajeno " + ajeno);
                EXPECT_TRUE(testsupport::meet("ronda-" + std::to_string(ronda))) << "round " << ronda;
            }}};
        std::ofstream enlaces(carpeta + "/enlaces-" + puesto, std::ios::binary);
        for (ronda = 0; ronda < carrera.rondas; ++ronda) {
            reunido = false;
            std::string archivo =
                original("doc.pdf", "puesto " + std::string(puesto) + " ronda " + std::to_string(ronda));
            std::string nombre = "R" + std::to_string(ronda), ext = "pdf";
            bool mantener = false, contrato = false, presupuesto = false;
            const auto enlace =
                puestoDeTrabajo.uploadAdjuntoWeb(true, archivo, nombre, ext, mantener, contrato, presupuesto);
            enlaces << enlace.value_or("(ninguno)") << "\n" << std::flush;
        }
        return;
    }

    const std::string carpeta = testsupport::makeTemporaryFolder("carrera-");
    // The workstations take the servers from their environment.
    const std::map<std::string, std::string> servidores = {
        {"TRELVOX_CARRERA_RAIZ", FtpTestServer::root()},
        {"TRELVOX_CARRERA_FTP", std::to_string(FtpTestServer::port())},
        {"TRELVOX_CARRERA_WEB", https_->url()},
        {"TRELVOX_CARRERA_CA", https_->certificate()}};
    for (const auto &[variable, valor] : servidores)
        ::setenv(variable.c_str(), valor.c_str(), 1);
    const std::vector<testsupport::ProgramEnd> fines = testsupport::runPrograms(carpeta, carrera.puestos);
    for (const auto &servidor : servidores)
        ::unsetenv(servidor.first.c_str());
    for (int numero = 0; numero < carrera.puestos; ++numero)
        EXPECT_TRUE(fines[std::size_t(numero)].ok) << "workstation " << numero << ":\n"
                                                   << fines[std::size_t(numero)].output;

    std::vector<std::vector<std::string>> enlaces;
    for (int numero = 0; numero < carrera.puestos; ++numero) {
        std::vector<std::string> lineas;
        std::ifstream in(carpeta + "/enlaces-" + std::to_string(numero));
        for (std::string linea; std::getline(in, linea);)
            lineas.push_back(linea);
        ASSERT_EQ(lineas.size(), static_cast<std::size_t>(carrera.rondas)) << "workstation " << numero;
        enlaces.push_back(lineas);
    }
    const std::string mes = FtpTestServer::root() + "/Clientes/C1/" + mesDeHoy();
    for (int ronda = 0; ronda < carrera.rondas; ++ronda) {
        const std::string caso = "round " + std::to_string(ronda) + " (seed " + std::to_string(SemillaCarrera) + ")";
        std::set<std::string> distintos;
        std::multiset<std::string> subidos;
        for (int numero = 0; numero < carrera.puestos; ++numero) {
            const std::string &enlace = enlaces[numero][ronda];
            const std::string suyo = "puesto " + std::to_string(numero) + " ronda " + std::to_string(ronda);
            subidos.insert(suyo);
            distintos.insert(enlace);
            EXPECT_EQ(enlace.rfind(https_->url() + "/", 0), 0u) << caso << ", workstation " << numero << ": " << enlace;
            EXPECT_EQ(fetched(enlace), suyo) << caso << ", workstation " << numero << ": " << enlace;
        }
        EXPECT_EQ(distintos.size(), static_cast<std::size_t>(carrera.puestos)) << caso;
        std::multiset<std::string> nuevos;
        std::map<std::string, std::string> ajenos;
        for (const auto &e : fs::directory_iterator(mes)) {
            const std::string nombre = e.path().filename().string();
            if (nombre.rfind("R" + std::to_string(ronda) + "_", 0) != 0)
                continue;
            const std::string contenido = testsupport::readWholeFile(e.path().string());
            if (contenido.rfind("ajeno ", 0) == 0)
                ajenos[nombre] = contenido;
            else
                nuevos.insert(contenido);
        }
        EXPECT_EQ(nuevos, subidos) << caso;
        std::map<std::string, std::string> esperados;
        for (const auto &ajeno : ajenosDeRonda(ronda))
            esperados[ajeno] = "ajeno " + ajeno;
        EXPECT_EQ(ajenos, esperados) << caso;
    }
    for (const auto &e : fs::directory_iterator(mes))
        EXPECT_EQ(e.path().filename().string().rfind("subiendo-", 0), std::string::npos) << e.path();
    fs::remove_all(carpeta);
}

INSTANTIATE_TEST_SUITE_P(Carreras, CarreraTest, ::testing::ValuesIn(Carreras),
                         [](const ::testing::TestParamInfo<Carrera> &info) { return std::string(info.param.nombre); });

class EnlacePresupuestoTest : public EnlacesTest
{
protected:
    void SetUp() override
    {
        EnlacesTest::SetUp();
        testsupport::qtApplication();
        data::setExecutableName("trelvox");
        data::loginValues().gUsuarioLogeado = "ADMIN";
        ini("", "[Envios]\r\nSitioWeb=https://sitio.test\r\n");
        principal().exec("INSERT INTO MA_CONTACTOS (IdContacto, email) VALUES (7, 'ana@cliente.test')");
    }
    void TearDown() override
    {
        FrmEnviar::instancia().Unload();
        data::setExecutableName({});
        data::loginValues() = {};
        EnlacesTest::TearDown();
    }

    // The message after a refresh of the window loaded with this setting copy.
    std::string refrescar(const std::string &copia, const std::string &tc, const std::string &para,
                          const std::string &mensaje)
    {
        principal().exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'GeneralinkPrespuesto'");
        principal().exec("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
                         "'GeneralinkPrespuesto', '" +
                         copia + "')");
        FrmEnviar &f = FrmEnviar::instancia();
        f.Unload();
        f.campo("Para").setText(para);
        f.campo("Mensaje").setText(mensaje);
        // The window's sending with the voucher and account, and what the
        // window tells beside it.
        envios::Envio envio = f.EnvioActual();
        envio.mensaje.comprobante = envios::ComprobanteDe(tc, "");
        envio.mensaje.cuentaCliente = "C0001";
        const envios::PublicacionAdjuntos::Ventana ventana{std::to_string(f.ObtenerIdContacto(para)),
                                                           f.UsaLinkPresupuesto(), f.pSilencioso};
        std::string suc, nro, letra, archivo, adjunto;
        bool cambiar = true;
        rt::Rnd(-5);
        return enlaces_.ObtenerLink(envio, ventana, suc, nro, letra, cambiar, archivo, adjunto).mensaje.texto;
    }
    // The anchor for contact `idc`, drawn from the same random sequence.
    static std::string ancla(const std::string &idc)
    {
        rt::Rnd(-5);
        return "<a href='" + modHelpDeskWeb::GenerarLinkPresupuesto("C0001", idc, false) +
               "'> 'LINK PARA VISUALIZAR Y FIRMAR NUESTRA PROPUESTA, AQUI' </a>.";
    }
};

TEST_F(EnlacePresupuestoTest, TheQuoteAnchorIsCutOutAndAFreshOneAppended)
{
    const std::string ana = "ana@cliente.test";
    struct Caso
    {
        const char *copia, *tc;
        std::string para, mensaje, esperado;
    };
    const Caso casos[] = {
        {"SI", "PR", ana, "hola<a href='old'> 'x' </a>.fin", "hola\r\nfin\r\n" + ancla("7")},
        {"si", "pr", ana, "sin enlace", "sin enlace\r\n" + ancla("7")},
        // The closing text before the opening one: nothing is cut.
        {"SI", "PR", ana, "a' </a>. b <a href='c", "a' </a>. b <a href='c\r\n" + ancla("7")},
        {"SI", "PR", "nadie@otro.test", "hola", "hola\r\n" + ancla("0")},
        // Not a quote: the message stays, old anchor included.
        {"SI", "FC", ana, "hola<a href='old'> 'x' </a>.fin", "hola<a href='old'> 'x' </a>.fin"},
        {"NO", "PR", ana, "hola<a href='old'> 'x' </a>.fin", "hola<a href='old'> 'x' </a>.fin"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(refrescar(c.copia, c.tc, c.para, c.mensaje), c.esperado) << c.tc << " " << c.mensaje;
    EXPECT_NE(ancla("7").find("https://sitio.test/ac/budget_file?id="), std::string::npos);
    EXPECT_NE(ancla("7").find("&idc=7'>"), std::string::npos);
}

TEST_F(EnlacePresupuestoTest, TheRecipientLosingFocusRefreshesThroughTheInstalledMembers)
{
    principal().exec(
        "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'GeneralinkPrespuesto', 'SI')");
    FrmEnviar &f = FrmEnviar::instancia();
    f.Unload();
    envios::Envio presupuesto;
    presupuesto.mensaje.comprobante = envios::ComprobanteDe("PR", "");
    presupuesto.mensaje.cuentaCliente = "C0001";
    f.Preparar(presupuesto);
    f.campo("Para").setText("ana@cliente.test");
    f.campo("Mensaje").setText("hola");

    // Without the transfer layer installed the window changes nothing.
    rt::Rnd(-5);
    f.txtfields_LostFocus(1);
    EXPECT_EQ(f.campo("Mensaje").Text(), "hola");

    auto anterior = envios::setPublicacionAdjuntos(std::make_unique<FrmEnviarEnlaces>(FrmEnviarEnlaces::Servicios{
        [](const SWFTPc::Trabajo &, bool &, std::string &) {}, [] { return horaServidor(); }, {}}));
    rt::Rnd(-5);
    f.txtfields_LostFocus(1);
    EXPECT_EQ(f.campo("Mensaje").Text(), "hola\r\n" + ancla("7"));
    envios::setPublicacionAdjuntos(std::move(anterior));
}

} // namespace
