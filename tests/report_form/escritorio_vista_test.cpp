// The report's preview on a real desktop (an X server of its own with
// openbox, at a scale of 1.5): the operator chooses a kind with the mouse,
// presses "Pantalla" on the toolbar, reads the preview above the main window
// and leaves it with Esc; the kind he was on has the focus again, so Down and
// Up move among the kinds at once, without a click. And a kind chosen with
// Down has the focus after its own preview, so that Down walks on from it.
#include "acciones_fixture.h"
#include "waiting.h"

#include "controls/bars/barra_widget.h"
#include "platform/report/qt/preview_service.h"
#include "report_form/rp_trelvox.h"
#include "report_form/tabla_tipos_reporte.h"

#include "forms/en_el_escritorio.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using testsupport::DesktopScript;
using testsupport::RealDesktop;

// The middle of the bar's "Pantalla" button, in the bar's own pixels; (-1, -1) without it.
QPoint pantallaEnLaBarra(bars::TBarRep &barra)
{
    const int pantalla = barra.BuscarItem("PANTALLA");
    if (pantalla < 0)
        return {-1, -1};
    const bars::Elemento &boton = barra.elemento(bars::Arreglo::PicItem, pantalla);
    const double t = barra.twipsPorPixel();
    return {static_cast<int>((boton.left + boton.width / 2) / t), static_cast<int>((boton.top + boton.height / 2) / t)};
}

// The report kind with the focus, if one has it.
QRadioButton *tipoConFoco(const Rp_Trelvox &v)
{
    auto *foco = qobject_cast<QRadioButton *>(QApplication::focusWidget());
    return std::find(v.OptTipo.begin(), v.OptTipo.end(), foco) != v.OptTipo.end() ? foco : nullptr;
}

class VistaEnElEscritorio : public formstest::EnElEscritorio<accionestest::AccionesConDriver>
{
protected:
    void SetUp() override
    {
        EnElEscritorio::SetUp();
        if (listo())
            vista_ = report::setPreviewService(std::make_unique<report::QtPreviewService>());
    }
    void alTerminar() override
    {
        report::setPreviewService(std::move(vista_));
        ventana_.reset();
    }

    std::unique_ptr<report::PreviewService> vista_;
};

TEST_F(VistaEnElEscritorio, AfterThePreviewTheKindHasTheFocusAgainAndDownAndUpMoveAmongTheKinds)
{
    Rp_Trelvox &v = ventana(5);
    QRadioButton *elegido = v.OptTipo[5];
    v.show();
    bars::TBarRep &barra = *v.TBarRep1;
    const QPoint enLaBarra = pantallaEnLaBarra(barra);
    ASSERT_GE(enLaBarra.x(), 0);
    const auto tipoConElFoco = [&] { return tipoConFoco(v); };
    QRadioButton *siguiente = nullptr;

    DesktopScript guion(std::chrono::seconds(60));
    guion.thenActive("the main window", v);
    guion.then(
        "the kind on the screen", [] { return true; }, [&] { RealDesktop::click(*elegido); });
    guion.then(
        "the kind chosen with the mouse, with the focus", [&] { return elegido->hasFocus(); },
        [&] { RealDesktop::click(barra, enLaBarra); });
    guion.then(
        "the preview, active",
        [&] {
            QWidget *vista = QApplication::activeModalWidget();
            return vista && vista->objectName() == "VistaPrevia" && RealDesktop::active(vista);
        },
        [&] {
            QWidget &vista = *QApplication::activeModalWidget();
            EXPECT_EQ(RealDesktop::transientFor(RealDesktop::id(vista)), RealDesktop::id(v));
            EXPECT_GT(RealDesktop::level(RealDesktop::id(vista)), RealDesktop::level(RealDesktop::id(v)));
            RealDesktop::key("Escape");
        });
    guion.then(
        "the main window active again, the kind with the focus",
        [&] { return !QApplication::activeModalWidget() && RealDesktop::active(&v) && elegido->hasFocus(); },
        [] { RealDesktop::key("Down"); });
    guion.then(
        "Down: another kind chosen, with the focus",
        [&] {
            QRadioButton *tipo = tipoConElFoco();
            return tipo && tipo != elegido && tipo->isChecked();
        },
        [&] {
            siguiente = tipoConElFoco();
            RealDesktop::key("Up");
        });
    guion.then(
        "Up: the kind again", [&] { return elegido->hasFocus() && elegido->isChecked(); }, [] {});
    guion.start();
    guion.waitToEnd();

    EXPECT_TRUE(guion.failures().empty()) << guion.failures().front();
    EXPECT_EQ(vistas, 0) << "the preview counted by the test's own service instead of the program's";
    ASSERT_NE(siguiente, nullptr);
    EXPECT_FALSE(siguiente->isChecked());
}

// Down, "Pantalla", Esc, over and over: each preview shows the kind the
// arrow chose, and after it that kind has the focus, so the next Down moves on.
TEST_F(VistaEnElEscritorio, KindsWalkedByDownOverSeveralPreviewsEachShowTheKindTheArrowChose)
{
    Rp_Trelvox &v = ventana(0);
    v.show();
    bars::TBarRep &barra = *v.TBarRep1;
    const QPoint enLaBarra = pantallaEnLaBarra(barra);
    ASSERT_GE(enLaBarra.x(), 0);
    const auto tipoConElFoco = [&] { return tipoConFoco(v); };
    const std::size_t vueltas = 4;
    // The kind the last Down left from, and the one it chose.
    QRadioButton *anterior = v.OptTipo[0];
    QRadioButton *elegido = nullptr;
    std::vector<QRadioButton *> elegidos;
    std::vector<std::string> vistos;
    std::vector<std::string> preguntas;
    QPointer<QMessageBox> respondida;

    DesktopScript guion(std::chrono::seconds(60));
    guion.thenActive("the main window", v);
    guion.then(
        "the first kind on the screen", [] { return true; }, [&] { RealDesktop::click(*v.OptTipo[0]); });
    guion.then(
        "the first kind, with the focus", [&] { return v.OptTipo[0]->hasFocus() && v.OptTipo[0]->isChecked(); },
        [] { RealDesktop::key("Down"); });
    for (std::size_t i = 1; i <= vueltas; ++i) {
        const std::string en = " (run " + std::to_string(i) + ")";
        guion.then(
            "Down: another kind chosen, with the focus" + en,
            [&] {
                QRadioButton *tipo = tipoConElFoco();
                return !QApplication::activeModalWidget() && RealDesktop::active(&v) && tipo && tipo != anterior &&
                       tipo->isChecked();
            },
            [&] {
                elegido = tipoConElFoco();
                elegidos.push_back(elegido);
                // The bar acts on the button the pointer moved onto; the
                // pointer still stands where the last click left it.
                RealDesktop::click(barra, enLaBarra + QPoint(static_cast<int>(elegidos.size() % 2), 0));
            });
        guion.then(
            "the preview, active" + en,
            [&] {
                QWidget *vista = QApplication::activeModalWidget();
                // A kind may ask first (the proforma vouchers): its default answer.
                if (auto *caja = qobject_cast<QMessageBox *>(vista);
                    caja && caja != respondida && RealDesktop::active(caja)) {
                    respondida = caja;
                    preguntas.push_back(caja->text().toStdString());
                    RealDesktop::key("Return");
                    return false;
                }
                return vista && vista->objectName() == "VistaPrevia" && RealDesktop::active(vista);
            },
            [&] {
                vistos.push_back(QApplication::activeModalWidget()->windowTitle().toStdString());
                RealDesktop::key("Escape");
            });
        guion.then(
            "the main window active again, the kind that ran with the focus" + en,
            [&] { return !QApplication::activeModalWidget() && RealDesktop::active(&v) && elegido->hasFocus(); },
            [&] {
                anterior = elegido;
                RealDesktop::key("Down");
            });
    }
    guion.start();
    guion.waitToEnd();

    EXPECT_TRUE(guion.failures().empty()) << guion.failures().front();
    for (const std::string &pregunta : preguntas)
        EXPECT_NE(pregunta.find("proforma"), std::string::npos) << pregunta;
    ASSERT_EQ(vistos.size(), vueltas);
    for (std::size_t i = 0; i < vueltas; ++i) {
        // A kind's report carries the kind's own title where it has one, else its caption.
        const auto k = static_cast<int>(std::find(v.OptTipo.begin(), v.OptTipo.end(), elegidos[i]) - v.OptTipo.begin());
        const char *titulo = report_form::FilaTipo(k).Titulo;
        const std::string esperado = titulo ? titulo : elegidos[i]->text().toStdString();
        EXPECT_NE(vistos[i].find(esperado), std::string::npos)
            << "run " << i + 1 << ": the preview \"" << vistos[i] << "\", the kind chosen \""
            << elegidos[i]->text().toStdString() << "\"";
    }
}

} // namespace
