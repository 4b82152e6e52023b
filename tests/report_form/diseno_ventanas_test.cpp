// Every window of the program as an operator sees it on the fonts the
// machine has: no caption wider than its control, no two controls over one
// another, every status-bar panel's text inside its panel.
#include "ventana_fixture.h"

#include "controls/bars/barra_widget.h"
#include "data/qt/frm_reconectar_qt.h"
#include "forms/frm_acceso.h"
#include "forms/frm_msg_box.h"
#include "forms/lbf_ctrl_display.h"
#include "forms/servicios_formulario.h"
#include "layout_check.h"
#include "lookup_lists/dll_consulta.h"
#include "lookup_lists/dll_consulta_qt.h"
#include "output_fixture.h"
#include "platform/report/qt/preview_window.h"
#include "platform/ui/form_styler.h"
#include "platform/ui/notice_display.h"
#include "platform/ui/qt/fuentes_qt.h"
#include "report_form/frm_espera_rpts.h"
#include "report_form/frm_resumido_por_vta_cpra.h"
#include "report_form/frm_rp_vta_cfg_dias.h"
#include "report_form/rp_trelvox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>
#include <QToolTip>

namespace ventanatest {
namespace {

class Diseno : public VentanaTest
{
protected:
    void SetUp() override
    {
        VentanaTest::SetUp();
        ui::installFontSubstitutions();
        forms::InstalarServiciosFormulario();
    }
    void TearDown() override
    {
        ui::setFormStyler(nullptr);
        ui::setNoticeDisplay(nullptr);
        VentanaTest::TearDown();
    }

    // Shows the window and, when TRELVOX_CAPTURAS names a folder, leaves a
    // picture of it there.
    static void mostrar(QWidget &w, const QString &nombre)
    {
        w.show();
        const QString carpeta = qEnvironmentVariable("TRELVOX_CAPTURAS");
        if (!carpeta.isEmpty())
            w.grab().save(QDir(carpeta).filePath(nombre + ".png"));
    }

    static void revisar(QWidget &w, const QString &nombre, const testsupport::LayoutRules &reglas = {})
    {
        mostrar(w, nombre);
        const QStringList problemas = testsupport::layoutProblems(w, reglas);
        EXPECT_TRUE(problemas.isEmpty()) << nombre.toStdString() << ":\n" << problemas.join('\n').toStdString();
    }
};

} // namespace

TEST_F(Diseno, MainWindowInBothModes)
{
    monedas();
    unidades();
    config("UsaMultilesMonedas", "si");
    for (const char *modo : {"V", "C"}) {
        Rp_Trelvox &v = cargar(modo);
        mostrar(v, QStringLiteral("principal-") + modo);
        // The template frame lies in the toolbar's band, and the business
        // units in front of the right part of the kinds' frame, by design.
        testsupport::LayoutRules reglas;
        reglas.allowedOverlaps = {{"TBarRep1", "FrmPlantilla"}, {"Frame3", "frmUNeg"}};
        const QStringList problemas = testsupport::layoutProblems(v, reglas);
        EXPECT_TRUE(problemas.isEmpty()) << modo << ":\n" << problemas.join('\n').toStdString();
    }
}

TEST_F(Diseno, LoginWindow)
{
    frmAcceso f;
    revisar(f, QStringLiteral("acceso"));
}

TEST_F(Diseno, RequestWindows)
{
    FrmResumidoPorVtaCpra resumen;
    resumen.Form_Load();
    revisar(resumen, QStringLiteral("resumido"));

    frmRP_VTA_CFG_dias dias;
    dias.Form_Load();
    revisar(dias, QStringLiteral("dias-vencimiento"));

    // The animation fills the window; the minimise box sits in its corner.
    testsupport::LayoutRules esquina;
    esquina.allowedOverlaps = {{"FSS_Status1", "Frame1"}};
    FrmEsperaRpts &espera = FrmEsperaRpts::instance();
    revisar(espera, QStringLiteral("espera"), esquina);
    FrmEsperaRpts::liberar();
}

TEST_F(Diseno, NoticeAndMessageWindows)
{
    Lbf_CtrlDisplay cartel;
    revisar(cartel, QStringLiteral("cartel"));

    FrmMsgBox caja;
    revisar(caja, QStringLiteral("mensaje"));

    data::QtFrmReconectar reconectar;
    reconectar.setLblMensaje("Se perdio la conexion con el servidor. Reintentando (2 de 5)...");
    revisar(reconectar, QStringLiteral("reconectar"));
}

TEST_F(Diseno, PreviewWindow)
{
    report::PreviewWindow vista(report::test::smallDocument());
    revisar(vista, QStringLiteral("vista-previa"));
}

TEST_F(Diseno, LookupWindow)
{
    InstalarPantallaConsultaQt();
    VentanaConsulta datos;
    datos.Columnas = {"Codigo", "Descripcion"};
    datos.Filas = {{rt::Variant("1101"), rt::Variant("Caja en pesos")}, {rt::Variant("1102"), rt::Variant("Banco")}};
    bool revisada = false;
    QTimer::singleShot(0, [&] {
        QWidget *ventana = QApplication::activeModalWidget();
        ASSERT_NE(ventana, nullptr);
        revisar(*ventana, QStringLiteral("consulta"));
        revisada = true;
        ventana->close();
    });
    datos.execModal();
    EXPECT_TRUE(revisada);
    setPantallaConsulta({});
}

} // namespace ventanatest

namespace ventanatest {

// The keyboard route of the main window: the filter fields in their designed
// tab order from the first stop, the range field right after its check box,
// the account's branch box last.
TEST_F(Diseno, TabFollowsTheDesignedOrderOfTheFilterFields)
{
    usuario("SI"); // the date fields open
    Rp_Trelvox &v = cargar("V");
    v.show();
    ASSERT_NE(v.focusWidget(), nullptr);
    EXPECT_EQ(v.focusWidget(), v.CampoQt("CUENTA_DESDE"));

    std::vector<QWidget *> ruta;
    QWidget *actual = v.focusWidget();
    do {
        if ((actual->focusPolicy() & Qt::TabFocus) && actual->isVisibleTo(&v) && actual->isEnabled())
            ruta.push_back(actual);
        actual = actual->nextInFocusChain();
    } while (actual != v.focusWidget());
    auto posicion = [&](QWidget *w) { return std::find(ruta.begin(), ruta.end(), w) - ruta.begin(); };

    const char *orden[] = {"CUENTA_DESDE",   "CUENTA_HASTA",  "FECHA_DESDE",   "FECHA_HASTA", "VENDEDOR_DESDE",
                           "VENDEDOR_HASTA", "CpraVta_DESDE", "CpraVta_HASTA", "Pcia_DESDE",  "Pcia_HASTA",
                           "zona_DESDE",     "zona_HASTA",    "PERIODO"};
    for (std::size_t i = 0; i < std::size(orden); ++i)
        EXPECT_EQ(posicion(v.CampoQt(orden[i])), static_cast<long>(i)) << orden[i];
    EXPECT_EQ(posicion(v.CampoQt("Rango")), posicion(v.ChkSaldoCero) + 1);
    EXPECT_EQ(posicion(v.CampoQt("SucursalCuenta")), static_cast<long>(ruta.size()) - 1);
}

// The toolbar's tooltips name the key that presses each button, while one does.
TEST_F(Diseno, ToolbarTooltipsNameTheirKeys)
{
    Rp_Trelvox &v = cargar("V");
    v.show();
    bars::TBarRep &barra = *v.TBarRep1;
    struct Caso
    {
        const char *item;
        bool consultaHabilitada;
        const char *tecla;
    };
    const Caso casos[] = {
        {"CERRAR", false, "Esc"},  {"PANTALLA", false, ""},  {"IMPRESORA", false, ""},
        {"COMPARTIR", false, ""},  {"CONSULTAR", false, ""}, // disabled: F5 presses nothing
        {"CONSULTAR", true, "F5"},
    };
    for (const Caso &c : casos) {
        barra.SetPropiedadBoton("ConsultaEnabled", rt::Variant(c.consultaHabilitada));
        const int slot = barra.BuscarItem(c.item);
        ASSERT_GE(slot, 0) << c.item;
        EXPECT_EQ(barra.TeclaDelItem(slot), c.tecla) << c.item;
    }

    // On the screen: the tooltip over "Cerrar".
    const int cerrar = barra.BuscarItem("CERRAR");
    QPoint punto(-1, -1);
    for (int x = 0; x < barra.width() && punto.x() < 0; x += 2)
        for (int y = 0; y < barra.height(); y += 2)
            if (barra.elementoEn(QPoint(x, y)) == cerrar) {
                punto = QPoint(x, y);
                break;
            }
    ASSERT_GE(punto.x(), 0);
    QHelpEvent ayuda(QEvent::ToolTip, punto, barra.mapToGlobal(punto));
    QApplication::sendEvent(&barra, &ayuda);
    EXPECT_TRUE(QToolTip::text().endsWith(QStringLiteral(" (Esc)"))) << QToolTip::text().toStdString();
}

} // namespace ventanatest
