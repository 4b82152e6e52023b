// The runs of the account and ledger kinds: for each file the request can
// run, the options that lead to it, the amount column checked and the test's
// own sum over the same rows.
#include "ledger_runs.h"

namespace reportstest {
namespace {

using Foto = report_form::FotoFormulario;

// Ticks each unit in the list whose text starts with any of the given codes. Items that match no
// code keep whatever selection they had, and a code that matches nothing selects nothing.
void unidades(Foto &f, std::initializer_list<const char *> codigos)
{
    for (auto &item : f.LstUneg)
        for (const char *c : codigos)
            if (item.Text.rfind(c, 0) == 0)
                item.Selected = true;
}

// Units 0001 and 0003 ticked, as every kind-2 run here has them.
void unidades13(Foto &f)
{
    // The codes carry the same three leading blanks as the IN list in Unidades13, so the ticked
    // units and the test's sum name the same values.
    unidades(f, {"   1", "   3"});
}

// The work-table builder reads the account bounds as given; with empty fields
// they are the title account alone, which holds no lines. These runs type the
// range of the side's accounts.
void cuentasClientes(Foto &f)
{
    // Typed in place of the empty fields, which would leave only the title account. Together with
    // the upper bound, the range covers the customer accounts under 110301.
    f.setTexto("CUENTA_DESDE", "110301");
    f.setTexto("CUENTA_HASTA", "110301999");
}
void cuentasProveedores(Foto &f)
{
    // The same range for the supplier accounts, under 210101.
    f.setTexto("CUENTA_DESDE", "210101");
    f.setTexto("CUENTA_HASTA", "210101999");
}

// Customers' and suppliers' accounts as the request's fixed conditions select them.
const std::string Clientes = "c.tipovista IN ('CL', 'CM', 'CB')";
// Each of these strings begins with " AND" and is meant to be appended to Clientes or Proveedores,
// never used first.
const std::string Proveedores = "c.tipovista IN ('PR', 'PE')";
const std::string Unidades13 = " AND m.UNEGOCIO IN ('   1', '   3')";
// Purchases also drop NCPE, which only the RP_NCPE run counts, and it counts NCPE alone.
// SinProformas, used by kinds 2 and 3, drops both sides' proformas but keeps NCPE.
const std::string SinProformaVentas = " AND m.TC NOT IN ('FP', 'NCFP', 'CBFP')";
const std::string SinProformaCompras = " AND m.TC NOT IN ('FPC', 'NCCP', 'PGFP', 'NCPE')";
const std::string SinProformas = " AND m.TC NOT IN ('FP', 'NCFP', 'CBFP', 'FPC', 'NCCP', 'PGFP')";
// The statements list the accounts' own movements: no summary, opening or
// closing lines.
const std::string Propios = " AND m.ESRESUMEN = 0 AND m.ES_SALDO_APERTURA = 0 AND COALESCE(m.EsCierre, 0) = 0";
const std::string HastaFinDeAnio = " AND m.FECHA <= '2026-12-31'";

// Builds one SUM over the ledger joined with the accounts under the aliases m and c, so the
// condition and the value may name either. For example, lineas(Clientes, Debe) sums the debits of
// the CL, CM and CB accounts. Over no rows SQL's SUM gives NULL, which the test's nonzero check
// rejects.
std::string lineas(const std::string &condicion, const std::string &valor)
{
    return "SELECT SUM(" + valor + ") FROM MV_ASIENTOS m JOIN MA_CUENTAS c ON c.CODIGO = m.CUENTA WHERE " + condicion;
}
// Only the debit lines count. The Haber runs use m.IMPORTE minus this: a D line of 100 gives 100 -
// 100 = 0, and an H line of 40 gives 40 - 0 = 40.
const char *Debe = "CASE WHEN m.[DEBE-HABER] = 'D' THEN m.IMPORTE ELSE 0 END";
// Debits count positive and credits negative, so the sum is the net balance. A D line of 100 and
// an H line of 40 give 60.
const char *Movimiento = "CASE WHEN m.[DEBE-HABER] = 'D' THEN m.IMPORTE ELSE -m.IMPORTE END";

// The analytic statement's rows: every voucher of the side's accounts up to
// the fiscal year's end, proformas left out. Signed as the report signs them.
std::string analitico(bool compras, const char *valor)
{
    // Reads the vouchers view by ORIGEN, 'C' for purchases and 'V' for sales, up to the year's
    // last day, with proformas left out. Purchases also leave out NCPE. The query ends in a
    // condition, so the per-unit runs append their " AND m.UNEGOCIO ..." to it.
    return std::string("SELECT SUM(") + valor + ") FROM VX_CPTES_CTACTE m WHERE m.ORIGEN = '" + (compras ? "C" : "V") +
           "' AND m.FECHA <= '2026-12-31' AND m.TC NOT IN ('PGFP', 'FP', 'CBFP', 'FPC', 'NCFP', 'NCCP')" +
           (compras ? " AND m.TC <> 'NCPE'" : "");
}
// Purchases are summed with the opposite sign, as the purchases statement prints them.
const char *ImporteVentas = "m.IMPORTE";
const char *ImporteCompras = "-m.IMPORTE";
// The unpaid remainder carries the sign of the voucher. IMPORTE 100 with PAGO 30 gives +70, and
// IMPORTE -50 with PAGO -20 gives -1 × 30 = -30. The purchases form flips both results, giving -70
// and +30.
const char *PendienteVentas = "CASE WHEN m.IMPORTE >= 0 THEN 1 ELSE -1 END * ABS(m.IMPORTE - m.PAGO)";
const char *PendienteCompras = "CASE WHEN m.IMPORTE >= 0 THEN -1 ELSE 1 END * ABS(m.IMPORTE - m.PAGO)";

// Sums SALDO from a per-unit balance view, limited to the side's accounts and to units 1 and 3.
// The side defaults to customers. The view name picks whether proformas are in, to match the _SP
// files.
std::string saldosUnidad(const char *vista, const std::string &cuentas = Clientes)
{
    return std::string("SELECT SUM(m.SALDO) FROM ") + vista + " m JOIN MA_CUENTAS c ON c.CODIGO = m.CUENTA WHERE " +
           cuentas + Unidades13;
}
// These two read the work table left by the build for the user key 'PC01|JUAN'. They end in a
// condition, so the supplier run appends its NCPE exclusion.
const std::string Trabajo = "SELECT SUM([IMPORTE-DEBE]) FROM AUX_MAYORES WHERE USUARIO = 'PC01|JUAN'";
const std::string TrabajoSaldo = "SELECT SUM(SALDO_ACTUAL) FROM AUX_MAYORES WHERE USUARIO = 'PC01|JUAN'";
// Counts the voucher balances only of customers whose account balance is more than a cent away
// from zero, in either direction.
const std::string Deuda =
    "SELECT SUM(v.SALDO) FROM VE_CPTES_SALDOS_VENTASV v JOIN MA_CUENTAS c ON c.CODIGO = v.CUENTA "
    "JOIN VE_SALDOSCTA s ON s.CUENTA = v.CUENTA WHERE c.tipovista IN ('CL', 'CM', 'CB') AND v.FECHA <= '2026-12-31' "
    "AND v.TC NOT IN ('PGFP', 'FP', 'CBFP', 'FPC', 'NCFP', 'NCCP') AND ABS(s.SALDO) > 0.01";
// Sums the amounts that collections applied to charges. The applying voucher and the origin
// voucher are each joined on their SECUENCIA 1 line alone, so a voucher with several ledger lines
// does not count the same application more than once.
const std::string Atrasos =
    "SELECT SUM(a.IMPORTE) FROM MV_ASIENTOS m JOIN MV_APLICACION a ON a.TC = m.TC AND a.SUCURSAL = m.SUCURSAL "
    "AND a.NUMERO = m.NUMERO AND a.LETRA = m.LETRA AND a.CUENTA = m.CUENTA JOIN MV_ASIENTOS o ON o.TC = a.TCO_ORIGEN "
    "AND o.SUCURSAL = a.SUCURSAL_ORIGEN AND o.NUMERO = a.NUMERO_ORIGEN AND o.LETRA = a.LETRA_ORIGEN "
    "AND o.CUENTA = a.CUENTA WHERE a.TC IN ('CB', 'CBCT', 'CBFP') "
    "AND a.TCO_ORIGEN IN ('FC', 'FP', 'TK', 'TKFC', 'ND', 'NDFP') AND m.SECUENCIA = 1 AND o.SECUENCIA = 1";

} // namespace

// The table is built on the first call as a function-local static. Every later call returns that
// same vector, in the same order, by reference.
const std::vector<Corrida> &corridas()
{
    // A file with its own sales and purchases runs appears twice, told apart by the third field of
    // Caso. Its sum then switches between the Clientes and Proveedores conditions, and between the
    // sales and purchases proforma lists.
    static const std::vector<Corrida> todas = {
        {{"RP_CTACTE2S", 0, false, false, {}}, "Debe", lineas(Clientes + SinProformaVentas + Propios, Debe)},
        {{"RP_CTACTE2S", 0, true, false, {}}, "Debe", lineas(Proveedores + SinProformaCompras + Propios, Debe)},
        {{"RP_CTACTE2", 0, false, false, [](Foto &f) { f.ChkTipo0 = 1; }},
         "Debe",
         lineas(Clientes + SinProformaVentas + Propios, Debe)},
        {{"RP_CTACTE2", 0, true, false, [](Foto &f) { f.ChkTipo0 = 1; }},
         "Debe",
         lineas(Proveedores + SinProformaCompras + Propios, Debe)},
        {{"RP_CTACTE2UNEGS", 0, false, false,
          [](Foto &f) {
              // The per-unit box and the units 1 and 3 go together. The sum adds Unidades13 so
              // that it covers the same units.
              f.chkPorUnegocio = 1;
              unidades13(f);
          }},
         "Debe",
         lineas(Clientes + SinProformaVentas + Unidades13 + Propios, Debe)},
        {{"RP_CTACTE2UNEG", 0, false, true,
          [](Foto &f) {
              // This file is checked on its Haber column. Its sum keeps the proformas, unlike the
              // sum for RP_CTACTE2UNEGS.
              f.chkPorUnegocio = 1;
              unidades13(f);
          }},
         "Haber",
         lineas(Clientes + Unidades13 + Propios, "m.IMPORTE - (" + std::string(Debe) + ")")},
        {{"RP_CTACTE2aS", 0, false, false, [](Foto &f) { f.ChkDetalle = 1; }},
         "Debe",
         lineas(Clientes + SinProformaVentas, Debe)},
        {{"RP_CTACTE2a", 0, false, true, [](Foto &f) { f.ChkDetalle = 1; }}, "Debe", lineas(Clientes, Debe)},
        {{"RP_CTACTE2ac", 0, true, false, [](Foto &f) { f.ChkDetalle = 1; }},
         "Debe",
         lineas(Proveedores + SinProformaCompras, Debe)},
        {{"RP_CTACTE", 0, false, false,
          [](Foto &f) {
              // With this box the statement is built on the work table, so the sum reads
              // AUX_MAYORES. The account range is typed because the builder takes the bounds
              // exactly as given.
              f.ChkImputacion = 1;
              cuentasClientes(f);
          }},
         "Debe",
         Trabajo},
        {{"RP_CTACTE", 0, true, false,
          [](Foto &f) {
              f.ChkImputacion = 1;
              cuentasProveedores(f);
          }},
         "Debe",
         Trabajo + " AND TC <> 'NCPE'"},
        {{"RP_CTACTEDET", 0, false, false,
          [](Foto &f) {
              f.ChkResumenPie = 1;
              f.ChkResumenPieEnabled = true;
          }},
         "Debe",
         lineas(Clientes + SinProformaVentas + Propios, Debe)},
        {{"RP_AnaliticoCtaCteKV", 1, false, false, {}}, "Importe", analitico(false, ImporteVentas)},
        {{"RP_AnaliticoCtaCtecKV", 1, true, false, {}}, "Importe", analitico(true, ImporteCompras)},
        {{"RP_CtaCteSaldos02a", 2, false, false,
          [](Foto &f) {
              // The form takes the date as day/month/year. The sum's bound '2025-01-01' is the
              // same day written the way the ledger's dates compare.
              f.setTexto("FECHA_DESDE", "01/01/2025");
              unidades13(f);
          }},
         "Saldo",
         lineas(Clientes + SinProformas + Unidades13 + " AND m.FECHA >= '2025-01-01'", Movimiento)},
        {{"RP_CtaCteSaldos02a", 2, true, false,
          [](Foto &f) {
              f.setTexto("FECHA_DESDE", "01/01/2025");
              unidades13(f);
          }},
         "Saldo",
         lineas(Proveedores + SinProformas + Unidades13 + " AND m.FECHA >= '2025-01-01'", Movimiento)},
        {{"RP_CtaCteSaldos02b", 2, false, true, unidades13}, "Saldo", saldosUnidad("VE_SALDOSCTA_UNEG")},
        {{"RP_CtaCteSaldos02b_SP", 2, false, false, unidades13}, "Saldo", saldosUnidad("VE_SALDOSCTA_UNEG_SPROFORMA")},
        {{"RP_CtaCteSaldos02b_SP", 2, true, false, unidades13},
         "Saldo",
         saldosUnidad("VE_SALDOSCTA_UNEG_SPROFORMA", Proveedores)},
        {{"RP_CtaCteSaldos02bcc", 2, false, true,
          [](Foto &f) {
              // The same units and the same per-unit sums as the plain 02b file; only this box
              // changes the file the request chooses.
              f.ChkCC = 1;
              unidades13(f);
          }},
         "Saldo",
         saldosUnidad("VE_SALDOSCTA_UNEG")},
        {{"RP_CtaCteSaldos02bcc_SP", 2, false, false,
          [](Foto &f) {
              f.ChkCC = 1;
              unidades13(f);
          }},
         "Saldo",
         saldosUnidad("VE_SALDOSCTA_UNEG_SPROFORMA")},
        {{"RP_CtaCteSaldos02br", 2, false, true,
          [](Foto &f) {
              f.ChkTipo0 = 1;
              unidades13(f);
          }},
         "Saldo",
         saldosUnidad("VE_SALDOSCTA_UNEG")},
        {{"RP_CtaCteSaldos02br_SP", 2, false, false,
          [](Foto &f) {
              f.ChkTipo0 = 1;
              unidades13(f);
          }},
         "Saldo",
         saldosUnidad("VE_SALDOSCTA_UNEG_SPROFORMA")},
        {{"RP_CtaCteSaldos02b_UNEG", 2, false, true,
          [](Foto &f) {
              f.chkSaldosPorUnegocio = 1;
              unidades13(f);
          }},
         "Saldo",
         saldosUnidad("VE_SALDOSCTA_UNEG")},
        {{"RP_CtaCteSaldos02b_SPUNEG", 2, false, false,
          [](Foto &f) {
              f.chkSaldosPorUnegocio = 1;
              unidades13(f);
          }},
         "Saldo",
         saldosUnidad("VE_SALDOSCTA_UNEG_SPROFORMA")},
        {{"RP_CtaCteSaldos02c", 3, false, false, {}}, "Saldo", lineas(Clientes + SinProformas, Movimiento)},
        {{"RP_CtaCteResumidoKV", 4, false, false, {}}, "Pendiente", analitico(false, PendienteVentas)},
        {{"RP_CtaCteResumidoKV", 4, true, false, {}}, "Pendiente", analitico(true, PendienteCompras)},
        {{"RP_CtaCteResumidoKV_UNEG", 4, false, false,
          [](Foto &f) {
              // This box leads to the _UNEG file. The analytic sum's closing condition has the
              // unit list appended to it.
              f.chkXUnegocio = 1;
              unidades13(f);
          }},
         "Pendiente",
         analitico(false, PendienteVentas) + " AND m.UNEGOCIO IN ('   1', '   3')"},
        {{"RP_CtaCteSaldos01", 5, false, false, cuentasClientes}, "Saldo", TrabajoSaldo},
        {{"RP_CtaCteSaldos01", 5, true, false, cuentasProveedores}, "Saldo", TrabajoSaldo},
        {{"RP_AtrasoCBs", 12, false, false, {}}, "Importe aplicado", Atrasos},
        {{"RP_DeudaClienteKV", 13, false, false, {}}, "Saldo", Deuda},
        {{"RP_DeudaCliente2KV", 14, false, false, {}}, "Saldo", Deuda},
        {{"RP_NCPE", 16, true, false, {}}, "Importe", lineas(Proveedores + " AND m.TC = 'NCPE'", "m.IMPORTE")},
        // The same files where purchases mode offers their kind too.
        {{"RP_CTACTE2UNEGS", 0, true, false,
          [](Foto &f) {
              f.chkPorUnegocio = 1;
              unidades13(f);
          }},
         "Debe",
         lineas(Proveedores + SinProformaCompras + Unidades13 + Propios, Debe)},
        {{"RP_CTACTE2UNEG", 0, true, true,
          [](Foto &f) {
              f.chkPorUnegocio = 1;
              unidades13(f);
          }},
         "Haber",
         lineas(Proveedores + Unidades13 + Propios, "m.IMPORTE - (" + std::string(Debe) + ")")},
        {{"RP_CTACTEDET", 0, true, false,
          [](Foto &f) {
              f.ChkResumenPie = 1;
              f.ChkResumenPieEnabled = true;
          }},
         "Debe",
         lineas(Proveedores + SinProformaCompras + Propios, Debe)},
        {{"RP_CtaCteSaldos02b", 2, true, true, unidades13}, "Saldo", saldosUnidad("VE_SALDOSCTA_UNEG", Proveedores)},
        {{"RP_CtaCteSaldos02bcc", 2, true, true,
          [](Foto &f) {
              f.ChkCC = 1;
              unidades13(f);
          }},
         "Saldo",
         saldosUnidad("VE_SALDOSCTA_UNEG", Proveedores)},
        {{"RP_CtaCteSaldos02bcc_SP", 2, true, false,
          [](Foto &f) {
              f.ChkCC = 1;
              unidades13(f);
          }},
         "Saldo",
         saldosUnidad("VE_SALDOSCTA_UNEG_SPROFORMA", Proveedores)},
        {{"RP_CtaCteSaldos02br", 2, true, true,
          [](Foto &f) {
              f.ChkTipo0 = 1;
              unidades13(f);
          }},
         "Saldo",
         saldosUnidad("VE_SALDOSCTA_UNEG", Proveedores)},
        {{"RP_CtaCteSaldos02br_SP", 2, true, false,
          [](Foto &f) {
              f.ChkTipo0 = 1;
              unidades13(f);
          }},
         "Saldo",
         saldosUnidad("VE_SALDOSCTA_UNEG_SPROFORMA", Proveedores)},
        {{"RP_CtaCteSaldos02b_UNEG", 2, true, true,
          [](Foto &f) {
              f.chkSaldosPorUnegocio = 1;
              unidades13(f);
          }},
         "Saldo",
         saldosUnidad("VE_SALDOSCTA_UNEG", Proveedores)},
        {{"RP_CtaCteSaldos02b_SPUNEG", 2, true, false,
          [](Foto &f) {
              f.chkSaldosPorUnegocio = 1;
              unidades13(f);
          }},
         "Saldo",
         saldosUnidad("VE_SALDOSCTA_UNEG_SPROFORMA", Proveedores)},
        {{"RP_CtaCteSaldos02c", 3, true, false, {}}, "Saldo", lineas(Proveedores + SinProformas, Movimiento)},
        {{"RP_CtaCteResumidoKV_UNEG", 4, true, false,
          [](Foto &f) {
              f.chkXUnegocio = 1;
              unidades13(f);
          }},
         "Pendiente",
         analitico(true, PendienteCompras) + " AND m.UNEGOCIO IN ('   1', '   3')"},
    };
    // Always the same vector, never copied, so a test that loops over it does not build the sums
    // again.
    return todas;
}

} // namespace reportstest
