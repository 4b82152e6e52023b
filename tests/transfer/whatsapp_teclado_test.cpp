// The WhatsApp route as a person takes it on this system: a click on the
// "Whatsapp" method publishes the attachment through the program's own FTP
// job (no outside client is looked for), the message carries the
// document's link, and the link opened by F2 carries it too. Real FTP and
// HTTPS test servers on 127.0.0.1.
#include "ftp_test_server.h"
#include "https_test_server.h"
#include "keyboard_table.h"
#include "qt_application.h"
#include "sending_fixture.h"
#include "ventanas_grabadas.h"

#include "data/executable_name.h"
#include "data/login_values.h"
#include "forms/caja_texto.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/datetime.h"
#include "platform/utility/dll_equipo.h"
#include "platform/utility/dll_funciones.h"
#include "sending/frm_enviar.h"
#include "transfer/frm_enviar_enlaces.h"
#include "transfer/swftpc.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using envios::FrmEnviar;
using testsupport::FtpTestServer;
using testsupport::HttpsTestServer;
using namespace testsupport;

class WhatsappAlTeclado : public sendingtest::SendingTest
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
        testsupport::qtApplication();
        FtpTestServer::clear();
        data::setExecutableName("trelvox");
        data::loginValues().gUsuarioLogeado = "ADMIN";
        // The upload server and the WhatsApp address; no outside FTP client beside the program.
        std::ofstream(folder_ + "/zo000do.ini", std::ios::binary)
            << "[TransferenciaFTP]\r\nServidor=127.0.0.1\r\nPuerto=" << FtpTestServer::port()
            << "\r\nUsuario=" << testsupport::FtpUser
            << "\r\nPassword=" << Dll_Funciones().CodificaClave(testsupport::FtpPassword)
            << "\r\nUrlWeb=" << https_->url() << "\r\nCertificadosCA=" << https_->certificate()
            << "\r\n[Envios]\r\nWhatsappWeb=https://wa.test\r\n";
        estadisticas().exec("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('FTP_CODIGOCTA', 'C1')");
        envios::setPublicacionAdjuntos(std::make_unique<FrmEnviarEnlaces>(
            FrmEnviarEnlaces::Servicios{[this](const SWFTPc::Trabajo &trabajo, bool &estado, std::string &carpeta) {
                                            SWFTPc::EjecutarFTP(trabajo, estado, carpeta, ventanas_, {});
                                        },
                                        [] { return rt::DateTime::now(); },
                                        {}}));
        abiertos_ = temporal() + "abiertos.txt";
        Dll_Equipo::setOpener(sendingtest::abridorQueAnota(temporal(), abiertos_));
        pdf_ = temporal() + "saldos.pdf";
        std::ofstream(pdf_, std::ios::binary) << "%PDF-1.4 saldos";
    }
    void TearDown() override
    {
        FrmEnviar::instancia().Unload();
        QApplication::processEvents();
        envios::setPublicacionAdjuntos(nullptr);
        Dll_Equipo::setOpener("xdg-open");
        data::setExecutableName({});
        data::loginValues() = {};
        SendingTest::TearDown();
    }
    // The window as the report driver leaves it: a subject, a message and the exported PDF.
    QWidget &abrir()
    {
        FrmEnviar &f = FrmEnviar::instancia();
        f.Unload();
        QApplication::processEvents();
        f.Preparar(envios::Envio{});
        f.pSilencioso = false;
        f.campo("Asunto").setText("Saldos de marzo");
        f.campo("Mensaje").setText("Le envio el detalle");
        f.ventana().txtAttach->setText(QString::fromStdString(pdf_));
        return f.ventana();
    }

    static HttpsTestServer *https_;
    VentanasGrabadas ventanas_;
    std::string abiertos_, pdf_;
};

HttpsTestServer *WhatsappAlTeclado::https_ = nullptr;

TEST_F(WhatsappAlTeclado, TheMessageAndTheOpenedLinkCarryTheDocumentsLink)
{
    const std::string carpeta = https_->url() + "/Clientes/C1/";
    const std::vector<KeyboardRow> filas = {
        {"click on the WhatsApp method, type the number, F2",
         {click("optMetodoEnvio1"), click("txtParaWhatsapp"), type("11 4567-8901", 33), key(Qt::Key_F2)},
         {{"txtParaWhatsapp", "11 4567-8901"}},
         [&](QWidget &) {
             // No box: nothing is missing here.
             for (const ui::ShownBox &caja : dialogs_->shown())
                 ADD_FAILURE() << caja.title << ": " << caja.prompt;
             const std::string mensaje = FrmEnviar::instancia().MensajeWhatsapp();
             const std::size_t en = mensaje.find("Link del documento : " + carpeta);
             ASSERT_NE(en, std::string::npos) << mensaje;
             const std::string link = mensaje.substr(en + 21, mensaje.find_first_of("\r\n", en) - en - 21);
             EXPECT_TRUE(link.ends_with(".PDF") || link.ends_with(".pdf")) << link;
             // Published: the web server serves what was attached.
             const std::string ruta = link.substr(https_->url().size() + 1);
             EXPECT_EQ(testsupport::readWholeFile(FtpTestServer::root() + "/" + ruta), "%PDF-1.4 saldos");
             // The link WhatsApp Web receives holds the document's link too.
             const std::string abierto = sendingtest::leer(abiertos_);
             EXPECT_EQ(abierto.rfind("1|https://wa.test/send?phone=+5491145678901&text=", 0), 0u) << abierto;
             EXPECT_NE(abierto.find("Clientes%2FC1%2F"), std::string::npos) << abierto;
         }},
    };
    runKeyboardTable([this]() -> QWidget & { return abrir(); }, filas,
                     [] {
                         FrmEnviar::instancia().Unload();
                         QApplication::processEvents();
                     });
}

// No program on this workstation opens web addresses: the user reads that in
// plain words, may retry, and no sending is logged.
TEST_F(WhatsappAlTeclado, WithoutABrowserTheUserIsToldPlainly)
{
    Dll_Equipo::setOpener((fs::path(temporal()) / "sin-navegador").string());
    dialogs_->answer(vb::Retry).answer(vb::Cancel);
    const std::vector<KeyboardRow> filas = {
        {"F2 with no browser, Retry, then Cancel",
         {click("optMetodoEnvio1"), click("txtParaWhatsapp"), type("1145678901"), key(Qt::Key_F2)},
         {{"txtParaWhatsapp", "1145678901"}},
         [this](QWidget &) {
             ASSERT_EQ(dialogs_->shown().size(), 2u);
             for (const ui::ShownBox &caja : dialogs_->shown()) {
                 EXPECT_EQ(caja.title, "Aviso");
                 EXPECT_EQ(caja.prompt.rfind("No se pudo abrir WhatsApp Web: este equipo no tiene un navegador web", 0),
                           0u)
                     << caja.prompt;
             }
             EXPECT_EQ(principal().scalar("SELECT COUNT(*) FROM v_ma_emailmov"), "0");
             EXPECT_TRUE(FrmEnviar::instancia().cargada());
         }},
    };
    runKeyboardTable([this]() -> QWidget & { return abrir(); }, filas,
                     [] {
                         FrmEnviar::instancia().Unload();
                         QApplication::processEvents();
                     });
}

} // namespace
