// The main window's toolbar actions and keys: the five words and what each
// action sets before the request, the re-entry guard, the window left usable
// after a run, a validation stop and an error, the keys that lead somewhere
// and those that do not, and whole requests on the demo database.
#include "acciones_fixture.h"

#include "controls/bars/barra_widget.h"
#include "controls/lookup/busqueda_codigo_qt.h"
#include "data/db_dll.h"
#include "data/login_values.h"
#include "forms/caja_texto.h"
#include "forms/dll_texto.h"
#include "ledger_data/genera_auxiliar_mayores.h"
#include "platform/errors/end_program.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/data_connector.h"
#include "platform/report/destino_impresion.h"
#include "platform/report/output_services.h"
#include "platform/runtime/variant.h"
#include "platform/ui/dialog_service.h"
#include "report_form/envio_mensaje.h"
#include "report_form/frm_espera_rpts.h"
#include "report_form/frm_rt_crystal2.h"
#include "report_form/rp_trelvox.h"
#include "report_form/servicios_ventana.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using accionestest::AccionesTest;
using KorvelPrint2::DestinoImpresion;

// A failure that no routine of the request traps, as an unexpected box is.
struct FallaSinTratar
{
};

class AccionesVentana : public AccionesTest
{
protected:
    void SetUp() override
    {
        AccionesTest::SetUp();
        report_form::serviciosVentana().impresor = servicios().impresor;
        report_form::serviciosVentana().validador = &validador;
        report_form::serviciosVentana().espera = &espera;
        report_form::serviciosVentana().resumenes = &resumenes;
        report_form::serviciosVentana().constructor = [this](const ledger::PedidoMayores &pedido) {
            ++construcciones;
            if (construccionFalla) {
                ledger::ResultadoMayores fallida;
                fallida.HuboError = true;
                return fallida;
            }
            return ledger::GeneraMayores(pedido, data::loginValues().gPuesto);
        };
        DestinoImpresion::instance().Destino = 9;
    }

    // The driver's calls run `durante` inside the first call.
    void durante(std::function<void()> accion)
    {
        auto registrar = report_form::serviciosVentana().impresor;
        report_form::serviciosVentana().impresor =
            [registrar, accion](std::string &a, std::vector<std::string> &b, std::string &c, std::string &d,
                                const RT_Crystal2::Formula &e, const RT_Crystal2::Formula &f,
                                const RT_Crystal2::Formula &g, const RT_Crystal2::Formula &h,
                                const RT_Crystal2::Formula &i, std::string &j, std::string &k, std::string &l,
                                std::string &m, const rt::Variant &n, bool o, int p, std::string &q, std::string &r) {
                registrar(a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r);
                accion();
            };
    }

    void esperarUsable(Rp_Trelvox &v)
    {
        EXPECT_TRUE(v.Frame3->isEnabled());
        EXPECT_TRUE(v.TBarRep1->habilitada());
        EXPECT_FALSE(v.Ocupado);
    }

    rt::Variant propiedadControl(const char *nombre)
    {
        return frm_RT_Crystal2::instance().CrystalReport1.property(nombre);
    }

    int construcciones = 0;
    bool construccionFalla = false;
};

TEST_F(AccionesVentana, TheFiveWordsAndTheirActions)
{
    struct Caso
    {
        const char *texto;
        int llamadas;
        std::int16_t destino;
    };
    const Caso casos[] = {
        {"pantalla", 1, DestinoImpresion::CodigoPantalla()},
        {"Pantalla", 1, DestinoImpresion::CodigoPantalla()},
        {"IMPRESORA", 1, DestinoImpresion::CodigoImpresora()},
        {"Mensaje", 1, DestinoImpresion::CodigoCorreo()},
        {"COMPARTIR", 0, 9}, // the export button's name matches nothing
        {"Otra cosa", 0, 9},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        Rp_Trelvox &v = ventana(2);
        llamadas.clear();
        gEnviarPorMensaje = -1;
        DestinoImpresion::instance().Destino = 9;
        v.TBarRep1_click(c.texto);
        ASSERT_EQ(int(llamadas.size()), c.llamadas);
        EXPECT_EQ(DestinoImpresion::instance().Destino, c.destino);
        if (c.llamadas) {
            EXPECT_EQ(llamadas[0].Destino, c.destino);
        }
        esperarUsable(v);
        // Every action clears the export switch; only the export sets it again.
        EXPECT_EQ(gEnviarPorMensaje, std::string(c.texto) == "Mensaje" ? -1 : 0);
    }
}

TEST_F(AccionesVentana, MensajeExportsASavedReportIntoTheTemporaryFolder)
{
    Rp_Trelvox &v = ventana(2);
    v.TBarRep1_click("Mensaje");
    ASSERT_EQ(llamadas.size(), 1u);
    EXPECT_EQ(llamadas[0].EnviarPorMail, -1);
    EXPECT_EQ(llamadas[0].Destino, DestinoImpresion::CodigoCorreo());
    EXPECT_EQ(gEnviarPorMensaje, -1);
    EXPECT_TRUE(std::regex_match(gArchivoMensaje, std::regex(carpeta() + "/[0-2][0-9][0-5][0-9][0-5][0-9]\\.RPT")))
        << gArchivoMensaje;
    EXPECT_EQ(propiedadControl("PrintFileName").toString(), gArchivoMensaje);
    EXPECT_EQ(propiedadControl("PrintFileType").toLong(), 7);
    EXPECT_FALSE(v.EjecutandoReporte);

    // The next printer action clears the switch before its request runs.
    llamadas.clear();
    v.TBarRep1_click("Impresora");
    ASSERT_EQ(llamadas.size(), 1u);
    EXPECT_EQ(llamadas[0].EnviarPorMail, 0);
    EXPECT_EQ(gEnviarPorMensaje, 0);
}

TEST_F(AccionesVentana, ASecondClickWhileBusyIsDropped)
{
    Rp_Trelvox &v = ventana(2);
    bool frameDuranteLaCorrida = true, barraDuranteLaCorrida = true;
    durante([&] {
        frameDuranteLaCorrida = v.Frame3->isEnabled();
        barraDuranteLaCorrida = v.TBarRep1->habilitada();
        v.TBarRep1_click("Pantalla");
        v.TBarRep1_click("Mensaje");
    });
    v.TBarRep1_click("Pantalla");
    EXPECT_EQ(llamadas.size(), 1u);
    EXPECT_FALSE(frameDuranteLaCorrida);
    EXPECT_FALSE(barraDuranteLaCorrida);
    esperarUsable(v);

    // The export keeps the toolbar enabled; the guard alone refuses clicks.
    llamadas.clear();
    v.TBarRep1_click("Mensaje");
    EXPECT_EQ(llamadas.size(), 1u);
    EXPECT_TRUE(barraDuranteLaCorrida);
    EXPECT_FALSE(frameDuranteLaCorrida);
}

TEST_F(AccionesVentana, TheWindowStaysUsableAfterAStopAndAnError)
{
    Rp_Trelvox &v = ventana(2);
    validador.accion = [](int i, report_form::FotoFormulario &foto) {
        if (i == 2)
            foto.CampoInvalido = true;
    };
    v.TBarRep1_click("Pantalla");
    EXPECT_TRUE(llamadas.empty());
    EXPECT_TRUE(v.EjecutandoReporte);
    EXPECT_FALSE(v.CampoInvalido);
    esperarUsable(v);

    validador.accion = nullptr;
    durante([] { throw FallaSinTratar{}; });
    EXPECT_THROW(v.TBarRep1_click("Impresora"), FallaSinTratar);
    esperarUsable(v);

    report_form::serviciosVentana().impresor = servicios().impresor;
    llamadas.clear();
    v.TBarRep1_click("Impresora");
    EXPECT_EQ(llamadas.size(), 1u);
    esperarUsable(v);
}

TEST_F(AccionesVentana, KeysThatLeadNowhere)
{
    Rp_Trelvox &v = ventana(2);
    for (int tecla : {113, 114, 115, 117, 121, 65}) {
        SCOPED_TRACE(tecla);
        v.Form_KeyDown(tecla, 0);
    }
    EXPECT_TRUE(llamadas.empty());
    EXPECT_TRUE(dialogs->shown().empty());
    EXPECT_FALSE(v.ProgramaTerminado());
    esperarUsable(v);
}

TEST_F(AccionesVentana, EscapeClosesThroughTheUnloadUnlessTheLookupBoxIsOpen)
{
    Rp_Trelvox &v = ventana(2);
    v.show();
    v.BusquedaCodigo1->show();
    auto destino = [&]() -> QWidget * {
        QWidget *foco = QApplication::focusWidget();
        return foco && foco->window() == &v ? foco : &v;
    };
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(destino(), &esc);
    EXPECT_FALSE(v.ProgramaTerminado());

    v.BusquedaCodigo1->hide();
    QKeyEvent otra(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(destino(), &otra);
    EXPECT_TRUE(v.ProgramaTerminado());
    // The unload emptied the workstation's rows of the work table.
    EXPECT_EQ(filas("SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO = 'PC01|JUAN'"), 0);
}

TEST_F(AccionesVentana, F5WithTheLookupBoxOpenTakesItsText)
{
    Rp_Trelvox &v = ventana(2);
    v.show();
    v.BusquedaCodigo1->show();
    // The range field: its lookup is none, so the copied text stays.
    v.IndiceCampo = 13;
    v.BusquedaCodigo1->Caja().TextoIngresado = "5,5";
    v.Form_KeyDown(116, 0);
    EXPECT_EQ(v.txtfields(13).Text(), "5,5");
    EXPECT_FALSE(v.BusquedaCodigo1->isVisible());
    EXPECT_FALSE(v.Ocupado);
}

TEST_F(AccionesVentana, F5RunsTheLookupOnlyWhileConsultarIsEnabled)
{
    Rp_Trelvox &v = ventana(2);
    const int vendedor = Dll_Texto::shared().ClsID("VENDEDOR_DESDE", v.txtfields);
    const int rango = Dll_Texto::shared().ClsID("Rango", v.txtfields);
    int listas = 0;
    auto contar = [&listas](ui::ModalForm &) {
        ++listas;
        return 0;
    };
    dialogs->answerForm("frmConsulta", contar);
    v.txtfields_GotFocus(vendedor);
    v.Form_KeyDown(116, 0);
    EXPECT_EQ(listas, 1);

    // "Rango" disables the button; F5 then lists nothing, even for the seller field.
    v.txtfields_GotFocus(rango);
    v.IndiceCampo = vendedor;
    dialogs->answerForm("frmConsulta", contar);
    v.Form_KeyDown(116, 0);
    EXPECT_EQ(listas, 1);
    esperarUsable(v);
}

TEST_F(AccionesVentana, AnErrorReachingTheKeysIsShownAndTheWindowStaysUsable)
{
    Rp_Trelvox &v = ventana(2);
    v.show();
    const int vendedor = Dll_Texto::shared().ClsID("VENDEDOR_DESDE", v.txtfields);
    v.CampoQt("VENDEDOR_DESDE")->setFocus();
    v.txtfields_GotFocus(vendedor);
    dialogs->answerForm("frmConsulta", [](ui::ModalForm &) -> int { throw rt::Error(5, "Argumento no válido"); });
    dialogs->answer(vb::Ignore);
    auto destino = [&]() -> QWidget * {
        QWidget *foco = QApplication::focusWidget();
        return foco && foco->window() == &v ? foco : &v;
    };
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(destino(), &f5);
    ASSERT_FALSE(dialogs->shown().empty());
    const ui::ShownBox &caja = dialogs->shown().back();
    EXPECT_EQ(caja.kind, "MsgBox");
    EXPECT_EQ(caja.prompt, "Ha ocurrido el Siguiente Error (5) Argumento no válido");
    EXPECT_NE(caja.title.find("Form_KeyDown"), std::string::npos) << caja.title;
    EXPECT_FALSE(v.ProgramaTerminado());
    esperarUsable(v);

    // The window still answers its toolbar.
    llamadas.clear();
    v.TBarRep1_click("Pantalla");
    EXPECT_EQ(llamadas.size(), 1u);
}

TEST_F(AccionesVentana, ScreenRequestsOnTheDemoDatabase)
{
    // Balances with credit control: the workstation's rows are rebuilt and shown once.
    Rp_Trelvox &v = ventana(5);
    v.TBarRep1_click("Pantalla");
    EXPECT_EQ(construcciones, 1);
    ASSERT_EQ(llamadas.size(), 1u);
    EXPECT_EQ(llamadas[0].Destino, DestinoImpresion::CodigoPantalla());
    EXPECT_GT(filas("SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO = 'PC01|JUAN'"), 0);
    EXPECT_FALSE(v.EjecutandoReporte);
    EXPECT_EQ(espera.ocultada, 1);
    esperarUsable(v);

    // The summarised statement reads its own procedure: no builder.
    construcciones = 0;
    llamadas.clear();
    v.OptTipo[4]->setChecked(true);
    v.TBarRep1_click("Pantalla");
    EXPECT_EQ(construcciones, 0);
    EXPECT_EQ(llamadas.size(), 1u);

    // A failing build shows nothing and leaves the request marked running.
    construcciones = 0;
    llamadas.clear();
    construccionFalla = true;
    v.OptTipo[5]->setChecked(true);
    v.TBarRep1_click("Pantalla");
    EXPECT_EQ(construcciones, 1);
    EXPECT_TRUE(llamadas.empty());
    EXPECT_TRUE(v.EjecutandoReporte);
    esperarUsable(v);
}

TEST_F(AccionesVentana, DatesTheRequestFoundEmptyStayEmpty)
{
    Rp_Trelvox &v = ventana(2);
    v.Campo("FECHA_DESDE").setText("");
    v.Campo("FECHA_HASTA").setText("");
    v.TBarRep1_click("Impresora");
    ASSERT_EQ(llamadas.size(), 1u);
    EXPECT_EQ(v.Campo("FECHA_DESDE").Text(), "");
    EXPECT_EQ(v.Campo("FECHA_HASTA").Text(), "");
    EXPECT_EQ(v.FechaDesde, "01/01/1980");
    EXPECT_FALSE(v.FechaHasta.empty());
}

} // namespace

namespace {

using accionestest::AccionesConDriver;

TEST_F(AccionesConDriver, ScreenShowsOnePreviewAndMensajeLeavesASavedReport)
{
    Rp_Trelvox &v = ventana(5);
    v.TBarRep1_click("Pantalla");
    EXPECT_EQ(vistas, 1);
    EXPECT_TRUE(dialogs->shown().empty());
    EXPECT_FALSE(v.EjecutandoReporte);
    EXPECT_FALSE(FrmEsperaRpts::existe());

    v.TBarRep1_click("Mensaje");
    EXPECT_EQ(vistas, 1);
    ASSERT_TRUE(fs::is_regular_file(gArchivoMensaje)) << gArchivoMensaje;
    std::ifstream archivo(gArchivoMensaje);
    std::stringstream bytes;
    bytes << archivo.rdbuf();
    EXPECT_NE(bytes.str().find("\"trelvox-saved-report\""), std::string::npos);
    EXPECT_NE(bytes.str().find("RP_CtaCteSaldos01"), std::string::npos);
}

} // namespace

namespace {

using accionestest::AccionesConDriver;

// The preview, noting whether a notice still stood over the screen when it opened.
class VistaConAviso : public report::PreviewService
{
public:
    VistaConAviso(const ui::RecordingNoticeDisplay &aviso, std::vector<bool> &abierto)
        : aviso_(aviso), abierto_(abierto)
    {
    }
    void show(const report::RenderedDocument &, const report::PreviewOptions &) override
    {
        abierto_.push_back(aviso_.isOpen());
    }

private:
    const ui::RecordingNoticeDisplay &aviso_;
    std::vector<bool> &abierto_;
};

TEST_F(AccionesConDriver, TheReportsOwnRunShowsItsStagesOnTheNoticeAndClosesItBeforeThePreview)
{
    std::vector<bool> abiertoAlMostrar;
    auto anterior = report::setPreviewService(std::make_unique<VistaConAviso>(*notice_, abiertoAlMostrar));
    // The ledger-based statement: no work-table builder, so every notice is the request's own.
    Rp_Trelvox &v = ventana(0);
    v.TBarRep1_click("Pantalla");
    report::setPreviewService(std::move(anterior));

    ASSERT_EQ(abiertoAlMostrar, std::vector<bool>{false});
    std::vector<std::string> visto;
    for (const auto &c : notice_->calls()) {
        if (c.what == "CartelInicio")
            visto.push_back("inicio " + c.args.at(0));
        else if (c.what == "CartelMostrar" && (visto.empty() || visto.back() != c.args.at(1)))
            visto.push_back(c.args.at(1));
        else if (c.what == "CartelCerrar")
            visto.push_back("cerrar");
    }
    ASSERT_GE(visto.size(), 4u) << ::testing::PrintToString(visto);
    EXPECT_EQ(visto.front(), "inicio Generando Reporte");
    EXPECT_EQ(visto[1], "Preparando el reporte");
    EXPECT_EQ(visto.back(), "cerrar");
    // The run's stages, in their order.
    const auto en = [&](const char *texto) { return std::find(visto.begin(), visto.end(), texto); };
    EXPECT_LT(en("Leyendo registros"), en("0 % Completado")) << ::testing::PrintToString(visto);
    EXPECT_NE(en("0 % Completado"), visto.end()) << ::testing::PrintToString(visto);
    EXPECT_FALSE(notice_->isOpen());
    EXPECT_FALSE(v.EjecutandoReporte);
}

} // namespace
