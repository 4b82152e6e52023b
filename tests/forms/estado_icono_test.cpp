// The start-up status text and the form icon.
#include "entorno_formularios.h"

#include "forms/estado_inicio.h"
#include "forms/icono_formulario.h"
#include "forms/imagenes.h"

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QTimer>

using namespace ModGlobal;

namespace {

// These tests change the current folder and the application icon for the whole process, so the
// fixture records both and restores them before the base TearDown.
class EstadoIconoTest : public EntornoFormularios
{
protected:
    void SetUp() override
    {
        EntornoFormularios::SetUp();
        carpetaAnterior_ = QDir::currentPath();
        iconoAnterior_ = QApplication::windowIcon();
    }
    void TearDown() override
    {
        QDir::setCurrent(carpetaAnterior_);
        QApplication::setWindowIcon(iconoAnterior_);
        EntornoFormularios::TearDown();
    }
    QString carpetaAnterior_;
    QIcon iconoAnterior_;
};

TEST_F(EstadoIconoTest, TheStatusTextReachesTheSplashAndTheMainFrame)
{
    // The function finds windows by object name, so the splash, the main frame and an unrelated
    // window are built here only as named widgets.
    QWidget splash;
    splash.setObjectName("FrmSplash");
    auto *version = control<QLabel>(splash, "LBLVERSION", "1.0");
    // The hidden version label shows that the status text also makes it visible.
    version->hide();
    QWidget mdi;
    mdi.setObjectName("frmMDI");
    auto *estado = control<QLabel>(mdi, "LblDescBotonera", "");
    QWidget otro;
    otro.setObjectName("Rp_Trelvox");
    otro.setWindowTitle("Informes");

    // Blank text is shown as "...".
    MostrarEstadoInicio("   ", false);

    EXPECT_EQ(splash.windowTitle(), "TALVEX GESTION - ...");
    EXPECT_EQ(version->text(), "...");
    EXPECT_FALSE(version->isHidden());
    EXPECT_EQ(estado->text(), "...");
    EXPECT_EQ(otro.windowTitle(), "Informes");

    // Surrounding spaces are trimmed: " Conectando " is shown as "Conectando".
    MostrarEstadoInicio(" Conectando ", false);
    EXPECT_EQ(splash.windowTitle(), "TALVEX GESTION - Conectando");
    EXPECT_EQ(estado->text(), "Conectando");
}

TEST_F(EstadoIconoTest, ASplashWithoutVersionLabelOnlyGetsItsCaption)
{
    QWidget splash;
    // Lower case here, and "frmMDI" above, show that the names are matched regardless of case.
    splash.setObjectName("frmsplash");
    MostrarEstadoInicio("Cargando", false);
    EXPECT_EQ(splash.windowTitle(), "TALVEX GESTION - Cargando");
}

TEST_F(EstadoIconoTest, TheSwitchDecidesWhetherPendingEventsRun)
{
    bool corrio = false;
    // A zero-delay timer fires only when events are served, so corrio tells whether the call
    // processed events.
    QTimer::singleShot(0, [&] { corrio = true; });
    MostrarEstadoInicio("x", false);
    EXPECT_FALSE(corrio);
    MostrarEstadoInicio("x", true);
    EXPECT_TRUE(corrio);
}

TEST_F(EstadoIconoTest, AFormWithoutIconLoadsKorvelIcoFromTheCurrentFolder)
{
    // With no application icon, a widget without its own icon reports a null icon.
    QApplication::setWindowIcon(QIcon());
    QImage dibujo(16, 16, QImage::Format_ARGB32);
    dibujo.fill(Qt::red);
    // The icon is saved in the program folder, and that folder is made current so the lookup in
    // the current folder finds KORVEL.ICO.
    ASSERT_TRUE(dibujo.save(QString::fromStdString(carpeta() + "/KORVEL.ICO"), "ICO"));
    QDir::setCurrent(QString::fromStdString(carpeta()));

    QWidget sinIcono;
    sinIcono.setObjectName("FrmEnviar");
    ASSERT_TRUE(sinIcono.windowIcon().isNull());
    AsignarIconoFormulario(sinIcono);
    EXPECT_FALSE(sinIcono.windowIcon().isNull());

    QWidget conIcono;
    conIcono.setObjectName("FrmEnviar");
    const QIcon propio = forms::IconoPrograma();
    conIcono.setWindowIcon(propio);
    AsignarIconoFormulario(conIcono);
    // Equal cache keys show the form's own icon was kept rather than replaced by the file.
    EXPECT_EQ(conIcono.windowIcon().cacheKey(), propio.cacheKey());
}

TEST_F(EstadoIconoTest, FormsKeepTheApplicationIcon)
{
    // An unnamed form ends up showing the application icon unchanged.
    QApplication::setWindowIcon(forms::IconoPrograma());
    ASSERT_FALSE(QApplication::windowIcon().isNull());
    QWidget form;
    AsignarIconoFormulario(form);
    EXPECT_EQ(form.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
}

TEST_F(EstadoIconoTest, BarsWithoutStyleBarAreLeftAloneAndTheMainFrameStopsEarly)
{
    QWidget form;
    form.setObjectName("FrmEnviar");
    // This bar has no StyleBar property, and the call must not add one.
    auto *barra = control<QWidget>(form, "UtilKorvel1");
    bool corrio = false;
    QTimer::singleShot(0, [&] { corrio = true; });
    AsignarIconoFormulario(form);
    EXPECT_FALSE(barra->property("StyleBar").isValid());
    // For an ordinary form the call serves pending events.
    EXPECT_TRUE(corrio);

    QWidget mdi;
    mdi.setObjectName("FRMMdi");
    corrio = false;
    QTimer::singleShot(0, [&] { corrio = true; });
    AsignarIconoFormulario(mdi);
    // For the main frame the call returns before events are served.
    EXPECT_FALSE(corrio);
    // Fires the pending timer here while corrio still exists, instead of in some later test.
    QCoreApplication::processEvents();
}

} // namespace
