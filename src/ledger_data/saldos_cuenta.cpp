// Account balances: the balance kinds 4, 41 and 42, and ActualizaSaldoActual,
// which also ends every kind that lists rows. The balance of an account at
// the end date comes from the ledger (debits minus credits up to that date)
// or, when nothing lies after the end date, the range starts at a title
// account and no seller is asked for, from the current-balance view.
#include "ledger_data/construccion_mayores.h"

#include "data/db_dll.h"
#include "platform/adodb/recordset.h"
#include "platform/runtime/strings.h"
#include "services/settings.h"

namespace ledger {

void ConstruccionMayores::SaldosCuenta()
{
    ActualizaSaldoActual();
    if (p_.ConRemitos)
        SumaRemitosPendientes();
    ActualizaSaldoCheques();
    const bool sinVendedores = p_.VendedorDesde.empty() && p_.VendedorHasta.empty();
    if (p_.Tipo == TipoMayores::SaldosPorVendedor && sinVendedores)
        AsignaVendedorCuenta();
    if (p_.Tipo == TipoMayores::Saldos || (p_.Tipo == TipoMayores::SaldosControlCredito && sinVendedores))
        LimpiaVendedor();
}

// True when the ledger holds a line after the end date (of the unit, when
// one is asked for). The probe stays open until the build ends.
bool ConstruccionMayores::HayAsientosPosteriores()
{
    const std::string unidad = Unidad().empty() ? std::string() : " AND UNEGOCIO=" + Texto(Unidad());
    sondeo_ = std::make_unique<adodb::Recordset>();
    bool posteriores = true;
    Paso([&] {
        db_.AbrirRecordset(
            "SELECT TOP 1 * FROM MV_ASIENTOS with(nolock) WHERE FECHA > " + Fecha(p_.FechaHasta) + unidad, *sondeo_);
        // A probe that could not be opened says nothing: the ledger path is right either way.
        if (sondeo_->state() == adodb::ObjectState::Open)
            posteriores = !sondeo_->bof();
    });
    return posteriores;
}

// Debits minus credits up to the end date, one row per account (and seller,
// with one seller) of `cuentas`, as a derived table: its account column is
// named `columnaCuenta`. `lineas` narrows the lines (unit, proformas).
std::string ConstruccionMayores::SumasPorCuenta(const std::string &fecha, const std::string &cuentas,
                                                const std::string &lineas, const char *columnaCuenta) const
{
    const bool vendedor = UnVendedor();
    return "(SELECT MV_ASIENTOS.CUENTA AS " + std::string(columnaCuenta) + ", " +
           std::string(vendedor ? "MV_ASIENTOS.IDVENDEDOR, " : "") +
           "ISNULL(SUM(CASE WHEN MV_ASIENTOS.[DEBE-HABER]= 'D' THEN MV_ASIENTOS.IMPORTE END),0) - "
           "ISNULL(SUM(CASE WHEN MV_ASIENTOS.[DEBE-HABER]= 'H' THEN MV_ASIENTOS.IMPORTE END),0) AS SALDO "
           "FROM MV_ASIENTOS with(nolock) WHERE (MV_ASIENTOS.EsResumen = 0) AND (MV_ASIENTOS.FECHA <= " +
           fecha + ") AND MV_ASIENTOS.CUENTA " + cuentas + lineas + " GROUP BY MV_ASIENTOS.CUENTA" +
           (vendedor ? ", MV_ASIENTOS.IDVENDEDOR" : "") + ")";
}

// The balance of every account of the workstation's rows, summed once per
// account (and seller, with one seller) and joined to the rows: the same
// debits minus credits up to the end date as a sum asked again for every row,
// which the embedded database would run once per row, without growing with
// the rows times the lines of their account. `lineas` narrows the lines (unit,
// proformas), `filas` the rows (unit).
std::string ConstruccionMayores::SaldosPorCuenta(const std::string &fecha, const std::string &lineas,
                                                 const std::string &filas) const
{
    const bool vendedor = UnVendedor();
    return "UPDATE AUX_MAYORES SET SALDO_ACTUAL = SALDOS.SALDO FROM AUX_MAYORES INNER JOIN " +
           SumasPorCuenta(fecha, "IN (SELECT CUENTA FROM AUX_MAYORES WHERE AUX_MAYORES.USUARIO =" + Clave() + ")",
                          lineas, "CUENTA") +
           " SALDOS ON SALDOS.CUENTA = AUX_MAYORES.CUENTA" +
           (vendedor ? " AND SALDOS.IDVENDEDOR = AUX_MAYORES.IDVENDEDOR" : "") +
           " WHERE AUX_MAYORES.USUARIO =" + Clave() + " " + filas;
}

// Whether the balances come from the ledger (true) or from the current-balance
// view: the ledger when a line lies after the end date, the range is partial,
// a seller range is asked for or proformas are left out. Decided once per
// build (the probe runs once); false in `sigue` when the build ended.
bool ConstruccionMayores::SaldosPorLibro(bool &sigue)
{
    sigue = true;
    if (porLibro_)
        return *porLibro_;
    std::string referencia = p_.FechaHasta;
    if (!rt::Trim(p_.FechaHasta).empty() && !HayAsientosPosteriores())
        referencia.clear();
    if (!Sigue()) {
        sigue = false;
        return true;
    }
    porLibro_ = !rt::Trim(referencia).empty() || RangoParcial || HayRangoVendedores() || SinProformas();
    return *porLibro_;
}

// Proformas in use and not asked for: the balances leave them out as the
// report's rows do, so that every balance kind agrees with "Saldos" without
// proformas. Only the ledger can tell them apart.
bool ConstruccionMayores::SinProformas() const
{
    return ModGlobal::gUsaFacturaProforma && p_.IncluirProforma == 0;
}

std::string ConstruccionMayores::ClausulaProformas() const
{
    return SinProformas() ? " AND MV_ASIENTOS.TC NOT IN ('FP', 'NCFP', 'CBFP', 'FPC', 'NCCP', 'PGFP')" : std::string();
}

void ConstruccionMayores::ActualizaSaldoActual()
{
    if (!Aviso("95% Completado"))
        return;
    bool sigue = true;
    const bool porLibro = SaldosPorLibro(sigue);
    if (!sigue)
        return;

    const std::string unidad = Unidad();
    const std::string clausulaLinea = unidad.empty() ? std::string() : " AND UNEGOCIO=" + Texto(unidad);
    const std::string clausulaFila = unidad.empty() ? std::string() : " AND AUX_MAYORES.UNEGOCIO=" + Texto(unidad);
    const std::string clausulaVista =
        unidad.empty() ? std::string() : " AND VE_SALDOSCTA_UNEG.UNEGOCIO=" + Texto(unidad);
    const std::string clausulaProformas = ClausulaProformas();
    if (porLibro) {
        if (!Aviso("96% Completado"))
            return;
        if (!EjecutaYPrueba("INSERT INTO AUX_MAYORES (CUENTA,SALDO_ACTUAL,USUARIO) SELECT CODIGO,0," + Clave() +
                            " FROM MA_CUENTAS WHERE (TITULO = 0) AND CODIGO " + CondicionCodigo))
            return;
        std::string fecha;
        if (!Paso([&] { fecha = Fecha(p_.FechaHasta); }))
            return;
        // Rows that took their balance as they went in hold what this would write; only the
        // per-account rows, which have no date, are left.
        const std::string filas = saldosEnFilas_ ? clausulaFila + " AND AUX_MAYORES.FECHA IS NULL" : clausulaFila;
        if (!EjecutaYPrueba(SaldosPorCuenta(fecha, clausulaLinea + clausulaProformas, filas)))
            return;
        // An account without lines up to the end date (of the row's seller, with one seller) has balance 0.
        if (!EjecutaYPrueba("UPDATE AUX_MAYORES SET SALDO_ACTUAL = 0 WHERE AUX_MAYORES.USUARIO =" + Clave() +
                            " AND AUX_MAYORES.SALDO_ACTUAL IS NULL" + clausulaFila))
            return;
    } else {
        if (!EjecutaYPrueba("INSERT INTO AUX_MAYORES (CUENTA,SALDO_ACTUAL,USUARIO) SELECT CUENTA,SALDO," + Clave() +
                            " FROM VE_SALDOSCTA  WHERE CUENTA " + p_.CondicionCuenta))
            return;
        if (!Aviso("97% Completado"))
            return;
        // The listed rows took their balance from this same view as they went in, and the
        // per-account rows were just taken from it: no row is left without one to look for.
        // Otherwise there is no null guard: an account the view lacks keeps no balance, as the
        // view says. The view is grouped once and joined, rather than asked again for every row.
        // Only the rows without a balance are written: the others are the per-account rows just
        // taken from the same view, which already hold what the update would write.
        if (!saldosEnFilas_) {
            const std::string sql =
                unidad.empty()
                    ? "UPDATE AUX_MAYORES SET SALDO_ACTUAL = VE_SALDOSCTA.SALDO FROM AUX_MAYORES INNER JOIN "
                      "VE_SALDOSCTA ON VE_SALDOSCTA.CUENTA = AUX_MAYORES.CUENTA WHERE AUX_MAYORES.USUARIO =" +
                          Clave() + " AND AUX_MAYORES.SALDO_ACTUAL IS NULL"
                    : "UPDATE AUX_MAYORES SET SALDO_ACTUAL = VE_SALDOSCTA_UNEG.SALDO FROM AUX_MAYORES INNER JOIN "
                      "VE_SALDOSCTA_UNEG ON VE_SALDOSCTA_UNEG.CUENTA = AUX_MAYORES.CUENTA " +
                          clausulaVista + " WHERE AUX_MAYORES.USUARIO =" + Clave() +
                          " AND AUX_MAYORES.SALDO_ACTUAL IS NULL " + clausulaFila;
            if (!EjecutaYPrueba(sql))
                return;
        }
    }

    if (p_.Tipo == TipoMayores::SaldosControlCredito && !Aviso("97% Completado"))
        return;
    AsignaUsuario();
}

} // namespace ledger
