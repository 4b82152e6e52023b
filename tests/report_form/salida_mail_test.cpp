// The report's e-mail output: the export folder and file, the attachment
// format, the send window filled from the settings and the user's row, the
// last values stored back, and the window always shown before anything goes.
#include "envio_fixture.h"

#include "componente_grabado.h"
#include "qt_application.h"
#include "report_test_support.h"

#include "case_name.h"
#include "data/db_dll.h"
#include "data/executable_name.h"
#include "data/login_values.h"
#include "forms/caja_texto.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/destino_impresion.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/format.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/strings.h"
#include "platform/utility/program_folder.h"
#include "report_form/frm_rt_crystal2.h"
#include "report_form/rt_crystal2.h"
#include "report_form/salida_mail.h"
#include "sending/email_aux.h"
#include "sending/frm_enviar.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using envios::FrmEnviar;

// What the window held when it was shown.
struct Visto
{
    std::string De, Para, Asunto, Mensaje, Adjunto, archAdjunto, titulo;
    bool automatico = false, mostrarAntes = false, navegador = true;
};

class SalidaMail : public sendingtest::VentanaEnvioTest
{
protected:
    report::test::Workspace ws_; // the demo database of the report engine
    report::test::ScopedOutputDoubles salidas_;

    std::string nombre_ = "RP_PRUEBA";
    std::vector<std::string> orden_;
    std::string seleccion_ = "{MV_ASIENTOS.FECHA} <= Date(2024,01,31)";
    std::string conexion_ = report::test::Workspace::connectionText();
    std::string sub1_, sub2_, sub3_, sub4_, sub5_, titulo_;
    Visto visto_;

    void SetUp() override
    {
        VentanaEnvioTest::SetUp();
        frm_RT_Crystal2::unload();
        for (const char *r : {"RP_PRUEBA", "RP_CTACTE2", "RP_CtaCteSaldos02a"})
            std::ofstream(folder_ + "/" + r + ".rpt") << report::test::LedgerDefinition;
        data::loginValues().gUsuarioLogeado = "PEPE";
        DB_Dll::shared().gUsuario = "PEPE";
        RT_Crystal2::setSalidaPorMail(&report_form::SalidaPorMail);
    }
    void TearDown() override
    {
        RT_Crystal2::setSalidaPorMail(nullptr);
        envios::setFabricaCorreo(nullptr);
        VentanaEnvioTest::TearDown();
        frm_RT_Crystal2::unload();
    }
    std::optional<std::string> valor(const std::string &clave, const char *columna = "VALOR")
    {
        return principal().scalar(std::string("SELECT ") + columna + " FROM TA_CONFIGURACION WHERE CLAVE = '" + clave +
                                  "'");
    }
    // When the window shows: what it holds, then `accion` (the user's answer).
    void alMostrar(const std::function<void(FrmEnviar &)> &accion)
    {
        dialogs_->answerForm("FrmEnviar", [this, accion](ui::ModalForm &) {
            FrmEnviar &f = FrmEnviar::instancia();
            envios::VentanaEnviar &v = f.ventana();
            visto_.De = f.campo("De").Text();
            visto_.Para = f.campo("Para").Text();
            visto_.Asunto = f.campo("Asunto").Text();
            visto_.Mensaje = f.campo("Mensaje").Text();
            visto_.Adjunto = v.txtAttach->text().toStdString();
            visto_.archAdjunto = envios::TextoAdjuntos(f.EnvioActual().mensaje.adjuntos);
            visto_.titulo = v.windowTitle().toStdString();
            visto_.automatico = v.ChkAutomatico->isChecked();
            visto_.mostrarAntes = !f.EnvioActual().automatico;
            visto_.navegador = !v.WebBrowser1->isHidden();
            accion(f);
            return 0;
        });
    }
    void imprimir()
    {
        const rt::Variant destino = std::int32_t(KorvelPrint2::DestinoImpresion::CodigoCorreo());
        RT_Crystal2::ImprimirReporte(nombre_, orden_, seleccion_, conexion_, rt::Variant("empresa = 'Andina'"),
                                     rt::Variant("NOMBREREP = 'Mayor'"), rt::Variant("Parametros = ''"),
                                     rt::Variant(""), rt::Variant(""), sub1_, sub2_, sub3_, sub4_, destino, false, -1,
                                     titulo_, sub5_);
    }
    static rt::Variant control(const char *propiedad)
    {
        return frm_RT_Crystal2::instance().CrystalReport1.property(propiedad);
    }
};

struct Formato
{
    const char *nombre;
    std::string ajuste;
    std::string escrito; // extension of the engine's file
    std::int32_t tipo;
    std::string adjunto; // extension of the attachment
};

void PrintTo(const Formato &c, std::ostream *os)
{
    testsupport::printCase(c.nombre, os);
}

class FormatoAdjunto : public SalidaMail, public ::testing::WithParamInterface<Formato>
{
};

TEST_P(FormatoAdjunto, TheEngineWritesTheFileAndTheWindowGetsTheAttachment)
{
    const Formato &c = GetParam();
    if (!c.ajuste.empty())
        ajuste("eMail_formatoadjunto", c.ajuste);
    alMostrar([](FrmEnviar &f) { f.cmdExit_Click(); });
    imprimir();

    const std::string escrito = control("PrintFileName").toString();
    EXPECT_EQ(control("PrintFileType").toLong(), c.tipo);
    EXPECT_TRUE(fs::is_regular_file(escrito)) << escrito;
    EXPECT_EQ(fs::path(escrito).extension().string(), "." + c.escrito);
    const fs::path adjunto(visto_.Adjunto);
    EXPECT_EQ(adjunto.extension().string(), "." + c.adjunto);
    EXPECT_EQ(adjunto.stem(), fs::path(escrito).stem());
    EXPECT_EQ(visto_.archAdjunto, visto_.Adjunto);
    EXPECT_TRUE(fs::is_regular_file(adjunto)) << visto_.Adjunto;
    if (rt::UCase(c.adjunto) == "PDF") {
        EXPECT_EQ(sendingtest::leer(adjunto.string()).rfind("%PDF", 0), 0u);
    }

    // <temporary>/E-MAILS/ENVIOS/<dd-mm-yyyy>/<hh.mm.ss>/<hhnnss>, plain writable
    // folders ("_<n>" after the time for a later sending of the same second).
    const fs::path hora = adjunto.parent_path();
    EXPECT_EQ(hora.parent_path().parent_path(), fs::path(temporal() + "E-MAILS/ENVIOS"));
    EXPECT_EQ(hora.parent_path().filename(), rt::formatDate(rt::Date(), "dd-mm-yyyy"));
    const std::string h = hora.filename().string();
    ASSERT_TRUE(h.size() == 8u || (h.size() > 9u && h[8] == '_')) << h;
    EXPECT_EQ(h.substr(0, 2) + h.substr(3, 2) + h.substr(6, 2) <= adjunto.stem().string(), true) << h;
    EXPECT_EQ(h[2], '.');
    EXPECT_NE(fs::status(hora).permissions() & fs::perms::owner_write, fs::perms::none);
}

INSTANTIATE_TEST_SUITE_P(Casos, FormatoAdjunto,
                         ::testing::Values(Formato{"vacio_es_pdf", "", "RPT", 7, "PDF"},
                                           Formato{"pdf_en_minusculas", "pdf", "RPT", 7, "pdf"},
                                           Formato{"planilla", "XLS", "XLS", 25, "XLS"},
                                           Formato{"html", "HTML", "HTML", 22, "HTML"},
                                           Formato{"reporte_guardado", "RPT", "RPT", 7, "RPT"}),
                         [](const auto &info) { return std::string(info.param.nombre); });

TEST_F(SalidaMail, TheFolderFollowsTheRegionalSettingsNotTheHost)
{
    rt::RegionalScope ingles(rt::RegionalSettings::englishUnitedStates());
    alMostrar([](FrmEnviar &f) { f.cmdExit_Click(); });
    imprimir();
    const fs::path dia = fs::path(visto_.Adjunto).parent_path().parent_path();
    EXPECT_EQ(dia.filename(), rt::formatDate(rt::Date(), "m-d-yyyy"));
}

TEST_F(SalidaMail, TheWindowIsFilledAndTheLastValuesAreStoredBack)
{
    ajuste("email_de", " de@x.test ");
    ajuste("EMAIL_PARATRELVOX", "antes@x.test");
    ajuste("EMAIL_ASUNTOTRELVOX", "Asunto guardado");
    ajuste("EMAIL_MENSAJETRELVOX", "", "Mensaje guardado");
    alMostrar([](FrmEnviar &f) {
        f.campo("Para").setText(" nuevo@x.test ");
        f.campo("Asunto").setText("Otro asunto");
        f.campo("Mensaje").setText("Otro mensaje");
        f.cmdExit_Click();
    });
    imprimir();

    EXPECT_EQ(visto_.De, "de@x.test");
    EXPECT_EQ(visto_.Para, "antes@x.test");
    EXPECT_EQ(visto_.Asunto, "Asunto guardado");
    EXPECT_EQ(visto_.Mensaje, "Mensaje guardado");
    EXPECT_EQ(visto_.titulo, "trelvox");
    EXPECT_EQ(titulo_, "trelvox");
    EXPECT_TRUE(visto_.mostrarAntes);
    EXPECT_FALSE(visto_.automatico);
    EXPECT_FALSE(visto_.navegador);
    EXPECT_EQ(dialogs_->shown().back().kind, "Form");

    EXPECT_FALSE(FrmEnviar::instancia().cargada());
    EXPECT_EQ(valor("EMAIL_PARATRELVOX"), envios::DestinatariosUnidos(FrmEnviar::instancia().MensajeAlCerrar()));
    EXPECT_EQ(valor("EMAIL_PARATRELVOX"), "nuevo@x.test");
    EXPECT_EQ(valor("EMAIL_ASUNTOTRELVOX"), "Otro asunto");
    EXPECT_EQ(valor("EMAIL_MENSAJETRELVOX", "VALORAUX"), "Otro mensaje");
}

TEST_F(SalidaMail, TheUsersDisplayNameReplacesTheSender)
{
    ajuste("email_de", "de@x.test");
    principal().exec("INSERT INTO TA_USUARIOS (NOMBRE, Email_Nombre) VALUES ('PEPE', 'Ventas Norte')");
    titulo_ = "Mayor de cuentas";
    alMostrar([](FrmEnviar &f) { f.cmdExit_Click(); });
    imprimir();
    EXPECT_EQ(visto_.De, "Ventas Norte");
    EXPECT_EQ(visto_.titulo, "Mayor de cuentas");
}

TEST_F(SalidaMail, WithTheAutomaticBoxTheNextReportGoesAtOnceUntilTheUserLeavesWithEsc)
{
    ajuste("email_server", "Gmail");
    ajuste("email_usuario", "cuenta@x.test");
    ajuste("email_de", "de@x.test");
    ajuste("EMAIL_PARATRELVOX", "anterior@x.test");
    ajuste("EMAIL_ASUNTOTRELVOX", "Informe");
    sendingtest::Registro registro;
    envios::setFabricaCorreo([&] { return std::make_unique<sendingtest::Grabadora>(registro); });
    const auto ventanasModales = [&] {
        return std::count_if(dialogs_->shown().begin(), dialogs_->shown().end(),
                             [](const ui::ShownBox &b) { return b.kind == "Form"; });
    };

    // The last sending had the box ticked: no window waits for the user, the
    // report goes to the last recipient and the sending is logged; so does
    // the next report of the run.
    FrmEnviar::instancia().setEnvioAutomatico(1);
    for (int vez = 1; vez <= 2; ++vez) {
        imprimir();
        EXPECT_EQ(ventanasModales(), 0);
        EXPECT_EQ(registro.creados, vez);
        EXPECT_EQ(registro.llamadas.back(), "Enviar");
        EXPECT_EQ(FrmEnviar::instancia().EnvioAutomatico(), 1);
        EXPECT_FALSE(FrmEnviar::instancia().cargada());
        EXPECT_EQ(principal().scalar("SELECT count(*) FROM v_ma_emailmov WHERE status = 'OK'"), std::to_string(vez));
    }
    EXPECT_NE(std::find(registro.llamadas.begin(), registro.llamadas.end(), "AgregarDestinatario [anterior@x.test]"),
              registro.llamadas.end());

    // "[ESC] Salir" at a window shown for confirmation turns it off: the next
    // report waits for the user again, the box cleared.
    FrmEnviar::instancia().setEnvioAutomatico(0);
    alMostrar([&](FrmEnviar &f) { f.cmdExit_Click(); });
    imprimir();
    EXPECT_EQ(ventanasModales(), 1);
    EXPECT_FALSE(visto_.automatico);
    EXPECT_TRUE(visto_.mostrarAntes);
    EXPECT_EQ(FrmEnviar::instancia().EnvioAutomatico(), 2);
    alMostrar([&](FrmEnviar &f) { f.cmdExit_Click(); });
    imprimir();
    EXPECT_EQ(ventanasModales(), 2);
    EXPECT_EQ(registro.creados, 2);
}

TEST_F(SalidaMail, FixedSubreportsOfTheStatementReports)
{
    dialogs_->alwaysAnswerFor("Aviso al operador", vb::Ignore);
    struct Caso
    {
        std::string reporte, sub1, sub2;
    };
    for (const Caso &c : {Caso{"RP_CTACTE2", "RP_RM", "RP_RMC"}, Caso{"rp_ctactesaldos02A", "RP_RM", "propio"},
                          Caso{"RP_PRUEBA", "propio", "propio"}}) {
        nombre_ = c.reporte;
        sub1_ = sub2_ = "propio";
        alMostrar([](FrmEnviar &f) { f.cmdExit_Click(); });
        imprimir();
        EXPECT_EQ(sub1_, c.sub1) << c.reporte;
        EXPECT_EQ(sub2_, c.sub2) << c.reporte;
    }
}

} // namespace
