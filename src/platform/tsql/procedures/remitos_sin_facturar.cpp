// KVInsertaRemitosSF "'from'", "'to'", "'workstation'", purchases: adds to
// the workstation's rows of AUX_MAYORES one row per delivery note not yet
// billed, of the accounts of the workstation's build (its account list in
// AUX_TMP, or the accounts it already has rows for), dated in the range.
// The note stands as an open voucher: its amount on the side of the
// customer's (debit) or supplier's (credit) vouchers and as pending balance,
// with the account's balance of the other rows in SALDO_ACTUAL. Tipo_Reg
// 'RM' tells these rows apart.
#include "platform/tsql/date_order.h"
#include "platform/tsql/expression_writer.h"
#include "platform/tsql/procedures/procedure_args.h"
#include "platform/tsql/procedures/suite_procedures.h"

namespace tsql {

ProcedureResult KVInsertaRemitosSF(ProcedureContext &context, const Values &args)
{
    using namespace procargs;
    const std::string fromDate = isoDate(text(args, 0), "0001-01-01");
    const std::string toDate = isoDate(text(args, 1), "9999-12-31");
    const std::string workstation = text(args, 2);
    const bool purchases = flag(args, 3);
    const std::string amountColumn = purchases ? "[IMPORTE-HABER]" : "[IMPORTE-DEBE]";
    const std::string view = purchases ? "C_RemitosPendientes" : "V_REMITOSPENDIENTES2";
    run(context.db,
        "INSERT INTO AUX_MAYORES (USUARIO, CUENTA, FECHA, VENCIMIENTO, DETALLE, TC, SUCURSAL, NUMERO, LETRA, "
        "IdComprobante, " +
            amountColumn +
            ", SALDO_PARCIAL, SALDO_ACTUAL, IdVendedor, UNEGOCIO, Tipo_Reg) "
            "SELECT ?1, r.Cuenta, r.Fecha, r.Fecha, 'Remito pendiente de facturar', r.TC, "
            "       substr(r.idcomprobante, 1, 4), substr(r.idcomprobante, 5, 8), substr(r.idcomprobante, 13, 1), "
            "       r.idcomprobante, r.Importe - r.Facturado, r.Importe - r.Facturado, "
            "       (SELECT MAX(x.SALDO_ACTUAL) FROM AUX_MAYORES x WHERE x.USUARIO = ?1 AND x.CUENTA = r.Cuenta), "
            "       r.IdVendedor, r.UNEGOCIO, 'RM' "
            "FROM " +
            view +
            " r "
            "WHERE " +
            writeDateComparison("r.Fecha", ">=", "?2") + " AND " + writeDateComparison("r.Fecha", "<=", "?3") +
            "  AND (r.Cuenta IN (SELECT Cuenta FROM AUX_TMP WHERE USUARIO = ?1) "
            "       OR r.Cuenta IN (SELECT CUENTA FROM AUX_MAYORES WHERE USUARIO = ?1)) "
            "ORDER BY r.Cuenta, " +
            writeDateOrder("r.Fecha") + ", r.idcomprobante",
        {workstation, fromDate, toDate});
    return {};
}

} // namespace tsql
