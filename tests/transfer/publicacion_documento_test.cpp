// Publishing a voucher from the send window: printed for real into a working
// folder of its own, uploaded to a real FTP server whose root a real HTTPS
// server serves on 127.0.0.1, recorded once per account and quote, and left
// as the link in the message.
#include "ftp_test_server.h"
#include "https_test_server.h"
#include "impresion_fixture.h"
#include "qt_application.h"
#include "ventanas_grabadas.h"

#include "data/db_dll.h"
#include "db/demo_fixture.h"
#include "forms/caja_texto.h"
#include "platform/report/destino_impresion.h"
#include "platform/utility/dll_funciones.h"
#include "sending/frm_enviar.h"
#include "sending/publicacion_adjuntos.h"
#include "services/estadisticas.h"
#include "transfer/frm_enviar_enlaces.h"
#include "transfer/swftpc.h"

#include <QLineEdit>
#include <QTextBrowser>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

namespace voucherprint {
namespace {

namespace fs = std::filesystem;
using envios::FrmEnviar;
using testsupport::FtpTestServer;
using testsupport::HttpsTestServer;

const std::string Presupuesto = "000100000001X"; // the demo's quote

// Hands the window's document link to the test's own publisher.
class Delegada : public envios::PublicacionAdjuntos
{
public:
    // Holds a reference, so the FrmEnviarEnlaces must outlive it; each call passes through
    // unchanged.
    explicit Delegada(FrmEnviarEnlaces &enlaces) : enlaces_(enlaces) {}
    envios::Envio ObtenerLink(const envios::Envio &envio, const Ventana &ventana, std::string &Suc, std::string &Nro,
                              std::string &Letra, bool &CambiarLink, std::string &Archivo,
                              std::string &ArchivoAdjunto) override
    {
        return enlaces_.ObtenerLink(envio, ventana, Suc, Nro, Letra, CambiarLink, Archivo, ArchivoAdjunto);
    }

private:
    FrmEnviarEnlaces &enlaces_;
};

// One HTTPS server over the FTP server's root for the whole test program,
// ended with the program.
const HttpsTestServer &https()
{
    // Function-local statics: the server is built and started once, at the first call, and every
    // later call re-checks that one start's result.
    static HttpsTestServer servidor;
    static const bool iniciado = servidor.start(FtpTestServer::root());
    EXPECT_TRUE(iniciado) << servidor.error();
    return servidor;
}

class PublicacionTest : public ImpresionTest
{
protected:
    void SetUp() override
    {
        testsupport::qtApplication(); // the send window's widgets
        ImpresionTest::SetUp();
        // An empty FTP root, so each test sees only its own uploads.
        FtpTestServer::clear();
        const HttpsTestServer &web = https();
        ASSERT_FALSE(web.url().empty());
        temporal_ = folder_ + "/temporal";
        fs::create_directories(temporal_);
        // TEMP and TMP point at the test's folder, so the working folders the window makes land
        // under it.
        setenv("TEMP", temporal_.c_str(), 1);
        setenv("TMP", temporal_.c_str(), 1);
        // The transfer settings file, in CRLF lines: the FTP test server's address, port and
        // account with the password encoded, then the HTTPS server's URL and its CA certificate.
        std::ofstream(programa() + "zo000do.ini", std::ios::binary)
            << "[TransferenciaFTP]\r\nServidor=127.0.0.1\r\nPuerto=" << FtpTestServer::port()
            << "\r\nUsuario=" << testsupport::FtpUser
            << "\r\nPassword=" << Dll_Funciones().CodificaClave(testsupport::FtpPassword) << "\r\nUrlWeb=" << web.url()
            << "\r\nCertificadosCA=" << web.certificate() << "\r\n";
        // The quote's report definition, the quote link on, and an empty attachment format, which
        // leads to the report-then-PDF path of the first test.
        definicion("Presupuesto.rpt", "Presupuesto");
        cfg("GeneralinkPrespuesto", "SI");
        cfg("eMail_formatoadjunto", "");
        // The customer's code lives in the statistics database.
        fs::copy_file(fs::path(demotest::demoFolder()) / "KV_ESTADISTICAS.db",
                      fs::path(folder_) / "KV_ESTADISTICAS.db");
        // The statistics connection opens the copied database through SQLite in the test folder,
        // and the open must succeed.
        ModGlobal::gDBEstadisticas = std::make_unique<DB_Dll>();
        DB_Dll &estadisticas = *ModGlobal::gDBEstadisticas;
        estadisticas.gEsAdmin = true;
        estadisticas.gServidor = "sqlite:" + folder_;
        estadisticas.gDBName = estadisticas.gUsuario = estadisticas.gUserPassWord = "KV_ESTADISTICAS";
        estadisticas.OpenServerADODB(false, 3, {}, false, true);
        ASSERT_TRUE(estadisticas.gOpenFlag);
        // The customer's code, read straight from the copy, gives the folder the server must hold.
        codigo_ = demotest::Db(folder_ + "/KV_ESTADISTICAS.db")
                      .scalar("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'FTP_CODIGOCTA'")
                      .text;
    }
    void TearDown() override
    {
        // Unloading the single send window makes the next test start from scratch.
        FrmEnviar::instancia().Unload();
        ModGlobal::gDBEstadisticas.reset();
        unsetenv("TMP");
        ImpresionTest::TearDown();
    }

    // Publishes the quote for `cuenta` from a freshly loaded window.
    void publicar(const std::string &cuenta, std::string archivo = {}, std::string adjunto = {})
    {
        FrmEnviar &f = FrmEnviar::instancia();
        // Unloaded before preparing, so each run starts from a fresh window.
        f.Unload();
        envios::Envio envio;
        envio.mensaje.comprobante = envios::ComprobanteDe("PR", Presupuesto);
        envio.mensaje.cuentaCliente = cuenta;
        // Marked automatic; the first test checks that publishing clears the mark.
        envio.automatico = true;
        f.Preparar(envio);
        f.campo("Para").setText("nadie@cliente.test");
        f.campo("Mensaje").setText("texto anterior");
        std::string suc = "0001", nro = "00000001", letra = "X";
        bool cambiar = false;
        // Through the window's member, with this publisher installed.
        auto anterior = envios::setPublicacionAdjuntos(std::make_unique<Delegada>(enlaces_));
        f.ObtenerLink(suc, nro, letra, cambiar, archivo, adjunto);
        envios::setPublicacionAdjuntos(std::move(anterior));
        // ObtenerLink fills `archivo` and `adjunto` by reference, and they are kept for the
        // checks.
        archivo_ = archivo;
        adjunto_ = adjunto;
    }
    std::string servido(const std::string &ruta) const
    {
        // The file as the FTP server stored it.
        return report::test::readFile(FtpTestServer::root() + "/" + ruta);
    }

    std::string temporal_, codigo_, archivo_, adjunto_;
    VentanasGrabadas ventanas_;
    FrmEnviarEnlaces enlaces_{
        FrmEnviarEnlaces::Servicios{[this](const SWFTPc::Trabajo &trabajo, bool &estado, std::string &carpeta) {
                                        SWFTPc::EjecutarFTP(trabajo, estado, carpeta, ventanas_, {});
                                    },
                                    [] {
                                        return rt::DateTime::fromParts({2024, 3, 5, 9, 7, 3});
                                    },
                                    {}}};
};

TEST_F(PublicacionTest, AQuoteIsPrintedPublishedRecordedAndLinked)
{
    publicar("C0001");

    // The working folder: <temporary>/E-MAILS/ENVIOS/<dd-mm-yyyy>/<hh.mm.ss>/.
    const std::regex carpeta(std::regex_replace(temporal_, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                             R"(/E-MAILS/ENVIOS/\d\d-\d\d-\d{4}/\d\d\.\d\d\.\d\d/C0001\.htm)");
    EXPECT_TRUE(std::regex_match(archivo_, carpeta)) << archivo_;
    const std::string trabajo = fs::path(archivo_).parent_path().string() + "/";
    // The HTML print is removed, while the saved report and the PDF made from it stay, named after
    // the account plus "1".
    EXPECT_FALSE(fs::exists(archivo_)); // the HTML print is gone
    EXPECT_TRUE(fs::exists(trabajo + "C00011.RPT"));
    EXPECT_EQ(adjunto_, trabajo + "C00011.PDF");
    EXPECT_EQ(report::test::readFile(adjunto_).substr(0, 5), "%PDF-");

    // Both prints went to the file destination, the second as the saved report.
    ASSERT_EQ(llamadas_.size(), 2u);
    for (const Llamada &l : llamadas_) {
        EXPECT_EQ(l.destino, KorvelPrint2::DestinoImpresion::CodigoCorreo());
        EXPECT_NE(l.seleccion.find("{V_MV_CPTE.IDCOMPROBANTE} = '" + Presupuesto + "'"), std::string::npos);
    }

    // Stored in the customer's quotes folder under the voucher's number.
    ASSERT_FALSE(codigo_.empty());
    // The server's copy under the customer's quotes folder equals the attachment.
    EXPECT_EQ(servido("Clientes/" + codigo_ + "/PRESUPUESTOS/" + Presupuesto + ".PDF"),
              report::test::readFile(adjunto_));

    FrmEnviar &f = FrmEnviar::instancia();
    const std::string mensaje = f.campo("Mensaje").Text();
    // The message now starts with the link, and the attachment box holds the PDF.
    EXPECT_EQ(mensaje.rfind("<a href='", 0), 0u) << mensaje;
    EXPECT_NE(mensaje.find("&idc=0'> 'LINK PARA VISUALIZAR Y FIRMAR NUESTRA PROPUESTA, AQUI' </a>."), std::string::npos)
        << mensaje;
    EXPECT_EQ(f.ventana().txtAttach->text().toStdString(), adjunto_);
    EXPECT_FALSE(f.ventana().WebBrowser1->isVisibleTo(&f.ventana()));
    // Publishing clears the automatic mark.
    EXPECT_FALSE(f.EnvioActual().automatico);

    // A second run records nothing more; an account with an apostrophe is stored as it is.
    publicar("C0001");
    publicar("O'Neil");
    const auto filas = sql().rows("SELECT CUENTA, RUTA_ARCHIVO, OBSERVACIONES, EsPresupuesto, NroPresupuesto FROM "
                                  "MA_CUENTAS_ARCHIVOS_RELACIONADOS ORDER BY ID");
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0][0].text, "C0001");
    EXPECT_EQ(filas[0][1].text, Presupuesto + ".PDF");
    EXPECT_EQ(filas[0][2].text, Presupuesto + ".PDF");
    EXPECT_EQ(filas[0][3].text, "1");
    EXPECT_EQ(filas[0][4].text, Presupuesto);
    EXPECT_EQ(filas[1][0].text, "O'Neil");
    // No box appears through all three runs.
    EXPECT_TRUE(dialogs_->shown().empty()) << dialogs_->last().prompt;
}

TEST_F(PublicacionTest, OtherFormatsPrintTheAttachmentDirectly)
{
    cfg("eMail_formatoadjunto", "rtf");
    publicar("C0001");
    const std::string trabajo = fs::path(archivo_).parent_path().string() + "/";
    // With "rtf" the attachment is printed as RTF directly and named account plus "1.rtf", and no
    // PDF is made.
    EXPECT_EQ(adjunto_, trabajo + "C0001" + "1.rtf");
    EXPECT_FALSE(fs::exists(trabajo + "C00011.PDF"));
    // Still stored as the quote's ".PDF", whatever its real format.
    EXPECT_EQ(servido("Clientes/" + codigo_ + "/PRESUPUESTOS/" + Presupuesto + ".PDF"),
              report::test::readFile(adjunto_));
    EXPECT_EQ(report::test::readFile(adjunto_).substr(0, 5), "{\\rtf");
}

TEST_F(PublicacionTest, AGivenFileIsPublishedWithoutPrinting)
{
    const std::string html = archivo(temporal_ + "/dado.htm", "<html></html>");
    const std::string pdf = archivo(temporal_ + "/dado.pdf", "%PDF dado");
    publicar("C0001", html, pdf);
    // Given files mean no print call: the HTML is deleted, and the given PDF is the attachment,
    // uploaded unchanged.
    EXPECT_TRUE(llamadas_.empty());
    EXPECT_FALSE(fs::exists(html));
    EXPECT_EQ(adjunto_, pdf);
    EXPECT_EQ(servido("Clientes/" + codigo_ + "/PRESUPUESTOS/" + Presupuesto + ".PDF"), "%PDF dado");
}

} // namespace
} // namespace voucherprint
