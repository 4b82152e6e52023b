// KV_RP_ANALITICOCTACTE 'first account', 'last account', 'from date',
// 'to date', 'first seller', 'last seller': the analytic current account.
// One row per voucher of the customers' and suppliers' accounts in the range,
// dated in the range, with its full amount and what is still pending of it:
//   [debe-haber]  the side of the voucher on the account ('D' an invoice of a
//                 customer or a payment to a supplier, 'H' the other way round),
//   Importe       the voucher's amount (positive),
//   Saldo         what is still owed of it, or its credit still unused (positive).
// The seller range applies to customers' vouchers; a first seller "CPRA"
// (the purchases request) leaves every customer out. Empty bounds are open.
#include "platform/tsql/date_order.h"
#include "platform/tsql/expression_writer.h"
#include "platform/tsql/procedures/procedure_args.h"
#include "platform/tsql/procedures/suite_procedures.h"

namespace tsql {

ProcedureResult KV_RP_ANALITICOCTACTE(ProcedureContext &, const Values &args)
{
    using namespace procargs;
    std::string fromAccount = text(args, 0);
    std::string toAccount = text(args, 1);
    if (toAccount.empty())
        toAccount = "999999999999999";
    const std::string fromDate = isoDate(text(args, 2), "0001-01-01");
    const std::string toDate = isoDate(text(args, 3), "9999-12-31");
    // Seller codes are kept with their leading blanks ("   1"): only the
    // arguments' surrounding quotes are removed, never the blanks inside.
    auto seller = [&](std::size_t i, const char *open) {
        if (i >= args.size())
            return std::string(open);
        const auto *s = std::get_if<std::string>(&args[i]);
        std::string v = s ? *s : text(args, i);
        while (v.size() >= 2 && (v.front() == '\'' || v.front() == '"') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        return v.find_first_not_of(' ') == std::string::npos ? std::string(open) : v;
    };
    const std::string fromSeller = seller(4, "");
    const std::string toSeller = seller(5, "ZZZZ");

    ProcedureResult result;
    result.resultQuery =
        "SELECT v.CUENTA AS Cuenta, v.FECHA AS fecha, v.TC, v.SUCURSAL AS Sucursal, v.NUMERO AS Numero, "
        "       v.LETRA AS Letra, v.IDCOMPROBANTE AS IdComprobante, "
        "       CASE WHEN (v.ORIGEN = 'V') = (v.IMPORTE >= 0) THEN 'D' ELSE 'H' END AS [debe-haber], "
        "       ABS(v.IMPORTE) AS Importe, ABS(v.IMPORTE - v.PAGO) AS Saldo, "
        "       v.IDVENDEDOR AS IdVendedor, v.VENCIMIENTO AS vencimiento, v.DETALLE AS Detalle, "
        "       v.UNEGOCIO AS UNegocio, v.tipovista, v.DESCRIPCION, "
        "       (SELECT MAX(m.CONCILIADO) FROM MV_ASIENTOS m WHERE m.CUENTA = v.CUENTA AND m.TC = v.TC "
        "          AND m.SUCURSAL = v.SUCURSAL AND m.NUMERO = v.NUMERO AND m.LETRA = v.LETRA) AS CONCILIADO, "
        "       a.ZONA, a.PROVINCIA, a.IDCOND_CPRA_VTA "
        "FROM VX_CPTES_CTACTE v LEFT JOIN MA_CUENTASADIC a ON a.CODIGO = v.CUENTA "
        "WHERE v.CUENTA >= ?1 AND v.CUENTA <= ?2 AND " +
        writeDateComparison("v.FECHA", ">=", "?3") + " AND " + writeDateComparison("v.FECHA", "<=", "?4") +
        "  AND (v.ORIGEN = 'C' OR IFNULL(v.IDVENDEDOR, '') BETWEEN ?5 AND ?6) "
        "ORDER BY v.CUENTA, " +
        writeDateOrder("v.FECHA") + ", v.TC, v.SUCURSAL, v.NUMERO, v.LETRA";
    result.resultParams = {fromAccount, toAccount, fromDate, toDate, fromSeller, toSeller};
    return result;
}

} // namespace tsql
