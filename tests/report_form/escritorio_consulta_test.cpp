// A filter field's lookup windows on a real desktop (an X server of its own
// with openbox, at a scale of 1.5): F5 in the field opens the selection list
// of accounts or the calendar of dates above the main window; Esc leaves it
// and the field has the focus again, so typing goes on where it was. A date
// field left holding part of a date, by Tab or by a click on the next field,
// says so in a box and, once it is answered, has the focus again with its text
// selected.
#include "filtros_fixture.h"
#include "waiting.h"

#include "report_form/rp_trelvox.h"
#include "report_form/ventanas_filtros.h"

#include "forms/en_el_escritorio.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <functional>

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
    guion.waitToEnd();

    EXPECT_TRUE(guion.failures().empty()) << guion.failures().front();
}

TEST_F(ConsultaEnElEscritorio, ADateFieldThatRefusesWhatWasTypedHasTheFocusAgainWithItsTextSelected)
{
    usuario("SI"); // the date fields open
    Rp_Trelvox &v = cargar("V");
    v.show();
    QLineEdit &desde = *v.CampoQt("FECHA_DESDE");
    QLineEdit &hasta = *v.CampoQt("FECHA_HASTA");
    // The mask's blanks after the date are not the operator's; an empty field has nothing to select.
    const auto seleccionada = [](const QLineEdit &campo) {
        const QString texto = campo.text().trimmed();
        return texto.isEmpty() || (campo.selectionStart() == 0 && campo.selectedText().trimmed() == texto);
    };
    struct Salida
    {
        const char *que;
        std::function<void()> salir;
    };
    const Salida salidas[] = {
        {"Tab", [] { RealDesktop::key("Tab"); }},
        {"a click on \"Hasta\"", [&hasta] { RealDesktop::click(hasta); }},
    };
    std::vector<std::string> cajas;
    std::string conElFoco; // where the focus was last seen after each box
    DesktopScript guion;
    guion.thenActive("the main window", v);
    for (const Salida &s : salidas) {
        const std::string por = std::string(" (left by ") + s.que + ")";
        if (&s != &salidas[0]) {
            // "Desde" still has the focus and the date it refused: a date it
            // takes, and Tab, so that the click below gives it the focus anew
            // (a click in the field that has it would only move the caret).
            guion.then(
                "\"Desde\" with the focus before" + por, [&] { return desde.hasFocus(); },
                [] {
                    for (const char *tecla : {"0", "1", "0", "1", "2", "0", "2", "6", "Tab"})
                        RealDesktop::key(tecla);
                });
            guion.then(
                "\"Desde\" left with a date it takes" + por,
                [&] {
                    return !desde.hasFocus() && !QApplication::activeModalWidget() &&
                           desde.text().startsWith("01/01/2026");
                },
                [] {});
        }
        guion.then(
            "the main window, active, no window over it" + por,
            [&] { return RealDesktop::active(&v) && !QApplication::activeModalWidget(); },
            // Off the middle, where the lookup test's click left the pointer:
            // a press where the pointer already stands, with no move into the
            // new window, is not seen there.
            [&] { RealDesktop::click(desde, QPoint(desde.width() / 4, desde.height() / 2)); });
        guion.then(
            "\"Desde\" clicked, with the focus, its text selected" + por,
            [&] {
                conElFoco = "[" + desde.text().toStdString() + "] selected [" + desde.selectedText().toStdString() +
                            "] focus " + std::to_string(desde.hasFocus());
                return desde.hasFocus() && seleccionada(desde);
            },
            [] {
                for (const char *tecla : {"0", "5", "2", "2"})
                    RealDesktop::key(tecla);
            });
        guion.then(
            "\"0522\" typed" + por, [&] { return desde.text().startsWith("05/22"); }, [&] { s.salir(); });
        guion.then(
            "the box that refuses the date, active" + por,
            [&] {
                auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                return caja && RealDesktop::active(caja);
            },
            [&] {
                cajas.push_back(qobject_cast<QMessageBox *>(QApplication::activeModalWidget())->text().toStdString());
                RealDesktop::key("Return");
            });
        guion.then(
            "\"Desde\" with the focus again, its text selected" + por,
            [&] {
                QWidget *foco = QApplication::focusWidget();
                conElFoco =
                    foco ? foco->objectName().toStdString() + " " + foco->property("DataField").toString().toStdString()
                         : "nothing";
                conElFoco +=
                    " [" + desde.text().toStdString() + "] selected [" + desde.selectedText().toStdString() + "]";
                return !QApplication::activeModalWidget() && RealDesktop::active(&v) && desde.hasFocus() &&
                       seleccionada(desde);
            },
            [&, por] {
                EXPECT_TRUE(desde.text().startsWith("05/22")) << desde.text().toStdString() << por;
                EXPECT_FALSE(hasta.hasFocus()) << por;
                // Only the field with the focus wears the focus colours.
                EXPECT_EQ(hasta.property("BackColor").toLongLong(), 0xFFFFFF) << por;
                EXPECT_NE(desde.property("BackColor").toLongLong(), 0xFFFFFF) << por;
            });
    }
    guion.start();
    guion.waitToEnd();

    EXPECT_TRUE(guion.failures().empty()) << guion.failures().front() << "; the focus in: " << conElFoco;
    ASSERT_EQ(cajas.size(), std::size(salidas));
    for (const std::string &caja : cajas)
        EXPECT_EQ(caja, "La fecha ingresada no es correcta!!");
}

} // namespace
