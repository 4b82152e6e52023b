// The lookup box's month calendar: month layouts, colours, the year list,
// opening on a date, day clicks and the combos.
#include "caja_prueba.h"

#include "controls/lookup/busqueda_codigo_qt.h"
#include "forms/twips.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/datetime.h"
#include "platform/ui/scripted_dialogs.h"
#include "qt_application.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

using Combo = lookup::CalendarioBusqueda::Combo;
using lookup::Control;
using lookuptest::Caja;

class CalendarioTest : public ::testing::Test
{
protected:
    lookup::CalendarioModelo &cal() { return caja.c().Almanaque(); }
    // Opens the box in date mode on `texto`, as the host does.
    void abrir(const std::string &texto)
    {
        caja.Buscar = texto;
        std::string tb = "FECHA";
        caja.BusquedaDisponible(tb);
    }
    int seleccionada()
    {
        for (int i = 0; i < lookup::CalendarioBusqueda::Celdas; ++i)
            if (cal().Value(i))
                return i;
        return -1;
    }
    void clic(int dia) { cal().setValue(dia, true); }

    ui::ScopedScriptedDialogs dialogos;
    Caja caja;
};

TEST_F(CalendarioTest, MonthLayoutsFillTheCellsFromTheFirstWeekday)
{
    struct Caso
    {
        int mes, anio, primera, dias;
    };
    const Caso casos[] = {
        {3, 2026, 0, 31}, {2, 2026, 0, 28}, {8, 2026, 6, 31}, {2, 2024, 4, 29}, {12, 2025, 1, 31}, {4, 2026, 3, 30},
    };
    for (const Caso &c : casos) {
        caja.ArmarAlmanaque(c.mes, std::to_string(c.anio));
        for (int i = 0; i < 42; ++i) {
            const int dia = i - c.primera + 1;
            const bool esDia = dia >= 1 && dia <= c.dias;
            SCOPED_TRACE(std::to_string(c.mes) + "/" + std::to_string(c.anio) + " cell " + std::to_string(i));
            EXPECT_EQ(cal().Caption(i), esDia ? std::to_string(dia) : ".");
            EXPECT_EQ(cal().Enabled(i), esDia);
            EXPECT_TRUE(cal().Bold(i));
            EXPECT_FALSE(cal().Value(i));
            const int semana = esDia ? rt::Weekday(rt::DateSerial(c.anio, c.mes, dia)) : 0;
            const long color = !esDia ? 0 : (semana == 1 || semana == 7) ? 255 : 16711680;
            EXPECT_EQ(cal().ForeColor(i), color);
        }
    }
    EXPECT_EQ(caja.CantidadDeDiasDelmes(2, 2024), 29);
    EXPECT_EQ(caja.CantidadDeDiasDelmes(2, 2100), 28);
    EXPECT_EQ(caja.CantidadDeDiasDelmes(12, 2026), 31);
}

TEST_F(CalendarioTest, AMonthOrYearThatCannotBeReadLeavesEveryCellEmptyAndTheTextAlone)
{
    abrir("05/03/2026");
    for (const auto &[mes, anio] : {std::pair<int, std::string>{3, "20x6"}, {0, "2026"}, {3, ""}}) {
        caja.ArmarAlmanaque(mes, anio);
        for (int i = 0; i < 42; ++i) {
            EXPECT_EQ(cal().Caption(i), ".");
            EXPECT_FALSE(cal().Enabled(i));
        }
    }
    EXPECT_EQ(caja.txt().Text(), "05/03/2026");
}

TEST_F(CalendarioTest, TheFirstOpeningShowsTodayAndTheYearsFrom1930To2049)
{
    abrir("");
    const rt::DateTime hoy = rt::Date();
    EXPECT_TRUE(caja.c().Visible(Control::Calendar));
    EXPECT_FALSE(caja.c().Visible(Control::LstBusqueda));
    ASSERT_EQ(cal().ListCount(Combo::CmbAnio), 120);
    EXPECT_EQ(cal().List(Combo::CmbAnio, 0), "1930");
    EXPECT_EQ(cal().List(Combo::CmbAnio, 119), "2049");
    EXPECT_EQ(cal().Text(Combo::CmbAnio), std::to_string(rt::Year(hoy)));
    EXPECT_EQ(cal().ListCount(Combo::CmbMes), 12);
    EXPECT_EQ(cal().Text(Combo::CmbMes), caja.NombreMes(rt::Month(hoy)));
    ASSERT_GE(seleccionada(), 0);
    EXPECT_EQ(cal().Caption(seleccionada()), std::to_string(rt::Day(hoy)));
}

TEST_F(CalendarioTest, OpeningOnAWholeDateShowsItsMonthAndOtherTextsLeaveTheCalendar)
{
    abrir("05/03/2026");
    EXPECT_EQ(cal().Text(Combo::CmbMes), "Marzo");
    EXPECT_EQ(cal().Text(Combo::CmbAnio), "2026");
    EXPECT_EQ(seleccionada(), 4);
    EXPECT_EQ(caja.txt().Text(), "05/03/2026");

    abrir("5/3/2024");
    EXPECT_EQ(cal().Text(Combo::CmbMes), "Marzo");
    EXPECT_EQ(cal().Text(Combo::CmbAnio), "2026") << "the month last shown stays";
    EXPECT_EQ(caja.txt().Text(), "5/3/2024");
}

TEST_F(CalendarioTest, ClickingADayWritesItsDateAndAWholeDateLaysTheMonthOutAgain)
{
    abrir("05/03/2026");
    clic(6);
    EXPECT_EQ(caja.txt().Text(), "07/3/2026");
    EXPECT_EQ(caja.txt().MaxLength(), 10) << "the date's search reopened the calendar";
    EXPECT_EQ(seleccionada(), 6);
    EXPECT_EQ(cal().Text(Combo::CmbMes), "Marzo");

    // October 2026 starts on a Thursday: the 7th is cell 10.
    cal().setText(Combo::CmbMes, "Octubre");
    caja.CmbMes_Click();
    EXPECT_EQ(seleccionada(), -1) << "a month picked shows no day selected";
    EXPECT_EQ(caja.txt().Text(), "07/3/2026") << "and keeps the date text";
    clic(10);
    EXPECT_EQ(caja.txt().Text(), "07/10/2026");
    EXPECT_EQ(seleccionada(), 10);
    EXPECT_EQ(cal().Caption(10), "7");
    EXPECT_EQ(cal().Text(Combo::CmbMes), "Octubre");
    EXPECT_EQ(caja.elegidos, 0);
}

TEST_F(CalendarioTest, DoubleClickAndEnterOnADayHandTheDateToTheHost)
{
    abrir("05/03/2026");
    caja.OptDia_DblClick(8);
    EXPECT_EQ(caja.elegidos, 1);
    EXPECT_EQ(caja.codigoAlElegir, "09/3/2026");
    EXPECT_FALSE(caja.c().Visible(Control::Calendar));

    abrir("05/03/2026");
    caja.txt().setText("12/12/2025");
    int enter = 13;
    caja.OptDia_KeyPress(3, enter);
    EXPECT_EQ(caja.codigoAlElegir, "12/12/2025");
    int otra = 'x';
    caja.OptDia_KeyPress(3, otra);
    EXPECT_EQ(caja.elegidos, 2);
}

TEST_F(CalendarioTest, ClicksCausedByCodeAreTurnedAway)
{
    caja.ArmarAlmanaque(3, "2026");
    caja.txt().setText("nada");
    caja.Seleccionar(9, false);
    EXPECT_EQ(caja.txt().Text(), "nada");
    EXPECT_EQ(seleccionada(), 9);
    // Asignar swaps the cell's colour; empty cells go black.
    const long antes = cal().ForeColor(9);
    caja.Seleccionar(9, true);
    EXPECT_NE(cal().ForeColor(9), antes);
}

TEST_F(CalendarioTest, MonthNamesBothWays)
{
    EXPECT_EQ(caja.NombreMes(9), "Septiembre");
    EXPECT_EQ(caja.NombreMes(0), "");
    EXPECT_EQ(caja.NombreMes(13), "");
    EXPECT_EQ(caja.Nromes("septiembre"), 9);
    EXPECT_EQ(caja.Nromes("Setiembre"), 0);
    EXPECT_EQ(caja.IndCaption("no hay"), 0);
}

TEST(CalendarioQt, TheWidgetsOfTheCalendarFrame)
{
    testsupport::qtApplication();
    ui::ScopedScriptedDialogs dialogos;
    lookup::BusquedaCodigoQt caja;
    caja.Caja().Buscar = "05/08/2026";
    std::string tb = "FECHA";
    caja.Caja().BusquedaDisponible(tb);
    caja.show();
    EXPECT_EQ(caja.CmbAnio->objectName(), QString::fromUtf8("CmbAño"));
    EXPECT_TRUE(caja.CmbAnio->isEditable());
    EXPECT_EQ(caja.OptDia[0]->geometry(), forms::RectTwips(120, 960, 360, 360));
    EXPECT_EQ(caja.OptDia[8]->geometry(), forms::RectTwips(480, 1320, 360, 360));
    EXPECT_EQ(caja.LblDesc[6]->text(), "D");
    EXPECT_EQ(caja.LblDesc[6]->x(), caja.OptDia[0]->x());
    EXPECT_EQ(caja.LblDesc[0]->x(), caja.OptDia[1]->x());
    // August 2026: the 1st, a Saturday, in cell 6, painted red; the 5th selected.
    EXPECT_EQ(caja.OptDia[6]->text(), "1");
    EXPECT_EQ(caja.OptDia[6]->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
    EXPECT_EQ(caja.OptDia[7]->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
    EXPECT_EQ(caja.OptDia[8]->palette().color(QPalette::ButtonText), QColor(0, 0, 255));
    EXPECT_TRUE(caja.OptDia[10]->isChecked());
    EXPECT_FALSE(caja.OptDia[0]->isEnabled());
    EXPECT_EQ(caja.width(), caja.Calendar->width());

    // A user's click writes the day's date.
    caja.OptDia[12]->click();
    EXPECT_EQ(caja.TxtBusqueda->text(), "07/8/2026");
    EXPECT_TRUE(caja.OptDia[12]->isChecked());
    EXPECT_FALSE(caja.OptDia[10]->isChecked());
    // Picking a month from the list lays it out with no day selected.
    caja.CmbMes->setCurrentIndex(2);
    emit caja.CmbMes->activated(2);
    EXPECT_EQ(caja.OptDia[0]->text(), "1");
    for (QToolButton *dia : caja.OptDia)
        EXPECT_FALSE(dia->isChecked());
    EXPECT_EQ(caja.TxtBusqueda->text(), "07/8/2026");
}

} // namespace
