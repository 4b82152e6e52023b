// A filter field's lookup windows on a real desktop (an X server of its own
// with openbox, at a scale of 1.5): F5 in the field opens the selection list
// of accounts or the calendar of dates above the main window; Esc leaves it
// and the field has the focus again, so typing goes on where it was.
#include "filtros_fixture.h"

#include "report_form/rp_trelvox.h"
#include "report_form/ventanas_filtros.h"

#include "forms/en_el_escritorio.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using testsupport::DesktopScript;
using testsupport::RealDesktop;

class ConsultaEnElEscritorio : public formstest::EnElEscritorio<filtrostest::FiltrosTest>
{
protected:
    void SetUp() override
    {
        EnElEscritorio::SetUp();
        if (listo())
            report_form::InstalarVentanasFiltros();
    }
    void alTerminar() override { ventana_.reset(); }
};

TEST_F(ConsultaEnElEscritorio, AFieldsLookupWindowStandsAboveTheMainWindowAndGivesTheFocusBack)
{
    cuenta("1101", "", "CL");
    cuenta("1102", "", "CL");
    usuario("SI"); // the date fields open
    Rp_Trelvox &v = cargar("V");
    v.show();
    struct Caso
    {
        const char *campo;
        const char *ventana;
    };
    const Caso casos[] = {{"CUENTA_DESDE", "frmConsulta"}, {"FECHA_DESDE", "frmCalendario"}};
    DesktopScript guion;
    guion.thenActive("the main window", v);
    for (const Caso &c : casos) {
        QWidget &campo = *v.CampoQt(c.campo);
        const std::string en = std::string(" (") + c.campo + ")";
        guion.then(
            "the main window, active, no window over it" + en,
            [&] { return RealDesktop::active(&v) && !QApplication::activeModalWidget(); },
            [&] { RealDesktop::click(campo); });
        guion.then(
            "the field clicked, with the focus" + en, [&] { return campo.hasFocus(); }, [] { RealDesktop::key("F5"); });
        guion.then(
            std::string("the lookup window ") + c.ventana + ", active" + en,
            [&] {
                QWidget *consulta = QApplication::activeModalWidget();
                return consulta && consulta->objectName() == c.ventana && RealDesktop::active(consulta);
            },
            [&, en] {
                QWidget &consulta = *QApplication::activeModalWidget();
                EXPECT_EQ(RealDesktop::transientFor(RealDesktop::id(consulta)), RealDesktop::id(v)) << en;
                EXPECT_GT(RealDesktop::level(RealDesktop::id(consulta)), RealDesktop::level(RealDesktop::id(v))) << en;
                RealDesktop::key("Escape");
            });
        guion.then(
            "the field with the focus again" + en,
            [&] { return !QApplication::activeModalWidget() && RealDesktop::active(&v) && campo.hasFocus(); }, [] {});
    }
    guion.start();
    testsupport::waitFor([&] { return guion.finished(); }, std::chrono::seconds(60));

    EXPECT_TRUE(guion.failures().empty()) << guion.failures().front();
}

} // namespace
