/*
 * Shared helpers and the fixture for the ledger tests. Each test starts from default login values
 * with the fixture's workstation and an opened demo database, which TearDown closes. The build
 * helpers either call GeneraMayores with a request object or spread the request into the flat
 * ModGlobal::GeneraAuxiliarMayores argument list and pack what comes back. Other helpers read
 * query results, seed rows of another workstation, make inserts fail through a trigger and record
 * the statements sent.
 */
#include "ledger_fixture.h"

#include "data/date_literal.h"
#include "data/db_dll.h"
#include "data/login_values.h"
#include "ledger_data/genera_auxiliar_mayores.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/program_folder.h"
#include "services/settings.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace ledgertest {

// A request spanning 1980 through 2026 with progress, proforma and arrears calculation on.
ledger::PedidoMayores nuevoPedido()
{
    ledger::PedidoMayores p;
    p.FechaDesde = "01/01/1980";
    p.FechaHasta = "31/12/2026";
    p.Tipo = ledger::TipoMayores::NotasCreditoPendientes;
    p.Origen = "VENTAS";
    p.MostrarAvance = true;
    p.IncluirProforma = true;
    p.CalculaAtrasos = true;
    return p;
}

ledger::ResultadoMayores genera(const ledger::PedidoMayores &pedido)
{
    return ledger::GeneraMayores(pedido, data::loginValues().gPuesto);
}

ledger::ResultadoMayores generaConArgumentos(const ledger::PedidoMayores &pedido, rt::Variant calculaAtrasos)
{
    ledger::PedidoMayores p = pedido;
    auto tipo = static_cast<std::int16_t>(p.Tipo);
    // Proforma goes in as -1 or 0; after the call any nonzero value reports it as on.
    std::int16_t proforma = p.IncluirProforma ? -1 : 0;
    bool huboError = false;
    ModGlobal::GeneraAuxiliarMayores(p.FechaDesde, p.FechaHasta, p.CuentaDesde, p.CuentaHasta, p.CondicionCuenta, tipo,
                                     p.ConRemitos, p.ConDetalleArticulos, p.ConDetalleCobranzas, p.Origen,
                                     p.MostrarAvance, p.VendedorDesde, p.VendedorHasta, proforma, huboError,
                                     p.PorVencimiento, calculaAtrasos, p.UnidadNegocio);
    // The error flag, proforma, account condition and salesman range are read after the call, so
    // any change the procedure makes through its arguments is what the result holds.
    return {huboError, proforma != 0, p.CondicionCuenta, p.VendedorDesde, p.VendedorHasta};
}

void LedgerTest::SetUp()
{
    // Cleared so that login state from an earlier test does not leak.
    data::loginValues() = {};
    data::loginValues().gPuesto = Puesto;
    ModGlobal::gUsaFacturaProforma = true;
    // A failed open ends the test before its body runs.
    ASSERT_TRUE(demo_.open("ledger-test"));
    folder_ = demo_.folder();
}

void LedgerTest::TearDown()
{
    demo_.close();
}

std::set<std::string> LedgerTest::textos(const std::string &query)
{
    std::set<std::string> out;
    // First column only; repeated values collapse in the set.
    for (const demotest::Row &r : sql().rows(query))
        out.insert(r.at(0).text);
    return out;
}

std::int64_t LedgerTest::cuenta(const std::string &query)
{
    // Any fraction of the scalar is dropped by the cast.
    return static_cast<std::int64_t>(sql().scalar(query).number);
}

void LedgerTest::siembraOtroPuesto()
{
    const std::string otro = OtroPuesto;
    sql().exec("INSERT INTO AUX_MAYORES (USUARIO, CUENTA, SALDO_ACTUAL, IdVendedor) VALUES ('" + otro +
               "', '110301001', 12.34, '   2'), ('" + otro +
               "', '210101001', -5, '   1');"
               "INSERT INTO AUX_TMP (USUARIO, Cuenta) VALUES ('" +
               otro + "', '110301001'), ('" + otro +
               "', 'X');"
               // Rows of an earlier build of our own workstation: every build replaces them.
               "INSERT INTO AUX_MAYORES (USUARIO, CUENTA, SALDO_ACTUAL) VALUES ('" +
               std::string(Puesto) +
               "', 'VIEJA', 1);"
               "INSERT INTO AUX_TMP (USUARIO, Cuenta) VALUES ('" +
               std::string(Puesto) + "', 'VIEJA');");
}

// Rows owned by anyone but Puesto, tagged M or T and ordered by tag and id; AUX_MAYORES rows with
// a NULL user are added explicitly since <> never matches NULL. Each row becomes its cells joined
// by '|', with NULL as <null>.
std::vector<std::string> LedgerTest::filasAjenas()
{
    std::vector<std::string> out;
    const std::string puesto = Puesto;
    for (const demotest::Row &r : sql().rows(
             "SELECT 'M', ID, IFNULL(USUARIO, '<null>'), CUENTA, SALDO_ACTUAL, SALDO_ANTERIOR, IdVendedor, FECHA "
             "FROM AUX_MAYORES WHERE USUARIO IS NULL OR USUARIO <> '" +
             puesto +
             "' "
             "UNION ALL SELECT 'T', rowid, USUARIO, Cuenta, NULL, NULL, NULL, NULL FROM AUX_TMP "
             "WHERE USUARIO <> '" +
             puesto + "' ORDER BY 1, 2")) {
        std::string line;
        for (const demotest::Cell &c : r)
            line += (c.null ? "<null>" : c.text) + "|";
        out.push_back(line);
    }
    return out;
}

void LedgerTest::fallaInsercion(const std::string &tabla)
{
    // Aborts only inserts of this workstation's rows into the table; a second call for the same
    // table would fail because the trigger name repeats.
    sql().exec("CREATE TRIGGER falla_" + tabla + " BEFORE INSERT ON " + tabla + " WHEN NEW.USUARIO = '" +
               std::string(Puesto) + "' BEGIN SELECT RAISE(ABORT, 'insercion rechazada en " + tabla + "'); END;");
}

std::vector<std::string> &LedgerTest::enviadas()
{
    // Each call installs a new observer; only statements sent after it are appended to sent_,
    // whose reference is returned.
    DB_Dll::shared().setStatementObserver([this](const std::string &s) { sent_.push_back(s); });
    return sent_;
}

} // namespace ledgertest
