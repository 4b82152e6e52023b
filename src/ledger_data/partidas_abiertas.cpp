// Open items and pending credits: the kinds 1, 3 and 17. Every voucher with a
// pending balance and every pending credit of the accounts, kept to the
// period by date (or due date for the collection projections), then the
// account balances.
#include "ledger_data/construccion_mayores.h"

namespace ledger {

namespace {

// The rows go in by account and voucher, the order the views group them in:
// a report that lists a group's rows as they were written shows them so on
// any server.
constexpr const char *PorComprobante = " ORDER BY CUENTA, TC, SUCURSAL, NUMERO, LETRA";

} // namespace

void ConstruccionMayores::PartidasAbiertas()
{
    if (!Aviso("5 % Completado"))
        return;
    const bool compras = EsCompras();
    // One seller: only that seller's vouchers and credits. Two different bounds do not filter here.
    const std::string vendedor = UnVendedor() ? " and IdVendedor = " + Texto(p_.VendedorDesde) : std::string();

    // A supplier's voucher amount lands on the credit side (ColumnaImporte is swapped by the frame).
    const std::string vouchers =
        "Insert Into Aux_Mayores (Cuenta,Fecha,TC,Sucursal,Numero,Letra," + ColumnaImporte + "," + ColumnaPago + "," +
        (compras ? "SALDO_PARCIAL,Vencimiento,usuario,UNEGOCIO) " : "SALDO_PARCIAL,Vencimiento,usuario,IDVENDEDOR) ") +
        "SELECT " +
        (p_.Tipo == TipoMayores::PartidasAnaliticas ? "CUENTA,FECHA,TC,SUCURSAL,NUMERO,LETRA,IMPORTE,0,"
                                                    : "CUENTA,FECHA,TC,SUCURSAL,NUMERO,LETRA,IMPORTE,PAGO,") +
        "SALDO,isnull(Vencimiento,fecha)," + Clave() +
        (compras ? ",UNEGOCIO FROM CO_CPTES_SALDOS_UNEG" : ",IDVENDEDOR FROM VE_CPTES_SALDOS_UNEG") +
        " where (Importe > 0)  and cuenta " + p_.CondicionCuenta + vendedor + PorComprobante;
    if (!EjecutaYPrueba(vouchers))
        return;
    if (!Aviso("35 % Completado"))
        return;

    const std::string creditos =
        compras ? "Insert Into Aux_Mayores (Cuenta,Fecha,TC,Sucursal,Numero,Letra," + ColumnaPago +
                      ",SALDO_PARCIAL,Vencimiento,usuario, UNEGOCIO) SELECT " +
                      (p_.Tipo == TipoMayores::PartidasAnaliticas
                           ? "CUENTA,FECHA,TC,SUCURSAL,NUMERO,LETRA,SALDO,0,"
                           : "CUENTA,FECHA,TC,SUCURSAL,NUMERO,LETRA,SALDO,SALDO*-1,") +
                      "Fecha," + Clave() + ", UNEGOCIO FROM CO_CPTES_CREDITOS_PENDIENTES where  cuenta " +
                      p_.CondicionCuenta + vendedor + PorComprobante
                : "Insert Into Aux_Mayores (Cuenta,Fecha,TC,Sucursal,Numero,Letra," + ColumnaPago +
                      ",SALDO_PARCIAL,Vencimiento,usuario,IDVENDEDOR) SELECT "
                      "CUENTA,FECHA,TC,SUCURSAL,NUMERO,LETRA,SALDO,SALDO*-1,Fecha," +
                      Clave() + ",IDVENDEDOR FROM VE_CPTES_CREDITOS_PENDIENTES_SINREMITOS where  cuenta " +
                      p_.CondicionCuenta + vendedor + PorComprobante;
    if (!EjecutaYPrueba(creditos))
        return;

    // Items outside the period go, by due date for the collection
    // projections: the page shows "Desde" and "Hasta", and a projection to
    // June must not list what falls due in July.
    std::string desde, hasta;
    if (!Paso([&] {
            desde = Fecha(p_.FechaDesde);
            hasta = Fecha(p_.FechaHasta);
        }))
        return;
    const std::string porFecha = p_.PorVencimiento ? "VENCIMIENTO" : "Fecha";
    if (!EjecutaYPrueba("Delete Aux_Mayores Where " + porFecha + " < " + desde + " AND USUARIO =" + Clave()))
        return;
    if (!EjecutaYPrueba("Delete Aux_Mayores Where " + porFecha + " > " + hasta + " AND USUARIO =" + Clave()))
        return;
    // Proformas answered No (or not in use): the proforma vouchers are no part of the open items.
    if (p_.IncluirProforma == 0 &&
        !EjecutaYPrueba("Delete Aux_Mayores Where TC IN ('FP', 'NCFP', 'CBFP', 'FPC', 'NCCP', 'PGFP') AND USUARIO =" +
                        Clave()))
        return;
    if (!Aviso("70 % Completado"))
        return;

    // The customers' summarised kind shows no detail.
    if (compras || p_.Tipo != TipoMayores::PartidasResumidas) {
        if (!CompletaDetalle(false))
            return;
    }
    if (!Aviso("90 % Completado"))
        return;
    ActualizaSaldoActual();
    if (!Sigue())
        return;
    Aviso("100 % Completado");
}

} // namespace ledger
