// The eighteen report kinds of the main window, one row each: the captions of
// each mode and the report name, what the option rules enable for the kind,
// and what a request takes from it (builder kind, base table, title, cut,
// proforma question, filter fields, conditions, sort, formula list). The
// option rules and every phase of the request read a kind's traits here and
// nowhere test its number, so a new kind is one row plus its report file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace report_form {

inline constexpr int CantidadTipos = 18;

// The modes in which a trait holds.
enum class Modos : std::uint8_t { Ninguno = 0, Ventas = 1, Compras = 2, Ambos = 3 };

constexpr bool En(Modos m, bool compras)
{
    return (static_cast<unsigned>(m) & (compras ? 2u : 1u)) != 0;
}

// The table the request starts over.
enum class BaseTipo : std::uint8_t {
    Libro,        // the ledger, unless ChkImputacion asks for the collections' detail: the work table then
    SaldosVentas, // the sales balances by due day
    Trabajo,      // the work table the builder fills
};

// Whether the request asks to include the proforma vouchers.
enum class PreguntaProforma : std::uint8_t {
    Nunca,
    ConProformas, // when the suite uses proformas
    Siempre,
};

// The kind's own per-unit box, enabled only under it.
enum class CasillaUnidad : std::uint8_t { Ninguna, PorUnegocio, SaldosPorUnegocio, XUnegocio };

// When the business-unit frame opens under the kind without a per-unit box.
enum class MarcoUnidades : std::uint8_t {
    Cerrado,
    SiHayVarias, // with more than one unit in the list, either mode
    EnVentas,    // in sales mode, whatever the list holds
};

// The business-unit condition of the selection.
enum class FiltroUnidades : std::uint8_t {
    Ninguno,
    Libro,      // always, over the ledger's unit (the work table's when chkXUnegocio is ticked)
    Trabajo,    // always, over the work table's unit
    ConCasilla, // while the kind's own per-unit box is ticked
};

// The six zone filter fields: hidden, or shown and what the selection makes of them.
enum class FiltroZonas : std::uint8_t {
    Ocultos,
    SinCondicion,   // shown, without a condition of their own
    LibroProvincia, // province and zone over the ledger, sales mode only
    LibroCompleto,  // sale condition, province and zone over the ledger, sales mode only
    Trabajo,        // zone, province and sale condition of the work table
    Adicional,      // zone, province and sale condition of the further database's accounts
};

// The voucher kinds the selection over the ledger keeps.
enum class CondicionLibro : std::uint8_t {
    Cuentas,         // the customers' or suppliers' accounts
    CuentaCorriente, // the same, without proformas unless they were asked for
    LibroIva,        // the sales or purchases VAT book
    Atrasos,         // the collections' delays (subdiary date, the delay view's seller)
    NotasPendientes, // the suppliers' accounts with their pending credit notes
};

// The pending-credit-note boxes, and where purchases mode leaves those notes out.
enum class NotasPendientesTipo : std::uint8_t {
    NoAplica,  // no boxes: the notes stay in
    Libro,     // the statement over the ledger
    Analitico, // the analytic statement's own condition
    Trabajo,   // the summarised statement over the work table
};

// The record order the request gives the report.
enum class OrdenTipo : std::uint8_t {
    Propio,    // the report's own
    PorFecha,  // date, time or voucher kind, branch, number, letter, due date
    PorCuenta, // account code or description first, as ChkOrden says
};

// The formula list written from slot 5.
enum class FormulasTipo : std::uint8_t {
    Una,               // one empty entry
    CuentaCorriente,   // the account list's texts, with the delivery-note entry over the ledger
    Cuentas,           // the account list's texts
    Deuda,             // the account list's texts, the due-day limits and the seller grouping
    LibroIva,          // delivery notes and voucher detail in sales mode
    LibroIvaResumenes, // the same and the summary choices
    Saldos,            // the order and the delivery-note entry
    Atrasos,           // two empty entries
};

// The account label of the formula list (slot 5).
enum class EtiquetaCuenta : std::uint8_t {
    Cuentas,   // code and description of the chart of accounts
    Resumido,  // the work table's account and description
    Analitico, // the work table's account, the chart's description
};

// What "No mostrar comprobantes con Importe cero" adds to the selection.
enum class AnuladosTipo : std::uint8_t {
    Trabajo,  // the zero-amount condition when over the work table
    LibroIva, // the VAT book's zero total
    Propios,  // nothing: the report drops them itself
};

struct TipoReporte
{
    // What the window shows.
    const char *CaptionVentas;
    const char *CaptionCompras;
    const char *Tag; // the report name

    // The option rules after a click on the kind.
    CasillaUnidad Casilla = CasillaUnidad::Ninguna;
    MarcoUnidades Marco = MarcoUnidades::Cerrado;
    Modos Vendedor = Modos::Ninguno;       // chkVendedor enabled
    Modos ConfigurarDias = Modos::Ninguno; // the due-day limits button shown
    NotasPendientesTipo NCPE = NotasPendientesTipo::NoAplica;
    bool ResumenPie = false;
    bool CentroCosto = false; // ChkCC shown when cost centres are in use
    Modos Detalle = Modos::Ninguno;
    // Cleared with the others, then enabled again at the end (left clear).
    Modos DetalleSinMarca = Modos::Ninguno;
    Modos Imputacion = Modos::Ninguno;
    Modos Remitos = Modos::Ninguno; // ChkTipo(0)
    bool Corte = false;
    bool OrdenAlfabetico = false;
    bool LimpiaAnulados = false; // ChkNoMostrarAnuladas cleared (it stays enabled)
    bool SinOpciones = false;    // every option box disabled and cleared, ChkCC aside
    FiltroZonas Zonas = FiltroZonas::Ocultos;

    // The request.
    std::int16_t TipoBuilder = 0; // 0: the kind sets none
    BaseTipo Base = BaseTipo::Trabajo;
    const char *Titulo = nullptr; // nullptr: the option's caption at the time of the request
    bool Detallado = false;       // ChkDetalle adds "_Detallado" to the report name and title
    bool BorraCorte = false;
    PreguntaProforma Proforma = PreguntaProforma::Nunca;
    bool PorVencimiento = false; // open items dated by due date
    bool CalculaAtrasos = true;
    CondicionLibro Libro = CondicionLibro::Cuentas;
    FiltroUnidades Unidades = FiltroUnidades::Ninguno;
    const char *RechazoVendedor = nullptr; // a seller filter refused with this message
    // An account statement over the further database's accounts (its report
    // file ends in "KV"): the work table's rows by account view, not by
    // workstation, and the period on the base table.
    bool EstadoKV = false;
    EtiquetaCuenta Etiqueta = EtiquetaCuenta::Cuentas;
    OrdenTipo Orden = OrdenTipo::Propio;
    FormulasTipo Formulas = FormulasTipo::Una;
    AnuladosTipo Anulados = AnuladosTipo::Trabajo;
    bool RangoSaldos = true; // "Ignorar los saldos en un rango de:" applies
};

extern const std::array<TipoReporte, CantidadTipos> TiposReporte;

// The row of kind `k` (0 to 17).
inline const TipoReporte &FilaTipo(int k)
{
    return TiposReporte[static_cast<std::size_t>(k)];
}

// The report file of a kind: its `Tag`, with "_Detallado" when the kind
// takes the detail and ChkDetalle is checked (1).
std::string NombreReporteTipo(const TipoReporte &tipo, int chkDetalle);

} // namespace report_form
