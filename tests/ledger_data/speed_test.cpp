// The set-based statements the builder runs in place of the suite's per-row
// ones give the same rows: each case builds on the small demo ledger, keeps
// every column of the workstation's rows, runs the suite's own statements on
// the same rows and compares them whole.
#include "ledger_fixture.h"

#include "data/db_dll.h"
#include "platform/adodb/connection.h"

namespace ledgertest {
namespace {

class SpeedTest : public LedgerTest
{
protected:
    // Every column of our workstation's rows in ID order, as text.
    std::vector<std::string> filasPuesto()
    {
        std::vector<std::string> out;
        for (const demotest::Row &r :
             sql().rows("SELECT * FROM AUX_MAYORES WHERE USUARIO = '" + std::string(Puesto) + "' ORDER BY ID")) {
            std::string fila;
            for (const demotest::Cell &c : r)
                fila += (c.null ? std::string("<null>") : c.text) + "|";
            out.push_back(fila);
        }
        return out;
    }
    void ejecuta(const std::string &sentencia)
    {
        DB_Dll &db = DB_Dll::shared();
        db.EjecutaConsultaSQL(sentencia);
        ASSERT_EQ(db.gCnn.errors().count(), 0) << sentencia;
    }
};

std::string clave()
{
    return std::string("'") + Puesto + "'";
}

// The suite's balance statements of the ledger path: a sum per row and side.
std::vector<std::string> saldosPorFila(const std::string &fecha, bool unVendedor, const std::string &unidad,
                                       const std::string &proformas)
{
    const std::string linea = unidad.empty() ? "" : " AND UNEGOCIO='" + unidad + "'";
    const std::string fila = unidad.empty() ? "" : " AND AUX_MAYORES.UNEGOCIO='" + unidad + "'";
    const std::string vendedor = unVendedor ? " AND MV_ASIENTOS.IDVENDEDOR = AUX_MAYORES.IDVENDEDOR " : " ";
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

TEST_F(SpeedTest, BalancesSummedOncePerAccountEqualTheSumPerRow)
{
    const CasoSaldos casos[] = {
        {"balances, partial range", ledger::TipoMayores::Saldos, "VENTAS", "110301001", "110301040", "30/06/2025", "",
         "", true},
        {"movements, partial range", ledger::TipoMayores::Movimientos, "VENTAS", "110301001", "110301060",
         "31/12/2026", "", "", true},
        {"movements, one large account", ledger::TipoMayores::Movimientos, "VENTAS", "410101001", "410101001",
         "31/12/2026", "", "", true},
        {"movements, one seller", ledger::TipoMayores::Movimientos, "VENTAS", "110301001", "110301099",
         "31/12/2025", "2", "", true},
        {"balances, one seller", ledger::TipoMayores::SaldosControlCredito, "VENTAS", "110301001", "110301099",
         "31/12/2026", "3", "", true},
        {"open items of suppliers, one unit", ledger::TipoMayores::PartidasResumidas, "COMPRAS", "210101001",
         "210101999", "31/03/2026", "", "1", true},
        {"movements without proformas", ledger::TipoMayores::Movimientos, "VENTAS", "110301001", "110301060",
         "31/12/2026", "", "", false},
    };
    for (const CasoSaldos &c : casos) {
        SCOPED_TRACE(c.nombre);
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
        ASSERT_FALSE(genera(p).HuboError);
        const std::vector<std::string> construidas = filasPuesto();
        ASSERT_GT(construidas.size(), 1u);

        const std::string fecha = std::string(c.fechaHasta).substr(6, 4) + "-" +
                                  std::string(c.fechaHasta).substr(3, 2) + "-" + std::string(c.fechaHasta).substr(0, 2);
        const std::string proformas =
            c.proformas ? "" : " AND MV_ASIENTOS.TC NOT IN ('FP', 'NCFP', 'CBFP', 'FPC', 'NCCP', 'PGFP')";
        const std::string unidad = *c.unidad ? "   " + std::string(c.unidad) : "";
        // The suite's statements overwrite every balance of the rows: what they leave is what the build must.
        sql().exec("UPDATE AUX_MAYORES SET SALDO_ACTUAL = 123456 WHERE USUARIO = '" + std::string(Puesto) + "'" +
                   (unidad.empty() ? "" : " AND UNEGOCIO = '" + unidad + "'"));
        for (const std::string &s : saldosPorFila(fecha, *c.vendedor != 0, unidad, proformas))
            ejecuta(s);
        EXPECT_EQ(filasPuesto(), construidas);
    }
}

TEST_F(SpeedTest, BalancesJoinedFromTheCurrentBalanceViewEqualTheViewAskedPerRow)
{
    // From the title account, nothing after the end date, no seller: the current-balance path.
    ledger::PedidoMayores p = nuevoPedido();
    p.Tipo = ledger::TipoMayores::Movimientos;
    p.CuentaDesde = "110301";
    p.FechaDesde = "01/10/2026";
    p.FechaHasta = "31/12/2030";
    ASSERT_FALSE(genera(p).HuboError);
    const std::vector<std::string> construidas = filasPuesto();
    ASSERT_GT(construidas.size(), 1u);
    ASSERT_EQ(cuenta("SELECT COUNT(*) FROM AUX_MAYORES WHERE USUARIO = '" + std::string(Puesto) +
                     "' AND SALDO_ACTUAL IS NULL"),
              0);

    sql().exec("UPDATE AUX_MAYORES SET SALDO_ACTUAL = 123456 WHERE USUARIO = '" + std::string(Puesto) + "'");
    ejecuta("UPDATE AUX_MAYORES SET SALDO_ACTUAL = (SELECT SALDO FROM VE_SALDOSCTA WHERE VE_SALDOSCTA.CUENTA = "
            "AUX_MAYORES.CUENTA AND AUX_MAYORES.USUARIO =" +
            clave() + " ) WHERE AUX_MAYORES.USUARIO =" + clave() + " ");
    EXPECT_EQ(filasPuesto(), construidas);
}

} // namespace
} // namespace ledgertest
