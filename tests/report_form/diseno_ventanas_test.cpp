// Every window of the program as an operator sees it on the fonts the
// machine has: no caption wider than its control, no two controls over one
// another, every status-bar panel's text inside its panel.
#include "ventana_fixture.h"

#include "data/qt/frm_reconectar_qt.h"
#include "forms/frm_acceso.h"
#include "forms/frm_msg_box.h"
#include "forms/lbf_ctrl_display.h"
#include "forms/servicios_formulario.h"
#include "layout_check.h"
#include "platform/report/qt/preview_window.h"
#include "report_form/frm_espera_rpts.h"
#include "report_form/frm_resumido_por_vta_cpra.h"
#include "report_form/frm_rp_vta_cfg_dias.h"
#include "output_fixture.h"
#include "startup/dll_consulta.h"
#include "startup/dll_consulta_qt.h"
#include "platform/ui/form_styler.h"
#include "platform/ui/notice_display.h"
#include "platform/ui/qt/fuentes_qt.h"
#include "report_form/rp_trelvox.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>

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
