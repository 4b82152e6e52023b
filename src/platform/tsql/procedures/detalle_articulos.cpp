// KVInsertaDetalleArticulos 'workstation', purchases: adds under every
// voucher of the workstation's rows of AUX_MAYORES one row per article line
// of that voucher (sales vouchers, or purchase vouchers when purchases is 1).
// A detail row carries the voucher's account, date and key, Tipo_Reg 'ART',
// the article's description in DETALLE, its code in Adicional4, the quantity
// in Adicional2 and the line amount in Adicional3; its debit, credit and
// pending columns stay empty so that the statement's totals do not change.
#include "platform/tsql/date_order.h"
#include "platform/tsql/procedures/procedure_args.h"
#include "platform/tsql/procedures/suite_procedures.h"

namespace tsql {

ProcedureResult KVInsertaDetalleArticulos(ProcedureContext &context, const Values &args)
{
    using namespace procargs;
    const std::string workstation = text(args, 0);
    const std::string origin = flag(args, 1) ? "C" : "V";
    run(context.db,
        "INSERT INTO AUX_MAYORES (USUARIO, CUENTA, FECHA, VENCIMIENTO, TC, SUCURSAL, NUMERO, LETRA, IdComprobante, "
        "DETALLE, Adicional2, Adicional3, Adicional4, SALDO_ACTUAL, IdVendedor, UNEGOCIO, Tipo_Reg) "
        "SELECT ?1, w.CUENTA, w.FECHA, w.VENCIMIENTO, w.TC, w.SUCURSAL, w.NUMERO, w.LETRA, c.IDCOMPROBANTE, "
        "       d.DESCRIPCION, d.CANTIDAD, d.IMPORTE, d.IDARTICULO, w.SALDO_ACTUAL, w.IdVendedor, w.UNEGOCIO, 'ART' "
        "FROM (SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, MIN(FECHA) AS FECHA, MIN(VENCIMIENTO) AS VENCIMIENTO, "
        "             MAX(SALDO_ACTUAL) AS SALDO_ACTUAL, MAX(IdVendedor) AS IdVendedor, MAX(UNEGOCIO) AS UNEGOCIO "
        "      FROM AUX_MAYORES "
        "      WHERE USUARIO = ?1 AND TC IS NOT NULL AND IFNULL(Tipo_Reg, '') NOT IN ('ART', 'COB') "
        "      GROUP BY CUENTA, TC, SUCURSAL, NUMERO, LETRA) w "
        "JOIN MV_CPTE c ON c.TC = w.TC AND c.IDCOMPROBANTE = w.SUCURSAL || w.NUMERO || w.LETRA "
        "              AND c.CUENTA = w.CUENTA AND c.ORIGEN = ?2 "
        "JOIN MV_CPTE_ARTICULOS d ON d.TC = c.TC AND d.IDCOMPROBANTE = c.IDCOMPROBANTE "
        "                        AND d.IDCOMPLEMENTO = c.IDCOMPLEMENTO "
        "ORDER BY w.CUENTA, " +
            writeDateOrder("w.FECHA") + ", w.TC, w.SUCURSAL, w.NUMERO, w.LETRA, d.RENGLON",
        {workstation, origin});
    return {};
}

} // namespace tsql
