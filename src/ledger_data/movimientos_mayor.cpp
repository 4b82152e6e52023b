// Ledger movements: the kind 2. One row per debit and per credit line of the
// accounts and dates asked for, as the statements count them (summary lines
// left out, opening and closing entries by what they change: an opening by
// what it adds beyond the closing it re-opens, on the side of that difference,
// a closing never re-opened at its day's end, after the day's other rows),
// the delivery-note origin of sales, the ledger detail, then the balances and,
// on each account's balance row, its balance before the period.
#include "ledger_data/construccion_mayores.h"

namespace ledger {

namespace {

const char *const Columnas = "SELECT MV_ASIENTOS.CUENTA, MV_ASIENTOS.FECHA, MV_ASIENTOS.TC, MV_ASIENTOS.SUCURSAL, "
                             "MV_ASIENTOS.NUMERO, MV_ASIENTOS.LETRA, ";

} // namespace

void ConstruccionMayores::MovimientosMayor()
{
    if (!Aviso("10 % Completado"))
        return;
    std::string desde;
    std::string hasta;
    if (!FechasLimite(desde, hasta))
        return;

    // With a seller range the account's own seller decides, and rows carry it;
    // an account without additional data then has no seller and no rows.
    const bool rango = HayRangoVendedores();
    const std::string vendedor = rango ? "MA_CUENTASADIC.IdVendedor, " : "MV_ASIENTOS.IdVendedor, ";
    const std::string uniones = rango
                                    ? " with(nolock) INNER JOIN MA_CUENTAS ON MV_ASIENTOS.CUENTA = MA_CUENTAS.CODIGO "
                                      "LEFT OUTER JOIN MA_CUENTASADIC ON MA_CUENTAS.CODIGO = MA_CUENTASADIC.CODIGO "
                                    : " with(nolock) INNER JOIN MA_CUENTAS ON MV_ASIENTOS.Cuenta = MA_CUENTAS.CODIGO ";
    const std::string lineas = " fecha Between " + desde + " and " + hasta + " and cuenta " + p_.CondicionCuenta +
                               (rango ? " AND (MA_CUENTASADIC.IdVendedor BETWEEN " + Texto(p_.VendedorDesde) + " AND " +
                                            Texto(p_.VendedorHasta) + ")"
                                      : std::string());

    // Sales billed from a delivery note show that note on their debit rows.
    // The note is looked up as the rows go in, rather than by a second pass
    // over them: the same voucher key, cut to the widths the work table keeps.
    // A sale without one would be left without detail and then given the
    // detail of one of the ledger lines of its account and voucher: its own
    // line is one of them, so it keeps its own detail at once, unless its key
    // is longer than the work table keeps (the back-fill then looks it up by
    // the cut key, as before).
    const std::string detalleDebe =
        EsCompras() ? std::string("MV_ASIENTOS.DETALLE")
                    : std::string("ISNULL((Select TOP 1 Tco_Origen + IdComprobante_origen From Mv_Aplicacion "
                                  "with(nolock) Where tco_origen = 'RM' and (MV_ASIENTOS.TC = Mv_APLICACION.TC AND "
                                  "LEFT(MV_ASIENTOS.SUCURSAL, 4) = Mv_APLICACION.SUCURSAL AND "
                                  "LEFT(MV_ASIENTOS.NUMERO, 8) = Mv_APLICACION.NUMERO AND "
                                  "LEFT(MV_ASIENTOS.LETRA, 1) = Mv_APLICACION.LETRA)), CASE WHEN "
                                  "LEN(MV_ASIENTOS.SUCURSAL) <= 4 AND LEN(MV_ASIENTOS.NUMERO) <= 8 AND "
                                  "LEN(MV_ASIENTOS.LETRA) <= 1 THEN MV_ASIENTOS.DETALLE END)");
    // Without a unit (which the current-balance view has no column for here)
    // and without one seller (whose balances go by the line's seller), the
    // rows take their account's balance as they go in, from the view or
    // summed from the ledger once per account of the range; the balance step
    // then leaves them alone instead of rewriting every row.
    std::string columnaSaldo, valorSaldo, tablaSaldo;
    if (Unidad().empty() && !UnVendedor()) {
        bool sigue = true;
        const bool porLibro = SaldosPorLibro(sigue);
        if (!sigue)
            return;
        // The account column has a name of its own: the conditions below name "cuenta" unqualified.
        std::string saldos;
        if (porLibro) {
            std::string fecha;
            if (!Paso([&] { fecha = Fecha(p_.FechaHasta); }))
                return;
            saldos = SumasPorCuenta(fecha, p_.CondicionCuenta, ClausulaProformas(), "CUENTA_SALDO");
        } else {
            saldos = "(SELECT CUENTA AS CUENTA_SALDO, SALDO FROM VE_SALDOSCTA)";
        }
        columnaSaldo = ",SALDO_ACTUAL";
        valorSaldo = ", SALDOS.SALDO";
        tablaSaldo = "LEFT OUTER JOIN " + saldos + " SALDOS ON SALDOS.CUENTA_SALDO = MV_ASIENTOS.CUENTA ";
        saldosEnFilas_ = true;
    }
    // The opening and closing rows go in with the debits, both sides in one
    // part: their pairing reads every opening and closing line of the
    // ledger, once rather than once per side. The credits follow. A report
    // lists rows equal in every sort field (account, date, voucher) in the
    // order they went in: a voucher's debits still before its credits, and
    // an opening or closing row shares its voucher with no other row of its
    // account (one per account and day, counted by what it changes).
    const std::string debe = "MV_ASIENTOS.[DEBE-HABER] = N'D'";
    const std::string importe = "MV_ASIENTOS.IMPORTE";
    const std::string cola = vendedor + "MV_ASIENTOS.VENCIMIENTO, ";
    const std::string debitos =
        Columnas + importe + ", NULL, " + importe + ", " + cola + detalleDebe + ", " + Clave() + valorSaldo + " FROM";
    const std::string porLado = Columnas + std::string("CASE WHEN ") + debe + " THEN " + importe + " END, CASE WHEN " +
                                debe + " THEN NULL ELSE " + importe + " END, CASE WHEN " + debe + " THEN " + importe +
                                " ELSE (" + importe + "*-1) END, " + cola + "CASE WHEN " + debe + " THEN " +
                                detalleDebe + " ELSE MV_ASIENTOS.DETALLE END, " + Clave() + valorSaldo + " FROM";
    if (!EjecutaYPrueba("Insert Into Aux_Mayores (Cuenta,Fecha,TC,Sucursal,Numero,Letra,[IMPORTE-DEBE],"
                        "[IMPORTE-HABER],SALDO_PARCIAL,IdVendedor,Vencimiento,Detalle,usuario" +
                        columnaSaldo + ") " +
                        LineasDelLibro(debitos, uniones + tablaSaldo, debe + " AND " + lineas, "") + " UNION ALL " +
                        AperturasDelEstado(porLado, uniones + tablaSaldo,
                                           "MV_ASIENTOS.[DEBE-HABER] IN (N'D', N'H') AND " + lineas, "", false)))
        return;
    if (!Aviso("35 % Completado"))
        return;

    if (!EjecutaYPrueba("Insert Into Aux_Mayores (Cuenta,Fecha,TC,Sucursal,Numero,Letra,[IMPORTE-HABER],"
                        "SALDO_PARCIAL,IdVendedor,Vencimiento,Detalle,usuario" +
                        columnaSaldo + ") " +
                        LineasDelLibro(Columnas + importe + ", (" + importe + "*-1), " + cola +
                                           "MV_ASIENTOS.DETALLE, " + Clave() + valorSaldo + " FROM",
                                       uniones + tablaSaldo, "MV_ASIENTOS.[DEBE-HABER] = N'H' AND " + lineas, "")))
        return;
    if (!Aviso("80 % Completado"))
        return;

    if (!CompletaDetalle(true))
        return;
    ActualizaSaldoActual();
    if (!Sigue())
        return;
    if (!SaldosAnteriores(desde))
        return;
    Aviso("100 % Completado");
}

} // namespace ledger
