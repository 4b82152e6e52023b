// The lookup box's month calendar: opening it on the typed date, laying out
// a month in the 42 day cells, selecting a day, and the day cells' and
// combos' handlers. Dates are made and read with the runtime's date
// functions, never the host's locale: texts are day/month/year.
#include "controls/lookup/busqueda_codigo.h"

#include "controls/lookup/rutinas_busqueda.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/strings.h"
#include "services/estado_fecha.h"

namespace lookup {

namespace {

using Combo = CalendarioBusqueda::Combo;

// Black marks the empty "." cells; red and blue are the two colours of a day in use, and
// Seleccionar swaps them on the chosen cell.
constexpr long kNegro = 0;
constexpr long kRojo = 255;      // weekends
constexpr long kAzul = 16711680; // other days
// Weekday numbers as rt::Weekday returns them here; the layout's offset is Weekday - 1, so a month
// whose day 1 is a Sunday starts in cell 0 and one starting on a Saturday starts in cell 6.
constexpr int kDomingo = 1;
constexpr int kSabado = 7;

const char *const kMeses[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                              "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};

// Pads a day or month to two digits: 5 gives "05", 12 gives "12".
std::string dosDigitos(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// A year text read as a year; 0 when it cannot be.
int anioDe(const std::string &texto)
{
    // Only a whole number from 100 to 9999 counts: "2024" gives 2024, while "99", "2024.5" and
    // "abc" give 0.
    const std::string t = rt::Trim(texto);
    if (t.empty() || !rt::IsNumeric(rt::Variant(t)))
        return 0;
    const double valor = rt::Val(rt::Variant(t));
    return valor >= 100 && valor <= 9999 && valor == static_cast<int>(valor) ? static_cast<int>(valor) : 0;
}

} // namespace

std::string BusquedaCodigo::NombreMes(int numero)
{
    // Any number outside 1..12 gives "", which the month combo then shows.
    return numero >= 1 && numero <= 12 ? kMeses[numero - 1] : "";
}

int BusquedaCodigo::Nromes(const std::string &nombre)
{
    // Matches month names with letter case ignored, so "marzo" gives 3; an unknown name gives 0,
    // which ArmarAlmanaque takes as a month it cannot lay out.
    for (int i = 0; i < 12; ++i)
        if (rt::StrComp(nombre, kMeses[i], rt::CompareMode::Text) == 0)
            return i + 1;
    return 0;
}

int BusquedaCodigo::CantidadDeDiasDelmes(int Mes, int anio)
{
    // December is answered directly so no 13th month is built. Other months are the days between
    // the 1st of the month and the 1st of the next, e.g. February 2024 gives 29.
    if (Mes == 12)
        return 31;
    return static_cast<int>(rt::DateDiff("d", rt::DateSerial(anio, Mes, 1), rt::DateSerial(anio, Mes + 1, 1)));
}

int BusquedaCodigo::IndCaption(const std::string &Caption)
{
    // Searches all 42 cells in order. A day number such as "15" finds the cell showing 15, and
    // never an empty "." cell.
    CalendarioBusqueda &cal = controles_->Calendario();
    for (int i = 0; i < CalendarioBusqueda::Celdas; ++i)
        if (rt::StrComp(cal.Caption(i), Caption, rt::CompareMode::Text) == 0)
            return i;
    return 0;
}

void BusquedaCodigo::CargarMesAnio()
{
    // Adds items on every call; CargarCalendario calls it only while the month combo holds fewer
    // than two items. The years offered run from 1930 to 2049.
    CalendarioBusqueda &cal = controles_->Calendario();
    const rt::DateTime hoy = rt::Date();
    for (const char *mes : kMeses)
        cal.AddItem(Combo::CmbMes, mes);
    cal.setText(Combo::CmbMes, NombreMes(rt::Month(hoy)));
    for (int anio = 1930; anio <= 2049; ++anio)
        cal.AddItem(Combo::CmbAnio, std::to_string(anio));
    cal.setText(Combo::CmbAnio, std::to_string(rt::Year(hoy)));
}

void BusquedaCodigo::ArmarAlmanaque(int Mes, const std::string &anio)
{
    rt::StepRunner run(ignorar);
    CalendarioBusqueda &cal = controles_->Calendario();
    const int anioLeido = anioDe(anio);
    // A month or year that cannot be read makes no date: every cell stays empty.
    const bool valido = Mes >= 1 && Mes <= 12 && anioLeido > 0;
    int desplazamiento = 0;
    int dias = 0;
    if (valido) {
        // For March 2024, day 1 is a Friday (Weekday 6), so the offset is 5. With 31 days, cells 5
        // to 35 show 1 to 31, and cells 0 to 4 and 36 to 41 show ".".
        run([&] { desplazamiento = rt::Weekday(rt::DateSerial(anioLeido, Mes, 1)) - 1; });
        run([&] { dias = CantidadDeDiasDelmes(Mes, anioLeido); });
    }
    int contador = 1;
    for (int i = 0; i < CalendarioBusqueda::Celdas; ++i) {
        run([&] { cal.setBold(i, true); });
        if (!valido || i < desplazamiento || i > desplazamiento + dias - 1) {
            run([&] {
                cal.setCaption(i, ".");
                cal.setEnabled(i, false);
                cal.setForeColor(i, kNegro);
            });
        } else {
            run([&] {
                cal.setCaption(i, std::to_string(contador));
                cal.setEnabled(i, true);
                cal.setForeColor(i, kAzul);
                const int dia = rt::Weekday(rt::DateSerial(anioLeido, Mes, contador));
                if (dia == kDomingo || dia == kSabado)
                    cal.setForeColor(i, kRojo);
            });
            ++contador;
        }
        // Clicks stay turned off while each cell is unchecked, so clearing the cells never writes
        // a date into the text.
        ClickHabilitado = false;
        run([&] { cal.setValue(i, false); });
    }
    // Clicks are turned back on only after the last cell, and stay on until the next layout or
    // selection.
    ClickHabilitado = true;
}

void BusquedaCodigo::Seleccionar(int DIA, bool Asignar)
{
    // First returns every empty cell to black, then checks the chosen cell.
    CalendarioBusqueda &cal = controles_->Calendario();
    for (int i = 0; i < CalendarioBusqueda::Celdas; ++i)
        if (cal.Caption(i) == ".")
            cal.setForeColor(i, kNegro);
    if (Asignar) {
        if (cal.ForeColor(DIA) == kRojo)
            cal.setForeColor(DIA, kAzul);
        else if (cal.ForeColor(DIA) == kAzul)
            cal.setForeColor(DIA, kRojo);
    }
    ClickHabilitado = false;
    cal.setValue(DIA, true);
    ClickHabilitado = true;
}

void BusquedaCodigo::CargarCalendario()
{
    rt::StepRunner run(ignorar);
    ControlesBusqueda &c = *controles_;
    CalendarioBusqueda &cal = c.Calendario();
    forms::CajaTexto &txt = c.TxtBusqueda();
    run([&] {
        c.setVisible(Control::Calendar, true);
        c.setVisible(Control::LstBusqueda, false);
    });
    run([&] {
        txt.setMaxLength(10);
        txt.setText(Buscar);
    });
    run([&] {
        // Keeps the cursor within the text: with SelStartInicial 12 and "05/03/2024", the cursor
        // goes to 10.
        const int largo = static_cast<int>(rt::Len(txt.Text()));
        txt.setSelStart(SelStartInicial() <= largo ? SelStartInicial() : largo);
    });
    run([&] {
        // The combos being loaded means the calendar was opened before, so it is not reset to
        // today.
        if (cal.ListCount(Combo::CmbMes) >= 2)
            return;
        // The first opening shows today.
        CargarMesAnio();
        const rt::DateTime hoy = rt::Date();
        ArmarAlmanaque(rt::Month(hoy), std::to_string(rt::Year(hoy)));
        Seleccionar(IndCaption(std::to_string(rt::Day(hoy))), false);
        cal.setText(Combo::CmbMes, NombreMes(rt::Month(hoy)));
        cal.setText(Combo::CmbAnio, std::to_string(rt::Year(hoy)));
    });
    run([&] {
        // Only a whole date moves the calendar; "5/3/2024" leaves it as it
        // was. Read in the field's order: the runtime reads "10/30/2026" as
        // the 30th of October, and the box wrote that date back over what
        // was typed.
        if (ModGlobal::EstadoDeFecha(Buscar) != ModGlobal::EstadoFecha::Entera || rt::Len(rt::Trim(Buscar)) != 10)
            return;
        // Reached only for a whole 10-character date. The text is rewritten as day/month/year with
        // both fields in two digits.
        const rt::DateTime fecha = rt::CDate(rt::Variant(Buscar));
        const int dia = rt::Day(fecha), mes = rt::Month(fecha), anio = rt::Year(fecha);
        ArmarAlmanaque(mes, std::to_string(anio));
        txt.setText(dosDigitos(dia) + "/" + dosDigitos(mes) + "/" + std::to_string(anio));
        Seleccionar(IndCaption(std::to_string(dia)), false);
        cal.setText(Combo::CmbMes, NombreMes(mes));
        cal.setText(Combo::CmbAnio, std::to_string(anio));
    });
    run([&] { c.SetFocus(Control::TxtBusqueda); });
}

std::string BusquedaCodigo::TextoDelDia(int Index)
{
    CalendarioBusqueda &cal = controles_->Calendario();
    // A cell showing 7, under "Marzo" and "2024", gives "07/3/2024". The month is not padded.
    const int dia = static_cast<int>(rt::Val(rt::Variant(rt::Trim(cal.Caption(Index)))));
    return dosDigitos(dia) + "/" + std::to_string(Nromes(rt::Trim(cal.Text(Combo::CmbMes)))) + "/" +
           rt::Trim(cal.Text(Combo::CmbAnio));
}

void BusquedaCodigo::OptDia_Click(int Index)
{
    if (!ClickHabilitado)
        return;
    rt::StepRunner run(ignorar);
    // Writing the date runs the change and the search, which lays the calendar out again for a whole date.
    run([&] { controles_->TxtBusqueda().setText(TextoDelDia(Index)); });
    run([&] { Seleccionar(IndCaption(controles_->Calendario().Caption(Index)), false); });
}

void BusquedaCodigo::OptDia_DblClick(int Index)
{
    rt::StepRunner run(ignorar);
    // Unlike a single click, a double click also hands the date on at once through ObtieneCodigo,
    // without going through the text's Enter handling.
    run([&] { controles_->TxtBusqueda().setText(TextoDelDia(Index)); });
    run([&] {
        bool desdeTxt = false;
        ObtieneCodigo(desdeTxt);
    });
}

void BusquedaCodigo::OptDia_KeyPress(int, int &KeyAscii)
{
    // Only Enter, key 13, hands the date on; any other key does nothing.
    if (KeyAscii != 13)
        return;
    bool desdeTxt = false;
    ObtieneCodigo(desdeTxt);
}

void BusquedaCodigo::CmbMes_Click()
{
    CalendarioBusqueda &cal = controles_->Calendario();
    // Lays out the month and year the combos now show. A month name it cannot read gives month 0
    // and a blank calendar.
    ArmarAlmanaque(Nromes(rt::Trim(cal.Text(Combo::CmbMes))), cal.Text(Combo::CmbAnio));
}

void BusquedaCodigo::CmbAnio_Click()
{
    // The year combo lays the calendar out exactly as the month combo does.
    CmbMes_Click();
}

} // namespace lookup
