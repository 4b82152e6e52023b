// The notice window and the notice that the lower subsystems' tests use in its place.
#include "entorno_formularios.h"

#include "forms/controles.h"
#include "forms/dll_display.h"
#include "forms/lbf_ctrl_display.h"

#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Counts the top-level widgets named "Lbf_CtrlDisplay", so a test can see whether a notice window
// was made twice or left behind after closing.
int ventanasDeAviso()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "Lbf_CtrlDisplay")
            ++n;
    return n;
}

// Reads label i (0 to 2) of the notice window. The window must exist, because ventana() is
// dereferenced without a check.
QString linea(Dll_Display &aviso, int i)
{
    return aviso.ventana()->LblCtrol[static_cast<std::size_t>(i)]->text();
}

class DllDisplayTest : public EntornoFormularios
{
protected:
    // Closes the notice before the shared environment is torn down, so that no notice window
    // survives into the next test.
    void TearDown() override
    {
        aviso.CartelCerrar();
        EntornoFormularios::TearDown();
    }
    Dll_Display aviso;
};

TEST_F(DllDisplayTest, StartShowsOneFramelessTranslucentWindowWithoutCancel)
{
    aviso.CartelInicio("Conectando Base de Datos", false);

    Lbf_CtrlDisplay *v = aviso.ventana();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(ventanasDeAviso(), 1);
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(v->windowFlags().testFlag(Qt::FramelessWindowHint));
    // An opacity of 200 out of 255 is about 0.784. The tolerance allows for the platform storing
    // it with less precision.
    EXPECT_NEAR(v->windowOpacity(), 200 / 255.0, 0.005);
    EXPECT_EQ(v->windowTitle(), "Conectando Base de Datos");
    EXPECT_TRUE(v->CmdDisplayCancelar->isHidden());
    EXPECT_EQ(v->CmdDisplayCancelar->text(), "&Cancelar");
    EXPECT_EQ(v->Timer1->interval(), 100);
    EXPECT_TRUE(v->Timer1->isActive());
    // The first of the twelve animation pictures is already shown right after the start, before
    // any timer tick.
    EXPECT_EQ(v->cuadroMostrado(), 1);
    // The window was styled in its load like every form.
    EXPECT_TRUE(v->property("BackColor").isValid());
    for (QLabel *l : v->LblCtrol) {
        EXPECT_TRUE(l->font().bold());
        EXPECT_TRUE(l->alignment().testFlag(Qt::AlignHCenter));
        EXPECT_TRUE(l->text().isEmpty());
    }
}

TEST_F(DllDisplayTest, LinesNotGivenKeepTheirTextAndNullEmptiesALine)
{
    bool cancelado = true;
    aviso.CartelInicio("Generando Reporte de Saldos", false);
    // cancelado starts as true, to show that CartelMostrar writes false into it rather than
    // leaving it as it was.
    aviso.CartelMostrar(cancelado, "Generando Reporte", "5 % Completado", "Por Favor Espere....");
    EXPECT_FALSE(cancelado);
    // std::nullopt leaves a line as it is, while rt::Variant::null() (next call) empties it. A
    // number such as 42 is shown as its text.
    aviso.CartelMostrar(cancelado, std::nullopt, "10 % Completado");
    EXPECT_EQ(linea(aviso, 0), "Generando Reporte");
    EXPECT_EQ(linea(aviso, 1), "10 % Completado");
    EXPECT_EQ(linea(aviso, 2), "Por Favor Espere....");
    aviso.CartelMostrar(cancelado, rt::Variant::null(), std::nullopt, 42);
    EXPECT_EQ(linea(aviso, 0), "");
    EXPECT_EQ(linea(aviso, 1), "10 % Completado");
    EXPECT_EQ(linea(aviso, 2), "42");
}

TEST_F(DllDisplayTest, ACancelClickHoldsUntilTheNoticeCloses)
{
    bool cancelado = false;
    aviso.CartelInicio("Procesando", true);
    EXPECT_FALSE(aviso.ventana()->CmdDisplayCancelar->isHidden());
    // The click arrives while CartelMostrar serves the window's events: the
    // call that serves it has already read the request, the next one sees it.
    QPushButton *boton = aviso.ventana()->CmdDisplayCancelar;
    const QPointF punto(5, 5);
    // The events are posted, not sent, so they wait in the queue until CartelMostrar serves the
    // window's events.
    QCoreApplication::postEvent(boton, new QMouseEvent(QEvent::MouseButtonPress, punto, boton->mapToGlobal(punto),
                                                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(boton, new QMouseEvent(QEvent::MouseButtonRelease, punto, boton->mapToGlobal(punto),
                                                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    aviso.CartelMostrar(cancelado, "Paso 1");
    // The call that served the click still returns false, but the button already reads "Abortado".
    // Every later call returns true.
    EXPECT_FALSE(cancelado);
    EXPECT_EQ(boton->text(), "Abortado");
    for (int i = 0; i < 3; ++i) {
        aviso.CartelMostrar(cancelado, "Paso");
        EXPECT_TRUE(cancelado);
    }
    // Starting again on the open notice keeps the request.
    aviso.CartelInicio("Procesando", true);
    aviso.CartelMostrar(cancelado);
    EXPECT_TRUE(cancelado);

    // Closing discards the window. A fresh start then builds a new one with no cancel request
    // pending.
    aviso.CartelCerrar();
    EXPECT_EQ(aviso.ventana(), nullptr);
    EXPECT_EQ(ventanasDeAviso(), 0);
    aviso.CartelInicio("Procesando", true);
    aviso.CartelMostrar(cancelado);
    EXPECT_FALSE(cancelado);
}

// The operator's keys reach "Cancelar" as the notice opens: Space and Enter
// press it like a click. A dialog-type window, so that a window manager keeps
// it above the window it opened over.
TEST_F(DllDisplayTest, CancelHasTheFocusAndTakesSpaceAndEnter)
{
    // Each key gets its own notice, opened and closed within the loop, so a press left over from
    // one key cannot carry into the next.
    for (const Qt::Key tecla : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(QKeySequence(tecla).toString().toStdString());
        bool cancelado = false;
        aviso.CartelInicio("Envío de correo", true);
        Lbf_CtrlDisplay *v = aviso.ventana();
        EXPECT_EQ(v->windowType(), Qt::Dialog);
        EXPECT_EQ(v->focusWidget(), v->CmdDisplayCancelar);
        // The key goes straight to the button. The next CartelMostrar must then report it as a
        // cancel.
        QTest::keyClick(v->CmdDisplayCancelar, tecla);
        aviso.CartelMostrar(cancelado);
        EXPECT_TRUE(cancelado);
        aviso.CartelCerrar();
    }
}

TEST_F(DllDisplayTest, SecondStartKeepsTheWindowAndTakesTheNewTitle)
{
    bool cancelado = false;
    aviso.CartelInicio("Primero", true);
    Lbf_CtrlDisplay *primera = aviso.ventana();
    aviso.CartelMostrar(cancelado, "uno");
    // The second start reuses the window, so the line "uno" stays. Its false argument hides
    // Cancelar.
    aviso.CartelInicio("Segundo", false);
    EXPECT_EQ(aviso.ventana(), primera);
    EXPECT_EQ(ventanasDeAviso(), 1);
    EXPECT_EQ(primera->windowTitle(), "Segundo");
    EXPECT_TRUE(primera->CmdDisplayCancelar->isHidden());
    EXPECT_EQ(linea(aviso, 0), "uno");
}

TEST_F(DllDisplayTest, ShowingBeforeStartFillsAHiddenWindow)
{
    bool cancelado = true;
    // Showing before any start builds the window hidden and fills its lines. The later start shows
    // it without clearing them.
    aviso.CartelMostrar(cancelado, "Antes");
    ASSERT_NE(aviso.ventana(), nullptr);
    EXPECT_FALSE(aviso.ventana()->isVisible());
    EXPECT_EQ(linea(aviso, 0), "Antes");
    EXPECT_FALSE(cancelado);
    aviso.CartelInicio("Ahora", false);
    EXPECT_TRUE(aviso.ventana()->isVisible());
    EXPECT_EQ(linea(aviso, 0), "Antes");
}

TEST_F(DllDisplayTest, CloseWithoutAnOpenNoticeLeavesNoWindow)
{
    aviso.CartelCerrar();
    EXPECT_EQ(aviso.ventana(), nullptr);
    EXPECT_EQ(ventanasDeAviso(), 0);
}

TEST_F(DllDisplayTest, AlwaysOnTopKeepsPlaceSizeAndVisibility)
{
    aviso.CartelInicio("Asientos", true);
    Lbf_CtrlDisplay *v = aviso.ventana();
    const QRect antes = v->geometry();
    const double opacidad = v->windowOpacity();
    // In Qt, changing window flags hides a widget and may move it, so the test checks that it is
    // visible again with the same geometry and opacity.
    aviso.Siempre_Visible(true);
    EXPECT_TRUE(v->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(v->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->geometry(), antes);
    EXPECT_DOUBLE_EQ(v->windowOpacity(), opacidad);
    aviso.Siempre_Visible(false);
    EXPECT_FALSE(v->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->geometry(), antes);
}

TEST_F(DllDisplayTest, TheAnimationCyclesThroughTwelvePictures)
{
    aviso.CartelInicio("x", false);
    Lbf_CtrlDisplay *v = aviso.ventana();
    ASSERT_EQ(v->ImageList1.size(), 12u);
    for (const QPixmap &cuadro : v->ImageList1)
        EXPECT_EQ(cuadro.size(), QSize(38, 38));
    std::vector<int> vistos;
    // Fourteen ticks: the first shows picture 1, the twelfth picture 12, and the thirteenth wraps
    // back to 1.
    for (int i = 0; i < 14; ++i) {
        v->Timer1_Timer();
        vistos.push_back(v->cuadroMostrado());
    }
    EXPECT_EQ(vistos, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2}));
}

// The recording notice stands in for the window in other subsystems' tests:
// both must keep the same lines and cancel state through the same script.
TEST_F(DllDisplayTest, TheRecordingNoticeBehavesLikeTheWindow)
{
    struct Estado
    {
        std::vector<std::string> lineas;
        bool cancelado;
        bool operator==(const Estado &) const = default;
    };
    using Lector = std::function<std::vector<std::string>()>;
    // Runs the same steps against any NoticeDisplay and records the three lines and the cancel
    // result after each CartelMostrar. clic stands for the operator pressing Cancelar.
    auto guion = [](ui::NoticeDisplay &n, const std::function<void()> &clic, const Lector &lineas) {
        std::vector<Estado> estados;
        auto mostrar = [&](const ui::NoticeLine &a, const ui::NoticeLine &b, const ui::NoticeLine &c) {
            bool cancelado = false;
            n.CartelMostrar(cancelado, a, b, c);
            estados.push_back({lineas(), cancelado});
        };
        // Shown before any start: the text is kept and later starts do not clear it.
        mostrar("antes", std::nullopt, std::nullopt);
        n.CartelInicio("Uno", true);
        mostrar(std::nullopt, "dos", rt::Variant(3.5));
        // The cancel pressed here is reported by the next show and by the one after the repeated
        // start, as the expected states show.
        clic();
        mostrar(rt::Variant::null(), std::nullopt, std::nullopt);
        n.CartelInicio("Otra vez", true);
        mostrar(std::nullopt, std::nullopt, std::nullopt);
        n.CartelCerrar();
        // After the close, the new notice has no Cancelar, and the expected final state is not
        // cancelled for both implementations.
        n.CartelInicio("Nuevo", false);
        clic();
        mostrar("fin", std::nullopt, std::nullopt);
        return estados;
    };

    ui::RecordingNoticeDisplay grabado;
    const auto estadosGrabados = guion(
        grabado, [&] { grabado.pressCancel(); },
        [&] {
            return std::vector<std::string>{grabado.line(0), grabado.line(1), grabado.line(2)};
        });
    const auto estadosVentana = guion(
        aviso,
        [&] {
            // Clicks only while the button is visible, since an operator cannot press a hidden
            // one.
            if (!aviso.ventana()->CmdDisplayCancelar->isHidden())
                aviso.ventana()->CmdDisplayCancelar->click();
        },
        [&] {
            return std::vector<std::string>{linea(aviso, 0).toStdString(), linea(aviso, 1).toStdString(),
                                            linea(aviso, 2).toStdString()};
        });

    // The text of 3.5 is taken from rt::Variant itself, so the expectation does not depend on how
    // that number is formatted.
    const std::string tresYMedio = rt::Variant(3.5).toString();
    // There are five states, one for each mostrar. The last one has empty second and third lines,
    // because closing discarded the earlier lines.
    const std::vector<Estado> esperado = {
        {{"antes", "", ""}, false},      {{"antes", "dos", tresYMedio}, false},
        {{"", "dos", tresYMedio}, true}, {{"", "dos", tresYMedio}, true},
        {{"fin", "", ""}, false},
    };
    EXPECT_EQ(estadosGrabados, esperado);
    EXPECT_EQ(estadosVentana, esperado);
}

} // namespace
