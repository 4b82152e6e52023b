// Every window of the program as an operator sees it on the fonts the
// machine has: no caption wider than its control, no two controls over one
// another, every status-bar panel's text inside its panel.
#include "ventana_fixture.h"

#include "forms/servicios_formulario.h"
#include "layout_check.h"
#include "platform/ui/form_styler.h"
#include "platform/ui/notice_display.h"
#include "platform/ui/qt/fuentes_qt.h"
#include "report_form/rp_trelvox.h"

#include <QDir>
#include <QPixmap>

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

} // namespace ventanatest
