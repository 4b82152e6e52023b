// The lines an account statement counts. Summary lines repeat what the detail
// lines hold and a closing line takes the account's balance out at the year's
// end, so neither is a movement of the account. An opening line counts by
// what it adds beyond the closing it re-opens: nothing when it puts back the
// same amount (both are left out and the running balance goes on across the
// year's end), the difference when it does not (a re-opening corrected after
// the closing), and its whole amount when it re-opens no closing (the books'
// first opening, balances brought in). The view VE_APERTURACTA works that out
// once for every opening line; the statements read from the ledger join the
// same view (docs/ledger-data.md).
#include "ledger_data/construccion_mayores.h"

namespace ledger {

// Every opening line has its row in the view; any other line none, and
// counts by its own side and amount. Only an opening line is looked up: the
// other lines join on no key, so that a statement the ledger's covering
// indexes answer goes on reading them alone instead of every line's row.
std::string ConstruccionMayores::UnionAperturas()
{
    return "LEFT OUTER JOIN VE_APERTURACTA APERTURA ON APERTURA.ID = CASE WHEN MV_ASIENTOS.ES_SALDO_APERTURA = 1 "
           "THEN MV_ASIENTOS.ID END ";
}

std::string ConstruccionMayores::LineasDelEstado()
{
    return "MV_ASIENTOS.ESRESUMEN = 0 AND (MV_ASIENTOS.EsCierre IS NULL OR MV_ASIENTOS.EsCierre = 0) AND "
           "(MV_ASIENTOS.ES_SALDO_APERTURA = 0 OR APERTURA.INCLUIDA = 1)";
}

std::string ConstruccionMayores::LadoDelEstado()
{
    return "ISNULL(APERTURA.[DEBE-HABER], MV_ASIENTOS.[DEBE-HABER])";
}

// Only an opening line can count on the other side from its own (a re-opening
// that puts back less than its closing took out adds a credit). The lines of
// the other side are told apart first by what the ledger's index holds (the
// side and the line's ID, against the opening lines' IDs, read once), so that
// they are neither read nor joined: the sales account's debit statement,
// which finds no line, stays a scan of the index.
std::string ConstruccionMayores::LineasDelLado(char lado)
{
    const std::string n = "N'" + std::string(1, lado) + "'";
    return "(MV_ASIENTOS.[DEBE-HABER] = " + n +
           " OR MV_ASIENTOS.ID IN (SELECT APERTURAS.ID FROM MV_ASIENTOS APERTURAS with(nolock) WHERE "
           "APERTURAS.ES_SALDO_APERTURA = 1)) AND " +
           LadoDelEstado() + " = " + n;
}

std::string ConstruccionMayores::ImporteDelEstado()
{
    return "ISNULL(APERTURA.IMPORTE, MV_ASIENTOS.IMPORTE)";
}

// Each account's balance before the period by the lines the statement
// counts, one row per account of the range, as a derived table whose account
// column is CUENTA_ANTES. Proformas count as the listed rows do (the kind
// lists every voucher); the pending credit notes the report leaves out are
// left out here too.
std::string ConstruccionMayores::SumasAnteriores(const std::string &desde) const
{
    const std::string unidad = Unidad();
    const std::string clausulaLinea = unidad.empty() ? std::string() : " AND MV_ASIENTOS.UNEGOCIO=" + Texto(unidad);
    std::string notas;
    if (p_.NCPE == NotasPendientes::Excluidas)
        notas = " AND MV_ASIENTOS.TC <> 'NCPE'";
    else if (p_.NCPE == NotasPendientes::SinConciliadas)
        notas = " AND NOT (MV_ASIENTOS.TC = 'NCPE' AND MV_ASIENTOS.CONCILIADO = 1)";
    return "(SELECT MV_ASIENTOS.CUENTA AS CUENTA_ANTES, SUM(CASE WHEN " + LadoDelEstado() + " = 'D' THEN " +
           ImporteDelEstado() + " ELSE -" + ImporteDelEstado() + " END) AS SALDO FROM MV_ASIENTOS with(nolock) " +
           UnionAperturas() + "WHERE " + LineasDelEstado() + " AND MV_ASIENTOS.FECHA < " + desde +
           " AND MV_ASIENTOS.CUENTA " + p_.CondicionCuenta + clausulaLinea + notas + " GROUP BY MV_ASIENTOS.CUENTA)";
}

// The balance before the period goes on each account's balance row (one per
// account, without a date), which every account of the range has and which
// the statement reads it from, whether or not the account moved in the
// period. Written once per account rather than on every listed row: the
// listed rows of one account all hold the same value, and writing them cost
// as much as listing them.
bool ConstruccionMayores::SaldosAnteriores(const std::string &desde)
{
    // One pass over the workstation's rows: the sums are grouped once and
    // looked up per balance row, 0 for an account without earlier lines.
    return EjecutaYPrueba("UPDATE AUX_MAYORES SET SALDO_ANTERIOR = ISNULL((SELECT ANTES.SALDO FROM " +
                          SumasAnteriores(desde) +
                          " ANTES WHERE ANTES.CUENTA_ANTES = AUX_MAYORES.CUENTA), 0) WHERE AUX_MAYORES.USUARIO =" +
                          Clave() + " AND AUX_MAYORES.FECHA IS NULL");
}

} // namespace ledger
