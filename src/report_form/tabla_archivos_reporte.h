// The report files of the kinds: beside the table of kinds, one row per kind
// and option set (detail, imputation, delivery notes, purchases, per unit,
// proforma, dates, seller) giving the report file the request runs, its five
// subreports with what each adds to the selection, the subreports of the
// e-mail output, the last changes to the main selection and the switches
// that depend on the file. A request resolves it once, when it sets the
// report name again (VarianteDe), and every later phase reads the variant it
// got; nothing compares or cuts a report file's name after that.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace report_form {

// What a row asks of an option: whatever it holds, or one value. A check box
// reads 1 when ticked; the rows test it as the request always did (ticked,
// not ticked, clear or not clear).
enum class Caso : std::uint8_t { Cualquiera, Uno, NoUno, Cero, NoCero };

constexpr bool Cumple(Caso c, int valor)
{
    switch (c) {
    case Caso::Cualquiera:
        return true;
    case Caso::Uno:
        return valor == 1;
    case Caso::NoUno:
        return valor != 1;
    case Caso::Cero:
        return valor == 0;
    case Caso::NoCero:
        return valor != 0;
    }
    return false;
}

// The options a row can ask for, as the request holds them when it sets the
// report name again.
struct OpcionesArchivo
{
    int Tipo = -1; // the chosen kind; -1: none
    int ChkDetalle = 0;
    int ChkImputacion = 0;
    int ChkTipo0 = 0; // delivery notes
    int ChkCC = 0;
    int chkVendedor = 0;
    int chkPorUnegocio = 0;
    int chkSaldosPorUnegocio = 0;
    int chkXUnegocio = 0;
    int ModoCompras = 0;  // the window's purchases mode
    int LibroCompras = 0; // the log-in's mode is "C": the VAT book reports are the purchases files
    int Proforma = 0;     // the proforma vouchers are included
    int SinFechas = 0;    // both date fields are empty
    int ResumenAlPie = 0; // the summary at the foot, enabled and ticked
};

// A subreport slot of a row: unused, a fixed subreport, or the delivery-note
// entry the request builds from the dates.
struct SubreporteArchivo
{
    enum class Fuente : std::uint8_t { Ninguno, Nombre, Remitos };
    Fuente De = Fuente::Ninguno;
    const char *Nombre = nullptr;
};

// One change of the main selection: a text appended, a field name exchanged
// for another, or the proforma vouchers left out of a table's rows; each only
// when the row's proforma and mode conditions hold.
struct CambioSeleccion
{
    enum class Forma : std::uint8_t { Agrega, Reemplaza, ExcluyeProforma };
    Forma Que = Forma::Agrega;
    const char *Texto =
        nullptr; // Agrega: the text; Reemplaza: the old name; ExcluyeProforma: the table (nullptr: the base table)
    const char *Nuevo = nullptr; // Reemplaza: the new name
    Caso Proforma = Caso::Cualquiera;
    Caso Compras = Caso::Cualquiera; // the window's mode
};

// The balance range's form for the file ("Ignorar los saldos en un rango de:").
enum class FormaRango : std::uint8_t {
    SaldoActual, // the work table's current balance
    Vista,       // the balance view
    TablaBase,   // the base table's balance, without proformas unless they were asked for
    Aviso,       // refused with a message: the file filters by dates
};

// Where the pending credit notes' conditions look (purchases mode).
enum class NotasArchivo : std::uint8_t {
    Asientos,  // the ledger's columns
    Resumido,  // the work table's columns, for both conditions
    Analitico, // the work table's columns for the reconciled ones
};

// What the request does with the file once the row is chosen.
struct SalidaArchivo
{
    const char *Archivo = nullptr; // nullptr: the kind's report name as it stands
    std::array<SubreporteArchivo, 5> Subreportes{};
    // The e-mail output's subreports: a slot that names one replaces the slot above.
    std::array<SubreporteArchivo, 5> SubreportesMail{};
    std::vector<CambioSeleccion> Seleccion{}; // the last changes, before the driver call
    bool Formula4 = true;                     // formula slot 4 (the cut) is passed
    bool RemitosSlot3 = false;                // an empty slot-3 text becomes "RM='1'" with ChkTipo(0)
    bool Totales = false;                     // window switch 116
    bool ParametrosResumido = false;          // the summarised statement's procedure parameters
    NotasArchivo Notas = NotasArchivo::Asientos;
};

// One row: the kind and the options it holds for, what the balance variants
// do to the selection, the balance range's form, and the file's output.
struct FilaArchivo
{
    int Tipo = -1; // -1: any kind
    Caso Detalle = Caso::Cualquiera;
    Caso Imputacion = Caso::Cualquiera;
    Caso Remitos = Caso::Cualquiera;
    Caso CentroCosto = Caso::Cualquiera;
    Caso Vendedor = Caso::Cualquiera;
    Caso PorUnegocio = Caso::Cualquiera;
    Caso SaldosPorUnegocio = Caso::Cualquiera;
    Caso XUnegocio = Caso::Cualquiera;
    Caso Compras = Caso::Cualquiera;
    Caso LibroCompras = Caso::Cualquiera;
    Caso Proforma = Caso::Cualquiera;
    Caso SinFechas = Caso::Cualquiera;
    // The summary at the foot turns every file into the detailed statement,
    // unless the row holds even then.
    bool ConResumenAlPie = false;

    std::vector<CambioSeleccion> SeleccionSaldos{}; // the balance variants' changes
    FormaRango Rango = FormaRango::SaldoActual;
    SalidaArchivo Salida{};
};

extern const std::vector<FilaArchivo> ArchivosReporte;

// What the summary at the foot runs instead of the row's own output.
extern const SalidaArchivo SalidaResumenAlPie;

// The variant a request runs, resolved once from the two tables.
struct VarianteReporte
{
    std::string Archivo; // the report file's base name
    std::vector<CambioSeleccion> SeleccionSaldos;
    FormaRango Rango = FormaRango::SaldoActual;
    SalidaArchivo Salida;
};

// The first row that holds for the options; the file is the row's, or the
// kind's report name (with "_Detallado" when the kind takes it).
VarianteReporte VarianteDe(const OpcionesArchivo &o);

// The e-mail output's subreports of a file named in a call of the driver's
// long form (the row whose file it is, letter case aside); all unused when no
// row names it.
std::array<SubreporteArchivo, 5> SubreportesMailDe(const std::string &archivo);

} // namespace report_form
