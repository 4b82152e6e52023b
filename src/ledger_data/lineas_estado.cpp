// The lines an account statement counts. Summary lines repeat what the detail
// lines hold, and opening and closing entries count by what they change (the
// closing lines of an account on one day are one closing, its opening lines of
// one day one opening): an opening by what it adds beyond the closing it
// re-opens (nothing when it puts back the same amount, its whole sum when it
// re-opens none), a closing never re-opened by its sum at its day's last
// second. The view VX_MAYORCTA_APERTURAS lists the opening and closing lines
// that count, each with the side, amount and date and time it counts by and
// the ledger's other columns under their own names, for the account as a
// whole (AMBITO 0) and per business unit (AMBITO 1); the statements here read
// them next to the ledger's other lines (docs/ledger-data.md). Their date
// bounds compare the date and time, so a period that ends on a closing's day
// ends before it, and the balance before a period that starts after that day
// counts it.
#include "ledger_data/construccion_mayores.h"

#include "data/db_dll.h"
#include "platform/adodb/connection.h"
#include "platform/adodb/recordset.h"

namespace ledger {

// The ledger's lines that are neither summary, opening nor closing lines,
// named MV_ASIENTOS and read as the ledger's indexes answer them.
std::string ConstruccionMayores::LineasDelLibro(const std::string &cabeza, const std::string &uniones,
                                                const std::string &condicion, const std::string &cola)
{
    return cabeza + " MV_ASIENTOS" + uniones +
           " WHERE MV_ASIENTOS.ESRESUMEN = 0 AND MV_ASIENTOS.ES_SALDO_APERTURA = 0 AND (MV_ASIENTOS.EsCierre IS NULL "
           "OR MV_ASIENTOS.EsCierre = 0) AND " +
           condicion + cola;
}

// The few opening and closing lines the view lists, named MV_ASIENTOS.
std::string ConstruccionMayores::AperturasDelEstado(const std::string &cabeza, const std::string &uniones,
                                                    const std::string &condicion, const std::string &cola,
                                                    bool porUnidad)
{
    return cabeza + " VX_MAYORCTA_APERTURAS MV_ASIENTOS" + uniones +
           " WHERE MV_ASIENTOS.AMBITO = " + (porUnidad ? "1" : "0") + " AND " + condicion + cola;
}

// Both, joined by UNION ALL.
std::string ConstruccionMayores::SobreLineasDelEstado(const std::string &cabeza, const std::string &uniones,
                                                      const std::string &condicion, const std::string &cola,
                                                      bool porUnidad)
{
    return LineasDelLibro(cabeza, uniones, condicion, cola) + " UNION ALL " +
           AperturasDelEstado(cabeza, uniones, condicion, cola, porUnidad);
}

// An opening or closing line counts before the period only when it is dated
// before it (a closing at its day's end), so a range without one dated
// before the period needs no pairing for its balances before it: the
// pairing reads every opening and closing line of the ledger, a dearer
// statement than the range's own lines (a period that starts with the books,
// or before the first closing). The probe reads the few opening and closing
// lines through their own index; one that fails leaves the pairing in.
bool ConstruccionMayores::AperturasAntes(const std::string &desde)
{
    try {
        adodb::Recordset rs = db_.gCnn.execute(
            "SELECT TOP 1 ID FROM MV_ASIENTOS with(nolock) WHERE (ES_SALDO_APERTURA = 1 OR EsCierre = 1) AND "
            "ESRESUMEN = 0 AND FECHA < " +
            desde + " AND CUENTA " + p_.CondicionCuenta);
        const bool hay = !rs.eof();
        rs.close();
        return hay;
    } catch (const std::exception &) {
        return true;
    }
}

// Each account's balance before the period by the lines the statement
// counts, one row per account of the range, as a derived table whose account
// column is CUENTA_ANTES. Proformas count as the listed rows do (the kind
// lists every voucher); the pending credit notes the report leaves out are
// left out here too.
std::string ConstruccionMayores::SumasAnteriores(const std::string &desde, bool conAperturas) const
{
    const std::string unidad = Unidad();
    const std::string clausulaLinea = unidad.empty() ? std::string() : " AND MV_ASIENTOS.UNEGOCIO=" + Texto(unidad);
    std::string notas;
    if (p_.NCPE == NotasPendientes::Excluidas)
        notas = " AND MV_ASIENTOS.TC <> 'NCPE'";
    else if (p_.NCPE == NotasPendientes::SinConciliadas)
        notas = " AND NOT (MV_ASIENTOS.TC = 'NCPE' AND MV_ASIENTOS.CONCILIADO = 1)";
    const std::string cabeza = "SELECT MV_ASIENTOS.CUENTA AS CUENTA_ANTES, SUM(CASE WHEN MV_ASIENTOS.[DEBE-HABER] = "
                               "'D' THEN MV_ASIENTOS.IMPORTE ELSE -MV_ASIENTOS.IMPORTE END) AS SALDO FROM";
    const std::string condicion =
        "MV_ASIENTOS.FECHA < " + desde + " AND MV_ASIENTOS.CUENTA " + p_.CondicionCuenta + clausulaLinea + notas;
    const std::string cola = " GROUP BY MV_ASIENTOS.CUENTA";
    return "(SELECT CUENTA_ANTES, SUM(SALDO) AS SALDO FROM (" +
           (conAperturas ? SobreLineasDelEstado(cabeza, " with(nolock)", condicion, cola, !unidad.empty())
                         : LineasDelLibro(cabeza, " with(nolock)", condicion, cola)) +
           ") PARTES GROUP BY CUENTA_ANTES)";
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
                          SumasAnteriores(desde, AperturasAntes(desde)) +
                          " ANTES WHERE ANTES.CUENTA_ANTES = AUX_MAYORES.CUENTA), 0) WHERE AUX_MAYORES.USUARIO =" +
                          Clave() + " AND AUX_MAYORES.FECHA IS NULL");
}

} // namespace ledger
