// KVInsertaDetalleCobranzas 'workstation': adds under every voucher of the
// workstation's rows of AUX_MAYORES one row per application that touches it:
// for a voucher that was paid, the receipts, payments and credit notes that
// settled it; for a receipt or payment, the vouchers it settled. A detail row
// carries the voucher's account and key, the application's date, Tipo_Reg
// 'COB', the other voucher in AP_TCO, AP_SUCURSAL, AP_NUMERO, AP_LETRA and in
// DETALLE, and the amount applied in Adicional3; its debit, credit and
// pending columns stay empty. Billings of delivery notes are left out.
#include "platform/tsql/procedures/procedure_args.h"
#include "platform/tsql/procedures/suite_procedures.h"

namespace tsql {

ProcedureResult KVInsertaDetalleCobranzas(ProcedureContext &context, const Values &args)
{
    const std::string workstation = procargs::text(args, 0);
    procargs::run(
        context.db,
        "INSERT INTO AUX_MAYORES (USUARIO, CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, IdComprobante, AP_TCO, "
        "AP_SUCURSAL, AP_NUMERO, AP_LETRA, DETALLE, Adicional3, SALDO_ACTUAL, IdVendedor, UNEGOCIO, Tipo_Reg) "
        "SELECT ?1, w.CUENTA, x.FECHA, w.TC, w.SUCURSAL, w.NUMERO, w.LETRA, w.SUCURSAL || w.NUMERO || w.LETRA, "
        "       x.OTC, x.OSUC, x.ONUM, x.OLET, "
        "       x.PREFIJO || x.OTC || ' ' || x.OSUC || '-' || x.ONUM || x.OLET, x.IMPORTE, "
        "       w.SALDO_ACTUAL, w.IdVendedor, w.UNEGOCIO, 'COB' "
        "FROM (SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, MAX(SALDO_ACTUAL) AS SALDO_ACTUAL, "
        "             MAX(IdVendedor) AS IdVendedor, MAX(UNEGOCIO) AS UNEGOCIO "
        "      FROM AUX_MAYORES "
        "      WHERE USUARIO = ?1 AND TC IS NOT NULL AND IFNULL(Tipo_Reg, '') NOT IN ('ART', 'COB', 'RM') "
        "      GROUP BY CUENTA, TC, SUCURSAL, NUMERO, LETRA) w "
        "JOIN (SELECT CUENTA, TCO_ORIGEN AS TC, SUCURSAL_ORIGEN AS SUC, NUMERO_ORIGEN AS NUM, LETRA_ORIGEN AS LET, "
        "             TC AS OTC, SUCURSAL AS OSUC, NUMERO AS ONUM, LETRA AS OLET, FECHA, IMPORTE, "
        "             'Cancelado por ' AS PREFIJO, ID "
        "      FROM MV_APLICACION WHERE TCO_ORIGEN <> 'RM' "
        "      UNION ALL "
        "      SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, "
        "             FECHA, IMPORTE, 'Aplicado a ', ID "
        "      FROM MV_APLICACION WHERE TCO_ORIGEN <> 'RM') x "
        "  ON x.CUENTA = w.CUENTA AND x.TC = w.TC AND x.SUC = w.SUCURSAL AND x.NUM = w.NUMERO AND x.LET = w.LETRA "
        "ORDER BY w.CUENTA, w.TC, w.SUCURSAL, w.NUMERO, w.LETRA, x.ID",
        {workstation});
    return {};
}

} // namespace tsql
