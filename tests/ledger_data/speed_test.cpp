// The set-based statements the builder runs in place of the suite's per-row
// ones give the same rows: each case builds on the small demo ledger, keeps
// every column of the workstation's rows, runs the suite's own statements on
// the same rows and compares them whole.
#include "ledger_fixture.h"

#include "data/db_dll.h"
#include "ledger_data/construccion_mayores.h"
#include "platform/adodb/connection.h"
#include "platform/errors/msgbox_codes.h"

namespace ledgertest {
namespace {

// Rows as text, one string per row ("<null>" for NULL), from column `desde` on.
std::vector<std::string> comoTexto(const std::vector<demotest::Row> &filas, std::size_t desde = 0)
{
    // Joins each row's values from column `desde` onward, with a "|" after every value. For
    // example, values 300.1, 145.05 and 155.05 become "300.1|145.05|155.05|". A row with no
    // columns past `desde` becomes an empty string, so the result always has one entry per input
    // row.
    std::vector<std::string> out;
    for (const demotest::Row &r : filas) {
        std::string fila;
        for (std::size_t i = desde; i < r.size(); ++i)
            fila += (r[i].null ? std::string("<null>") : r[i].text) + "|";
        out.push_back(fila);
    }
    return out;
}

// Fixture for the speed tests: each test builds rows through `genera`, keeps them as text, then
// rebuilds or overwrites the same rows with the suite's statements and compares the two results.
class SpeedTest : public LedgerTest
{
protected:
    // Every column of our workstation's rows in ID order, as text (the ID itself left out with `sinId`).
    std::vector<std::string> filasPuesto(bool sinId = false)
    {
        // Only rows whose USUARIO is this workstation's `Puesto` are read. The ID ordering gives
        // both sides of a comparison the same order, as long as neither side reorders IDs.
        return comoTexto(
            sql().rows("SELECT * FROM AUX_MAYORES WHERE USUARIO = '" + std::string(Puesto) + "' ORDER BY ID"),
            sinId ? 1 : 0);
    }
    // Runs a statement through the shared DB_Dll connection rather than the test's `sql()` helper.
    // It then requires the connection's error list to be empty, and the failing statement's text
    // is printed with the failure.
    void ejecuta(const std::string &sentencia)
    {
        DB_Dll &db = DB_Dll::shared();
        db.EjecutaConsultaSQL(sentencia);
        ASSERT_EQ(db.gCnn.errors().count(), 0) << sentencia;
    }
};

// Quotes the workstation key as a SQL string literal, so it can be pasted after "USUARIO =" in the
// suite's statement texts.
std::string clave()
{
    return std::string("'") + Puesto + "'";
}

// The suite's balance statements of the ledger path: a sum per row and side.
std::vector<std::string> saldosPorFila(const std::string &fecha, bool unVendedor, const std::string &unidad,
                                       const std::string &proformas)
{
    // `linea` filters the summed MV_ASIENTOS lines by unit inside the subquery. `fila` limits
    // which AUX_MAYORES rows are updated. Both are empty when no unit is given.
    const std::string linea = unidad.empty() ? "" : " AND UNEGOCIO='" + unidad + "'";
    const std::string fila = unidad.empty() ? "" : " AND AUX_MAYORES.UNEGOCIO='" + unidad + "'";
    // With one seller, a line is summed only when its seller equals the row's seller. Otherwise
    // the single space keeps the concatenated SQL well-formed.
    const std::string vendedor = unVendedor ? " AND MV_ASIENTOS.IDVENDEDOR = AUX_MAYORES.IDVENDEDOR " : " ";
    // Two statements that must run in this order. The first sets SALDO_ACTUAL to the debit sum up
    // to `fecha`, or to 0 through ISNULL when there are no lines. The second subtracts the credit
    // sum from that value. Running only the second would subtract from whatever balance was
    // already there.
    return {"UPDATE AUX_MAYORES SET SALDO_ACTUAL = ISNULL((SELECT SUM(IMPORTE) FROM MV_ASIENTOS with(nolock)  "
            "WHERE (MV_ASIENTOS.EsResumen = 0) AND (MV_ASIENTOS.[DEBE-HABER]= 'D')AND (MV_ASIENTOS.FECHA <= '" +
                fecha + "') AND MV_ASIENTOS.CUENTA = AUX_MAYORES.CUENTA" + vendedor + "AND AUX_MAYORES.USUARIO =" +
                clave() + " " + linea + proformas + "),0) Where AUX_MAYORES.USUARIO =" + clave() + " " + fila,
            "UPDATE AUX_MAYORES SET SALDO_ACTUAL = SALDO_ACTUAL - isnull((SELECT SUM(IMPORTE) FROM MV_ASIENTOS "
            "with(nolock)  WHERE (MV_ASIENTOS.EsResumen = 0) AND (MV_ASIENTOS.[DEBE-HABER]= 'H')AND "
            "(MV_ASIENTOS.FECHA <= '" +
                fecha + "') AND MV_ASIENTOS.CUENTA = AUX_MAYORES.CUENTA" + vendedor + "AND AUX_MAYORES.USUARIO =" +
                clave() + " " + linea + proformas + "),0) Where AUX_MAYORES.USUARIO =" + clave() + " " + fila};
}

// One balance case: which build path, which origin, the account range, the end date as dd/mm/yyyy,
// and optional filters. An empty string means the filter is absent.
struct CasoSaldos
{
    const char *nombre;
    ledger::TipoMayores tipo;
    const char *origen;
    const char *desde, *hasta; // accounts
    const char *fechaHasta;    // typed
    const char *vendedor;      // one seller, or none
    const char *unidad;        // business unit, or none
    bool proformas;            // asked for
};

// Turns a case into a request. The start date is fixed, and the seller goes into both ends of the
// seller range, so an empty seller leaves both ends empty.
ledger::PedidoMayores pedidoDe(const CasoSaldos &c)
{
    ledger::PedidoMayores p = nuevoPedido();
    p.Tipo = c.tipo;
    p.Origen = c.origen;
    p.CuentaDesde = c.desde;
    p.CuentaHasta = c.hasta;
    p.FechaDesde = "01/01/2024";
    p.FechaHasta = c.fechaHasta;
    p.VendedorDesde = c.vendedor;
    p.VendedorHasta = c.vendedor;
    p.UnidadNegocio = c.unidad;
    p.IncluirProforma = c.proformas;
    return p;
}

// Each case leaves different balance paths to the build. Every case must yield more than one row,
// so that the comparison is never made on empty results.
TEST_F(SpeedTest, BalancesSummedOncePerAccountEqualTheSumPerRow)
{
    const CasoSaldos casos[] = {
        {"balances, partial range", ledger::TipoMayores::Saldos, "VENTAS", "110301001", "110301040", "30/06/2025", "",
         "", true},
        {"movements, partial range", ledger::TipoMayores::Movimientos, "VENTAS", "110301001", "110301060", "31/12/2026",
         "", "", true},
        {"movements, one large account", ledger::TipoMayores::Movimientos, "VENTAS", "410101001", "410101001",
         "31/12/2026", "", "", true},
        {"movements, one seller", ledger::TipoMayores::Movimientos, "VENTAS", "110301001", "110301099", "31/12/2025",
         "2", "", true},
        {"balances, one seller", ledger::TipoMayores::SaldosControlCredito, "VENTAS", "110301001", "110301099",
         "31/12/2026", "3", "", true},
        {"open items of suppliers, one unit", ledger::TipoMayores::PartidasResumidas, "COMPRAS", "210101001",
         "210101999", "31/03/2026", "", "1", true},
        {"movements without proformas", ledger::TipoMayores::Movimientos, "VENTAS", "110301001", "110301060",
         "31/12/2026", "", "", false},
    };
    // The cases run one after another on the same workstation rows, and each build replaces what
    // the previous case left.
    for (const CasoSaldos &c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_FALSE(genera(pedidoDe(c)).HuboError);
        const std::vector<std::string> construidas = filasPuesto();
        ASSERT_GT(construidas.size(), 1u);

        // Rewrites the typed dd/mm/yyyy date as ISO for the SQL. For example, "30/06/2025" becomes
        // "2025" + "-" + "06" + "-" + "30" = "2025-06-30".
        const std::string fecha = std::string(c.fechaHasta).substr(6, 4) + "-" +
                                  std::string(c.fechaHasta).substr(3, 2) + "-" + std::string(c.fechaHasta).substr(0, 2);
        // With proformas asked for, no voucher types are excluded. Without them, the listed types
        // are kept out of both sums through the `proformas` text.
        const std::string proformas =
            c.proformas ? "" : " AND MV_ASIENTOS.TC NOT IN ('FP', 'NCFP', 'CBFP', 'FPC', 'NCCP', 'PGFP')";
        // Pads the unit to the stored form with three leading spaces, so "1" becomes "   1". This
        // matches the padded unit and seller values in the ledger data.
        const std::string unidad = *c.unidad ? "   " + std::string(c.unidad) : "";
        // The suite's statements overwrite every balance of the rows: what they leave is what the build must.
        sql().exec("UPDATE AUX_MAYORES SET SALDO_ACTUAL = 123456 WHERE USUARIO = '" + std::string(Puesto) + "'" +
                   (unidad.empty() ? "" : " AND UNEGOCIO = '" + unidad + "'"));
        // The seller flag is true when the case's seller string is non-empty. Both statements then
        // require the line's seller to equal the row's seller.
        for (const std::string &s : saldosPorFila(fecha, *c.vendedor != 0, unidad, proformas))
            ejecuta(s);
        // Every column is compared, including the IDs, so the suite's statements must leave each
        // row exactly as the set-based build did.
        EXPECT_EQ(filasPuesto(), construidas);
    }
}

TEST_F(SpeedTest, BalancesJoinedFromTheCurrentBalanceViewEqualTheViewAskedPerRow)
{
    // From the title account, nothing after the end date, no seller: the current-balance path.
    ledger::PedidoMayores p = nuevoPedido();
    // The request sets no seller and no unit, and its end date lies past the ledger's lines.
    p.Tipo = ledger::TipoMayores::Movimientos;
    p.CuentaDesde = "110301";
    p.FechaDesde = "01/10/2026";
    p.FechaHasta = "31/12/2030";
    ASSERT_FALSE(genera(p).HuboError);
    const std::vector<std::string> construidas = filasPuesto();
    ASSERT_GT(construidas.size(), 1u);
    // The suite's per-row subquery yields NULL for an account that has no row in VE_SALDOSCTA.
    // Requiring no NULL balances in the build means every account was found, so a NULL cannot pass
    // unnoticed on both sides.
    ASSERT_EQ(cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO = '" + std::string(Puesto) +
                     "' AND SALDO_ACTUAL IS NULL"),
              0);

    // The sentinel value guarantees that a row the next statement did not reach differs from the
    // built rows.
    sql().exec("UPDATE AUX_MAYORES SET SALDO_ACTUAL = 123456 WHERE USUARIO = '" + std::string(Puesto) + "'");
    // Copies each row's SALDO straight from VE_SALDOSCTA by account, with no date, seller or unit
    // filter.
    ejecuta("UPDATE AUX_MAYORES SET SALDO_ACTUAL = (SELECT SALDO FROM VE_SALDOSCTA WHERE VE_SALDOSCTA.CUENTA = "
            "AUX_MAYORES.CUENTA AND AUX_MAYORES.USUARIO =" +
            clave() + " ) WHERE AUX_MAYORES.USUARIO =" + clave() + " ");
    EXPECT_EQ(filasPuesto(), construidas);
}

// The post-dated cheques summed once per account and taken by each row give
// what the suite's sum per row gives: customers and suppliers, a business
// unit, the balance kinds and the analytic statement, "today" among the
// cheques' due dates.
TEST_F(SpeedTest, ChequesSummedOncePerAccountEqualTheSumPerRow)
{
    // Both cheque kinds need rows due after the date, so that each of the two cheque views
    // contributes to at least one case.
    ASSERT_GT(cuenta("SELECT COUNT(*) FROM MV_CHEQUES WHERE TIPO = 'R' AND VENCIMIENTO > '2025-06-30'"), 0);
    ASSERT_GT(cuenta("SELECT COUNT(*) FROM MV_CHEQUES WHERE TIPO = 'E' AND VENCIMIENTO > '2025-06-30'"), 0);
    const CasoSaldos casos[] = {
        {"customers' balances", ledger::TipoMayores::Saldos, "VENTAS", "110301001", "110301999", "31/12/2026", "", "",
         true},
        {"suppliers' balances", ledger::TipoMayores::Saldos, "COMPRAS", "210101001", "210101999", "31/12/2026", "", "",
         true},
        {"credit control", ledger::TipoMayores::SaldosControlCredito, "VENTAS", "110301001", "110301500", "31/12/2026",
         "", "", true},
        {"analytic statement", ledger::TipoMayores::EstadoAnalitico, "VENTAS", "110301001", "110301080", "31/12/2026",
         "", "", true},
        {"analytic statement, one unit", ledger::TipoMayores::EstadoAnalitico, "VENTAS", "110301001", "110301300",
         "31/12/2026", "", "1", true},
    };
    // "Today" is a day cheques fall due on: those stay out.
    const std::string dia = sql()
                                .rows("SELECT MIN(VENCIMIENTO) FROM MV_CHEQUES WHERE VENCIMIENTO >= '2025-06-30'")
                                .at(0)
                                .at(0)
                                .text.substr(0, 10);
    // The earliest due date on or after 2025-06-30 is parsed as the build's "today". A date that
    // fails to parse stops the test and shows the text that was read.
    rt::DateTime hoy;
    ASSERT_TRUE(rt::DateTime::parseIso(dia, hoy)) << dia;
    // The build reads the injected clock instead of the system date, and `setReloj` hands back the
    // previous clock so it can be put back after the loop.
    auto anterior = ledger::ConstruccionMayores::setReloj([hoy] { return hoy; });
    for (const CasoSaldos &c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_FALSE(genera(pedidoDe(c)).HuboError);
        const std::vector<std::string> construidas = filasPuesto();
        ASSERT_GT(construidas.size(), 1u);
        // At least one row must carry a nonzero earlier balance, so the comparison really covers
        // cheque sums and not only zeros.
        ASSERT_GT(cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO = " + clave() + " AND SALDO_ANTERIOR <> 0"),
                  0);

        // The same padded unit limits both the sentinel overwrite and the rows the cheque update
        // touches, so rows of other units keep the build's values on both sides.
        const std::string unidad = *c.unidad ? "   " + std::string(c.unidad) : "";
        const std::string filasUnidad = unidad.empty() ? "" : " AND AUX_MAYORES.UNEGOCIO='" + unidad + "'";
        sql().exec("UPDATE AUX_MAYORES SET SALDO_ANTERIOR = 123456 WHERE USUARIO = " + clave() +
                   (unidad.empty() ? "" : " AND UNEGOCIO = '" + unidad + "'"));
        // Supplier requests (COMPRAS) read V_ChequesEntregados, and all other origins read
        // V_ChequesRecibidos.
        const std::string vista = std::string(c.origen) == "COMPRAS" ? "V_ChequesEntregados" : "V_ChequesRecibidos";
        // The sum per row counts only cheques strictly after `dia`, and it is 0 through isnull
        // when there are none. The unit filter applies inside the subquery as well as to the
        // updated rows.
        ejecuta("UPDATE AUX_MAYORES SET SALDO_ANTERIOR = (SELECT isnull(sum(Importe),0) as Saldo From " + vista +
                " where CuentaOrigen = AUX_MAYORES.CUENTA AND AUX_MAYORES.USUARIO = " + clave() +
                " and Vencimiento > '" + dia + "'" + (unidad.empty() ? "" : " AND UNEGOCIO='" + unidad + "'") +
                ") WHERE AUX_MAYORES.USUARIO = " + clave() + " " + filasUnidad);
        // Only SALDO_ANTERIOR was overwritten, so every other column must still equal what the
        // build wrote.
        EXPECT_EQ(filasPuesto(), construidas);
    }
    // Restores the clock the build had before this test, so later tests see their own date.
    ledger::ConstruccionMayores::setReloj(anterior);
}

TEST_F(SpeedTest, MovementsWithTheirDeliveryNotesInOneInsertEqualTheInsertAndItsUpdate)
{
    // A sale whose voucher texts are longer than the work table keeps, billed from a delivery note.
    sql().exec("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, CUENTA, "
               "[DEBE-HABER], IMPORTE, TC, SUCURSAL, NUMERO, LETRA, DETALLE, ESRESUMEN, ES_SALDO_APERTURA, EsCierre, "
               "IDVENDEDOR) VALUES (2025, 5, 999001, 1, '2025-05-05', '110301002', 'D', 100.25, 'FC', '000777', "
               "'0000123456', 'AB', 'larga', 0, 0, 0, '   1')");
    // The application carries the sale's branch, number and letter cut to their first 4, 8 and 1
    // characters, pointing at a delivery note RM 0001/00000077/X. Only a match on the cut values
    // links it to the stored row.
    sql().exec("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
               "LETRA_ORIGEN, CUENTA, IMPORTE) VALUES ('FC', '0007', '00001234', 'A', 'RM', '0001', '00000077', 'X', "
               "'110301002', 100.25)");
    // One request per case: sales, purchases, and sales limited to a seller range from "   1" to "
    // 3".
    struct Caso
    {
        const char *origen, *desde, *hasta, *vendedorDesde, *vendedorHasta;
    } casos[] = {
        {"VENTAS", "110301001", "110301060", "", ""},
        {"COMPRAS", "210101001", "210101030", "", ""},
        {"VENTAS", "110301001", "110301099", "   1", "   3"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.origen) + " " + c.desde + " " + c.vendedorDesde);
        ledger::PedidoMayores p = nuevoPedido();
        p.Tipo = ledger::TipoMayores::Movimientos;
        p.Origen = c.origen;
        p.CuentaDesde = c.desde;
        p.CuentaHasta = c.hasta;
        p.FechaDesde = "01/01/2025";
        p.FechaHasta = "31/12/2025";
        p.VendedorDesde = c.vendedorDesde;
        p.VendedorHasta = c.vendedorHasta;
        const ledger::ResultadoMayores r = genera(p);
        ASSERT_FALSE(r.HuboError);
        // The ID is left out, because the suite's steps below delete and reinsert the rows, which
        // gives them new IDs.
        const std::vector<std::string> construidas = filasPuesto(true);
        ASSERT_GT(construidas.size(), 1u);
        // The long sale shows its delivery note, found by the cut key.
        if (c.origen == std::string("VENTAS") && !*c.vendedorDesde) {
            // The expected detail is the delivery note's type followed by its branch, number and
            // letter, exactly as inserted above.
            EXPECT_EQ(cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE DETALLE = 'RM000100000077X'"), 1);
        }

        // The suite's steps on the same request: the debit rows, their delivery notes, the credit rows, then
        // the detail and balance steps as the build runs them.
        const bool rango = *c.vendedorDesde != 0;
        // With a range, the seller is taken from the account's MA_CUENTASADIC row. Without one, it
        // is taken from the ledger line itself.
        const std::string vendedor = rango ? "MA_CUENTASADIC.IdVendedor, " : "MV_ASIENTOS.IdVendedor, ";
        const std::string origen =
            rango ? " FROM MV_ASIENTOS with(nolock) INNER JOIN MA_CUENTAS ON MV_ASIENTOS.CUENTA = MA_CUENTAS.CODIGO "
                    "LEFT OUTER JOIN MA_CUENTASADIC ON MA_CUENTAS.CODIGO = MA_CUENTASADIC.CODIGO "
                  : " FROM MV_ASIENTOS with(nolock) INNER JOIN MA_CUENTAS ON MV_ASIENTOS.Cuenta = MA_CUENTAS.CODIGO ";
        // Reuses the build's own account condition and seller bounds from the result, so both
        // sides select the same lines: no summary, opening or closing lines, inside 2025.
        const std::string lineas =
            " (MV_ASIENTOS.ESRESUMEN = 0 AND MV_ASIENTOS.ES_SALDO_APERTURA = 0 AND (MV_ASIENTOS.EsCierre IS NULL OR "
            "MV_ASIENTOS.EsCierre = 0))  AND fecha Between '2025-01-01' and '2025-12-31' and cuenta " +
            r.CondicionCuenta +
            (rango ? " AND (MA_CUENTASADIC.IdVendedor BETWEEN '" + r.VendedorDesde + "' AND '" + r.VendedorHasta + "')"
                   : std::string());
        const std::string columnas = "SELECT MV_ASIENTOS.CUENTA, MV_ASIENTOS.FECHA, MV_ASIENTOS.TC, "
                                     "MV_ASIENTOS.SUCURSAL, MV_ASIENTOS.NUMERO, MV_ASIENTOS.LETRA, ";
        // Clears the built rows so that the suite's steps start from an empty work table for this
        // workstation.
        sql().exec("DELETE FROM AUX_MAYORES WHERE USUARIO = '" + std::string(Puesto) + "'");
        // Debit lines go in with their amount as both debit and partial balance.
        ejecuta("Insert Into Aux_Mayores (Cuenta,Fecha,TC,Sucursal,Numero,Letra,[IMPORTE-DEBE],[SALDO_PARCIAL],"
                "IdVendedor,Vencimiento,Detalle,usuario) " +
                columnas + "MV_ASIENTOS.IMPORTE, MV_ASIENTOS.IMPORTE," + vendedor +
                "MV_ASIENTOS.VENCIMIENTO, MV_ASIENTOS.DETALLE, " + clave() + " " + origen +
                "WHERE (MV_ASIENTOS.[DEBE-HABER] = N'D') AND " + lineas);
        // Only sales look up delivery notes, taking the first RM application matched by voucher
        // type, branch, number and letter.
        if (std::string(c.origen) == "VENTAS")
            ejecuta("Update Aux_mayores set Detalle = (Select TOP 1 Tco_Origen + IdComprobante_origen From "
                    "Mv_Aplicacion with(nolock) Where tco_origen = 'RM' and (Aux_mayores.TC = Mv_APLICACION.TC AND "
                    "Aux_mayores.SUCURSAL = Mv_APLICACION.SUCURSAL AND Aux_mayores.NUMERO = Mv_APLICACION.NUMERO AND "
                    "Aux_mayores.LETRA = Mv_APLICACION.LETRA)) Where AUX_MAYORES.USUARIO =" +
                    clave());
        // Credit lines keep a positive credit amount but a negated partial balance.
        ejecuta("Insert Into Aux_Mayores (Cuenta,Fecha,TC,Sucursal,Numero,Letra,[IMPORTE-HABER],SALDO_PARCIAL,"
                "IdVendedor,Vencimiento,Detalle,usuario) " +
                columnas + "MV_ASIENTOS.IMPORTE, (MV_ASIENTOS.IMPORTE*-1), " + vendedor +
                "MV_ASIENTOS.VENCIMIENTO, MV_ASIENTOS.DETALLE, " + clave() + " " + origen +
                "WHERE (MV_ASIENTOS.[DEBE-HABER] = N'H') AND " + lineas);
        // Fills a missing detail from a matching ledger line. It runs after both inserts, so
        // credit rows are covered too.
        ejecuta("UPDATE Aux_Mayores SET DETALLE = MV_ASIENTOS.DETALLE FROM AUX_MAYORES INNER JOIN MV_ASIENTOS ON "
                "AUX_MAYORES.CUENTA = MV_ASIENTOS.CUENTA AND AUX_MAYORES.TC = MV_ASIENTOS.TC AND "
                "AUX_MAYORES.SUCURSAL = MV_ASIENTOS.SUCURSAL AND AUX_MAYORES.NUMERO = MV_ASIENTOS.NUMERO AND "
                "AUX_MAYORES.Letra = MV_ASIENTOS.Letra WHERE (AUX_MAYORES.DETALLE ='' OR AUX_MAYORES.DETALLE IS "
                "NULL) AND AUX_MAYORES.USUARIO =" +
                clave());
        // Adds one row per non-title account in the range with a zero balance and no date. These
        // are the only rows the earlier-balance update below selects, through FECHA IS NULL.
        ejecuta("INSERT INTO AUX_MAYORES (CUENTA,SALDO_ACTUAL,USUARIO) SELECT CODIGO,0," + clave() +
                " FROM MA_CUENTAS WHERE (TITULO = 0) AND CODIGO  >= '" + c.desde + "' and MA_CUENTAS.Codigo <= '" +
                c.hasta + "'");
        // The balance statements run at the period's end with no seller, no unit and no proforma
        // filter.
        for (const std::string &s : saldosPorFila("2025-12-31", false, "", ""))
            ejecuta(s);
        // Then each balance row's balance before the period, asked per row: the lines the statements count (no
        // summary or closing line, no opening line after a closing of its account) dated before it.
        ejecuta("UPDATE AUX_MAYORES SET SALDO_ANTERIOR = ISNULL((SELECT SUM(CASE WHEN m.[DEBE-HABER] = 'D' THEN "
                "m.IMPORTE ELSE -m.IMPORTE END) FROM MV_ASIENTOS m WHERE m.CUENTA = AUX_MAYORES.CUENTA AND "
                "m.FECHA < '2025-01-01' AND m.ESRESUMEN = 0 AND ISNULL(m.EsCierre, 0) = 0 AND NOT "
                "(m.ES_SALDO_APERTURA = 1 AND m.FECHA > ISNULL((SELECT MIN(c.FECHA) FROM MV_ASIENTOS c WHERE "
                "c.CUENTA = m.CUENTA AND c.EsCierre = 1 AND c.ESRESUMEN = 0), '9999-12-31'))), 0) WHERE USUARIO = " +
                clave() + " AND FECHA IS NULL");
        // Compared without IDs, for the same reason as the built rows above.
        EXPECT_EQ(filasPuesto(true), construidas);
    }
}

// For each balance view, the rows must equal those of a plain join of ledger lines and chart
// followed by grouping, checked with the extra lines inserted first.
TEST_F(SpeedTest, BalanceViewsGroupedBeforeJoiningEqualTheJoinThenGroup)
{
    // Lines the demo does not have: an account missing from the chart, another unit, a summary line.
    sql().exec("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, CUENTA, "
               "[DEBE-HABER], IMPORTE, TC, ESRESUMEN, UNEGOCIO) VALUES "
               "(2025, 5, 999002, 1, '2025-05-05', '999999001', 'D', 10.5, 'FC', 0, '   9'), "
               "(2025, 5, 999002, 2, '2025-05-05', '110301003', 'H', 7.25, 'FP', 0, '   9'), "
               "(2025, 5, 999002, 3, '2025-05-05', '110301003', 'H', 1000, 'FC', 1, '   1')");
    // For each line, DEBE sums debits, HABER sums credits, and SALDO adds debits and subtracts
    // credits.
    const std::string sumas = "SUM(CASE WHEN m.[DEBE-HABER] = 'D' THEN m.IMPORTE ELSE 0 END) AS DEBE, "
                              "SUM(CASE WHEN m.[DEBE-HABER] = 'H' THEN m.IMPORTE ELSE 0 END) AS HABER, "
                              "SUM(CASE WHEN m.[DEBE-HABER] = 'D' THEN m.IMPORTE ELSE -m.IMPORTE END) AS SALDO ";
    // Without proformas: no closing line, each opening line by what it adds (its side and amount in the view).
    const std::string sumasSinProformas =
        "SUM(CASE WHEN IFNULL(o.[DEBE-HABER], m.[DEBE-HABER]) = 'D' THEN IFNULL(o.IMPORTE, m.IMPORTE) ELSE 0 END) "
        "AS DEBE, SUM(CASE WHEN IFNULL(o.[DEBE-HABER], m.[DEBE-HABER]) = 'H' THEN IFNULL(o.IMPORTE, m.IMPORTE) "
        "ELSE 0 END) AS HABER, SUM(CASE WHEN IFNULL(o.[DEBE-HABER], m.[DEBE-HABER]) = 'D' THEN IFNULL(o.IMPORTE, "
        "m.IMPORTE) ELSE -IFNULL(o.IMPORTE, m.IMPORTE) END) AS SALDO ";
    // An opening line counts only when VE_APERTURACTA marks it as included. Closing lines and the
    // listed proforma types are dropped.
    const std::string sinProformas =
        " AND (m.ES_SALDO_APERTURA = 0 OR o.INCLUIDA = 1) AND (m.EsCierre IS NULL OR m.EsCierre = 0) AND m.TC NOT "
        "IN ('FP', 'NCFP', 'CBFP', 'FPC', 'NCCP', 'PGFP')";
    // Each view is paired with its earlier definition and the key its rows are ordered by.
    struct Vista
    {
        std::string nombre, anterior, orden;
    } vistas[] = {
        {"VE_SALDOSCTA",
         "SELECT m.CUENTA, c.DESCRIPCION, c.tipovista, a.UNEGOCIO, a.IdVendedor, " + sumas +
             "FROM MV_ASIENTOS m LEFT JOIN MA_CUENTAS c ON c.CODIGO = m.CUENTA LEFT JOIN MA_CUENTASADIC a ON "
             "a.CODIGO = m.CUENTA WHERE m.ESRESUMEN = 0 GROUP BY m.CUENTA",
         "CUENTA"},
        {"VE_SALDOSCTA_UNEG",
         "SELECT m.CUENTA, m.UNEGOCIO, c.DESCRIPCION, c.tipovista, " + sumas +
             "FROM MV_ASIENTOS m LEFT JOIN MA_CUENTAS c ON c.CODIGO = m.CUENTA WHERE m.ESRESUMEN = 0 GROUP BY "
             "m.CUENTA, m.UNEGOCIO",
         "CUENTA, UNEGOCIO"},
        {"VE_SALDOSCTA_SPROFORMA",
         "SELECT m.CUENTA, c.DESCRIPCION, c.tipovista, a.UNEGOCIO, a.IdVendedor, " + sumasSinProformas +
             "FROM MV_ASIENTOS m LEFT JOIN VE_APERTURACTA o ON o.ID = m.ID LEFT JOIN MA_CUENTAS c ON c.CODIGO = "
             "m.CUENTA LEFT JOIN MA_CUENTASADIC a ON a.CODIGO = m.CUENTA WHERE m.ESRESUMEN = 0" +
             sinProformas + " GROUP BY m.CUENTA",
         "CUENTA"},
        {"VE_SALDOSCTA_UNEG_SPROFORMA",
         "SELECT m.CUENTA, m.UNEGOCIO, c.DESCRIPCION, c.tipovista, " + sumasSinProformas +
             "FROM MV_ASIENTOS m LEFT JOIN VE_APERTURACTA o ON o.ID = m.ID LEFT JOIN MA_CUENTAS c ON c.CODIGO = "
             "m.CUENTA WHERE m.ESRESUMEN = 0" +
             sinProformas + " GROUP BY m.CUENTA, m.UNEGOCIO",
         "CUENTA, UNEGOCIO"},
    };
    // Every row of both queries is read as text, so NULL columns, such as a missing chart
    // description, must match too.
    const auto filas = [&](const std::string &consulta) { return comoTexto(sql().rows(consulta)); };
    for (const Vista &v : vistas) {
        SCOPED_TRACE(v.nombre);
        // The earlier definition is wrapped as a subquery, so it can be ordered by the view's key.
        const std::vector<std::string> esperadas = filas("SELECT * FROM (" + v.anterior + ") ORDER BY " + v.orden);
        // More than ten rows are required, so that a near-empty view cannot pass the comparison.
        ASSERT_GT(esperadas.size(), 10u);
        EXPECT_EQ(filas("SELECT * FROM " + v.nombre + " ORDER BY " + v.orden), esperadas);
    }
}

// For each open-voucher view, the rows must equal the earlier definitions, which group the whole
// ledger and the whole application table before joining them.
TEST_F(SpeedTest, OpenVoucherViewsGroupedPerOriginEqualTheGroupingOfTheWholeLedger)
{
    // Lines and applications the demo does not have: a voucher key shared by a customer's account and another
    // account, summary, opening and closing lines, a line without voucher type, a delivery note billed (it
    // settles the invoice but uses no credit), a supplier's payment applied in part, and a credit left unused.
    sql().exec(
        "INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, FECHA, VENCIMIENTO, CUENTA, "
        "[DEBE-HABER], IMPORTE, TC, SUCURSAL, NUMERO, LETRA, DETALLE, ESRESUMEN, ES_SALDO_APERTURA, EsCierre, "
        "IDVENDEDOR, UNEGOCIO) VALUES "
        "(2025, 5, 999101, 1, '2025-05-05', '2025-06-05', '110301004', 'D', 300.10, 'FC', '0009', '00000901', 'A', "
        "'factura', 0, 0, 0, '   2', '   1'), "
        "(2025, 5, 999101, 2, '2025-05-05', NULL, '410101001', 'H', 300.10, 'FC', '0009', '00000901', 'A', 'venta', "
        "0, 0, 0, '   2', '   1'), "
        "(2025, 5, 999101, 3, '2025-05-06', NULL, '110301004', 'D', 99, 'FC', '0009', '00000901', 'A', 'resumen', 1, "
        "0, 0, '   2', '   1'), "
        "(2025, 5, 999101, 4, '2025-05-07', NULL, '110301004', 'D', 55, 'FC', '0009', '00000901', 'A', 'apertura', "
        "0, 1, 0, '   2', '   1'), "
        "(2025, 5, 999101, 5, '2025-05-08', NULL, '110301004', 'H', 44, 'FC', '0009', '00000901', 'A', 'cierre', 0, "
        "0, 1, '   2', '   1'), "
        "(2025, 5, 999101, 6, '2025-05-09', NULL, '110301004', 'D', 12, NULL, NULL, NULL, NULL, 'sin tipo', 0, 0, "
        "NULL, '   2', '   1'), "
        "(2025, 6, 999102, 1, '2025-06-01', NULL, '110301004', 'H', 500, 'RC', '0009', '00000902', 'X', 'recibo', 0, "
        "0, NULL, '   2', '   1'), "
        "(2025, 6, 999103, 1, '2025-06-02', NULL, '210101002', 'D', 80.40, 'OP', '0009', '00000903', 'X', 'pago', 0, "
        "0, 0, NULL, '   1')");
    // The applications: the invoice billed from delivery note 777 for 45, the note pointing back
    // at the invoice, a receipt applying 100.05 to the invoice, and a payment applying 30.40 to
    // another voucher.
    sql().exec("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
               "LETRA_ORIGEN, CUENTA, IMPORTE) VALUES "
               "('FC', '0009', '00000901', 'A', 'RM', '0009', '00000777', 'R', '110301004', 45), "
               "('RM', '0009', '00000777', 'R', 'FC', '0009', '00000901', 'A', '110301004', 45), "
               "('RC', '0009', '00000902', 'X', 'FC', '0009', '00000901', 'A', '110301004', 100.05), "
               "('OP', '0009', '00000903', 'X', 'FC', '0001', '00000001', 'A', '210101002', 30.40)");
    // The definitions before: every ledger line grouped, the applications grouped whole, then joined.
    sql().exec(
        "CREATE TEMP VIEW ANTES_MAYOR AS SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, MIN(FECHA) AS FECHA, "
        "MAX(VENCIMIENTO) AS VENCIMIENTO, MAX(IdVendedor) AS IDVENDEDOR, MAX(UNEGOCIO) AS UNEGOCIO, MAX(DETALLE) AS "
        "DETALLE, SUM(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE 0 END) AS DEBE, SUM(CASE WHEN [DEBE-HABER] = "
        "'H' THEN IMPORTE ELSE 0 END) AS HABER FROM MV_ASIENTOS WHERE ESRESUMEN = 0 AND ES_SALDO_APERTURA = 0 AND "
        "(EsCierre IS NULL OR EsCierre = 0) AND TC IS NOT NULL GROUP BY CUENTA, TC, SUCURSAL, NUMERO, LETRA;"
        "CREATE TEMP VIEW ANTES_A AS SELECT CUENTA, TCO_ORIGEN AS TC, SUCURSAL_ORIGEN AS SUCURSAL, NUMERO_ORIGEN AS "
        "NUMERO, LETRA_ORIGEN AS LETRA, SUM(IMPORTE) AS IMPORTE FROM MV_APLICACION GROUP BY CUENTA, TCO_ORIGEN, "
        "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN;"
        "CREATE TEMP VIEW ANTES_POR AS SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, SUM(IMPORTE) AS IMPORTE FROM "
        "MV_APLICACION WHERE TCO_ORIGEN <> 'RM' GROUP BY CUENTA, TC, SUCURSAL, NUMERO, LETRA;"
        "CREATE TEMP VIEW ANTES_CTACTE AS SELECT v.CUENTA, v.FECHA, v.TC, v.SUCURSAL, v.NUMERO, v.LETRA, "
        "(v.SUCURSAL || v.NUMERO || v.LETRA) COLLATE TSQL AS IDCOMPROBANTE, c.tipovista, c.DESCRIPCION, CASE WHEN "
        "c.tipovista IN ('PR', 'PE') THEN 'C' ELSE 'V' END COLLATE TSQL AS ORIGEN, CASE WHEN c.tipovista IN ('PR', "
        "'PE') THEN tsql_sub(v.HABER, v.DEBE) ELSE tsql_sub(v.DEBE, v.HABER) END AS IMPORTE, "
        "tsql_sub(IFNULL(a.IMPORTE, 0), IFNULL(p.IMPORTE, 0)) AS PAGO, v.VENCIMIENTO, v.IDVENDEDOR, v.UNEGOCIO, "
        "v.DETALLE FROM ANTES_MAYOR v JOIN MA_CUENTAS c ON c.CODIGO = v.CUENTA AND c.tipovista IN ('CL', 'CM', "
        "'CB', 'PR', 'PE') LEFT JOIN ANTES_A a ON a.CUENTA = v.CUENTA AND a.TC = v.TC AND a.SUCURSAL = v.SUCURSAL "
        "AND a.NUMERO = v.NUMERO AND a.LETRA = v.LETRA LEFT JOIN ANTES_POR p ON p.CUENTA = v.CUENTA AND p.TC = v.TC "
        "AND p.SUCURSAL = v.SUCURSAL AND p.NUMERO = v.NUMERO AND p.LETRA = v.LETRA");
    // Open balances keep the vouchers whose amount and payment differ by at least 0.005. The
    // origin letter is appended per view.
    const std::string saldos = "SELECT CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, IDCOMPROBANTE, IMPORTE, PAGO, "
                               "tsql_sub(IMPORTE, PAGO) AS SALDO, VENCIMIENTO AS Vencimiento, IDVENDEDOR, UNEGOCIO, "
                               "DESCRIPCION FROM ANTES_CTACTE WHERE ABS(IMPORTE - PAGO) >= 0.005 AND ORIGEN = ";
    // Pending credits keep the negative amounts not fully used, with the signs flipped so that the
    // amount and the applied part read positive.
    const std::string creditos = "SELECT CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, IDCOMPROBANTE, -IMPORTE AS "
                                 "IMPORTE, -PAGO AS APLICADO, tsql_sub(PAGO, IMPORTE) AS SALDO, VENCIMIENTO AS "
                                 "Vencimiento, IDVENDEDOR, UNEGOCIO FROM ANTES_CTACTE WHERE IMPORTE < 0 AND PAGO - "
                                 "IMPORTE >= 0.005 AND ORIGEN = ";
    // Each view is paired with its earlier definition, both read through `filas`.
    struct Vista
    {
        std::string nombre, anterior;
    } vistas[] = {
        {"VX_CPTES_CTACTE", "SELECT * FROM ANTES_CTACTE"},
        {"VE_CPTES_SALDOS_UNEG", saldos + "'V'"},
        {"CO_CPTES_SALDOS_UNEG", saldos + "'C'"},
        {"VE_CPTES_CREDITOS_PENDIENTES_SINREMITOS", creditos + "'V'"},
        {"CO_CPTES_CREDITOS_PENDIENTES", creditos + "'C'"},
        {"VE_SALDOAPLICACION",
         "SELECT CUENTA, TC AS TCO_ORIGEN, SUCURSAL AS SUCURSAL_ORIGEN, NUMERO AS NUMERO_ORIGEN, LETRA AS "
         "LETRA_ORIGEN, IDCOMPROBANTE AS IDCOMPROBANTE_ORIGEN, IMPORTE, PAGO, IMPORTE - PAGO AS SALDO FROM "
         "ANTES_CTACTE"},
    };
    // Both sides are ordered by their first six columns, so the row lists line up.
    const auto filas = [&](const std::string &consulta) {
        return comoTexto(sql().rows("SELECT * FROM (" + consulta + ") ORDER BY 1, 2, 3, 4, 5, 6"));
    };
    for (const Vista &v : vistas) {
        SCOPED_TRACE(v.nombre);
        // At least ten rows are required here as well, so each comparison covers more than the
        // inserted vouchers.
        const std::vector<std::string> esperadas = filas(v.anterior);
        ASSERT_GT(esperadas.size(), 10u);
        // Traced on the earlier definitions, the invoice counts only its own 300.10 debit, because
        // summary, opening and closing lines are excluded. Its payment is the delivery note's 45
        // plus the receipt's 100.05, which is 145.05. Nothing is subtracted for what it applies,
        // because its one application has origin RM. That leaves a balance of 155.05.
        EXPECT_EQ(filas("SELECT * FROM " + v.nombre), esperadas);
    }
    // The invoice: its own lines only, settled by the receipt and the delivery note, and nothing used up by it.
    EXPECT_EQ(comoTexto(sql().rows("SELECT IMPORTE, PAGO, SALDO FROM VE_CPTES_SALDOS_UNEG WHERE NUMERO = "
                                   "'00000901'")),
              std::vector<std::string>{"300.1|145.05|155.05|"});
}

// The Ignore and Retry cases must leave every row written except the failing one. The Abort case
// must leave the workstation with no rows.
TEST_F(SpeedTest, DelaysCommittedInBatchesLeaveWhatRetryIgnoreAndAbortLeave)
{
    // Every payment delay is written through one update per row; the one of a row in the middle fails.
    struct Caso
    {
        // The answers are queued for the dialogs, in order, one for each message the build shows.
        std::vector<int> respuestas;
        // Whether the build is expected to finish without error.
        bool completa;
    } casos[] = {
        {{vb::Ignore}, true},
        {{vb::Retry, vb::Ignore}, true},
        {{vb::Abort}, false},
    };
    // Batches of 7 rows, so that the failing row lies past a few of them.
    const int lote = ledger::ConstruccionMayores::setFilasPorLote(7);
    // Each case starts clean: the previous trigger and all work rows are removed.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.respuestas.front());
        sql().exec("DROP TRIGGER IF EXISTS falla_atraso; DELETE FROM AUX_MAYORES; DELETE FROM AUX_TMP;");
        ledger::PedidoMayores p = nuevoPedido();
        p.Tipo = ledger::TipoMayores::CobranzasPagos;
        p.CuentaDesde = "1";
        // The first build skips the delays, so the rows exist and can be counted before the
        // failure is set up.
        p.CalculaAtrasos = false;
        ASSERT_FALSE(genera(p).HuboError);
        // The rows the build will write, and the one in the middle that cannot be written.
        const std::int64_t filas =
            cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO = '" + std::string(Puesto) + "'");
        // More than 20 rows are needed so that the failing row lies past several 7-row batches.
        ASSERT_GT(filas, 20);
        // The update of Adicional6 fails for the row whose ID is the workstation's lowest ID plus
        // half the row count. For example, 25 rows put it at the lowest ID + 12.
        sql().exec("CREATE TRIGGER falla_atraso BEFORE UPDATE OF Adicional6 ON AUX_MAYORES WHEN NEW.ID = (SELECT "
                   "MIN(ID) FROM AUX_MAYORES WHERE USUARIO = '" +
                   std::string(Puesto) + "') + " + std::to_string(filas / 2) +
                   " BEGIN SELECT RAISE(ABORT, 'no se puede'); END");

        // Messages left from the previous case are cleared, so the count below covers this build
        // only.
        dialogs_->clearShown();
        for (int r : c.respuestas)
            dialogs_->answer(r);
        // The same request again, now computing the delays that fail on the trigger's row.
        p.CalculaAtrasos = true;
        const ledger::ResultadoMayores r = genera(p);
        // One message per queued answer: Retry fails again and asks a second time, while Ignore or
        // Abort ends the questions.
        EXPECT_EQ(dialogs_->shown().size(), c.respuestas.size());
        // Ignore lets the build finish without error, and Abort makes it report an error.
        EXPECT_EQ(r.HuboError, !c.completa);
        // No batch is left open: another connection writes at once.
        sql().exec("INSERT INTO AUX_TMP (USUARIO, Cuenta) VALUES ('OTRO', '1')");
        sql().exec("DELETE FROM AUX_TMP WHERE USUARIO = 'OTRO'");
        const std::string puesto = " FROM AUX_MAYORES WHERE USUARIO = '" + std::string(Puesto) + "'";
        if (c.completa) {
            // Every row but the failing one has its delay, written before and after it.
            EXPECT_EQ(cuenta("SELECT COUNT(*)" + puesto), filas);
            // Exactly one row lacks its delay: the one the trigger blocks.
            EXPECT_EQ(cuenta("SELECT COUNT(*)" + puesto + " AND Adicional6 IS NULL"), 1);
        } else {
            // After Abort, none of the workstation's rows remain.
            EXPECT_EQ(cuenta("SELECT COUNT(*)" + puesto), 0);
        }
    }
    // Restores the batch size read when this test set 7, so later tests use the build's own
    // setting.
    ledger::ConstruccionMayores::setFilasPorLote(lote);
}

} // namespace
} // namespace ledgertest
