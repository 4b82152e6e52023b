// The demo data as a whole: a sound file, balanced entries, well-formed keys,
// users, settings, the statistics database, and a generator that repeats
// itself for a seed.
#include "demo_fixture.h"

#include "demo_database.h"
#include "master_data.h"

#include "platform/tsql/sql_error.h"
#include "platform/utility/dll_funciones.h"
#include "scratch_folder.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace demotest {
namespace {

// Shares the suite-wide demo connection from DemoDbTest. These tests only read through it, except
// the truncation test, whose insert must be refused.
class DemoData : public DemoDbTest
{
};

// Checks both generated files: the main demo through the shared connection, and the statistics
// file through its own Db, which closes when `stats` goes out of scope.
TEST_F(DemoData, BothDatabasesPassTheIntegrityCheck)
{
    EXPECT_EQ(db().scalar("PRAGMA integrity_check").text, "ok");
    Db stats(demoFolder() + "/KV_ESTADISTICAS.db");
    EXPECT_EQ(stats.scalar("PRAGMA integrity_check").text, "ok");
}

TEST_F(DemoData, EveryEntryBalances)
{
    // Nets each entry's lines, debits positive and credits negative, grouped by period, operating
    // month and entry number. An entry counts as unbalanced when the net is half a cent or more
    // away from zero, so float residue below that passes.
    const auto unbalanced =
        db().rows("SELECT PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], "
                  "       SUM(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE -IMPORTE END) AS diff "
                  "FROM MV_ASIENTOS GROUP BY PERIODO, MES_OPERATIVO, [NUMERO ASIENTO] HAVING ABS(diff) >= 0.005");
    // gtest evaluates the streamed message only when the expectation fails, that is, only when
    // `unbalanced` has a row, so its first row is read only then.
    EXPECT_TRUE(unbalanced.empty()) << unbalanced.size() << " entries do not balance, first: period "
                                    << unbalanced[0][0].text << " entry " << unbalanced[0][2].text;
    // This matches the fixture's default size of 2,000. A smaller demo chosen through
    // setDemoOptions may fall below it.
    EXPECT_GE(db().scalar("SELECT COUNT(*) FROM MV_ASIENTOS").number, 2000);
    // Each entry belongs to one date and one voucher.
    EXPECT_EQ(
        db().scalar("SELECT COUNT(*) FROM (SELECT 1 FROM MV_ASIENTOS GROUP BY PERIODO, MES_OPERATIVO, "
                    "[NUMERO ASIENTO] HAVING COUNT(DISTINCT FECHA) > 1 OR COUNT(DISTINCT TC || IDCOMPROBANTE) > 1)")
            .number,
        0);
}

TEST_F(DemoData, LedgerHoldsEveryKindOfLineTheBuildersFilter)
{
    // One filter per kind of ledger line. `what` only names the kind in the failure message.
    struct Case
    {
        const char *what;
        const char *where;
    };
    // Each filter must match at least one ledger line, so a kind the generator stops producing is
    // reported by name. The retentions case needs one payment line that carries both retentions.
    const Case cases[] = {
        {"summary lines", "ESRESUMEN = 1"},
        {"opening lines", "ES_SALDO_APERTURA = 1"},
        {"closing lines", "EsCierre = 1"},
        {"sales VAT book", "LIVA_TIPO = 'VENTAS' AND SECUENCIA = 1"},
        {"purchases VAT book", "LIVA_TIPO = 'COMPRAS' AND SECUENCIA = 1"},
        {"reconciled pending credit notes", "TC = 'NCPE' AND CONCILIADO = 1"},
        {"sales proformas", "TC IN ('FP', 'NCFP', 'CBFP')"},
        {"purchase proformas", "TC IN ('FPC', 'NCCP', 'PGFP')"},
        {"receipts", "TC = 'CB'"},
        {"payment orders", "TC = 'PG'"},
        {"payments with retentions", "TC = 'PG' AND LIVA_Ret_Ganancias > 0 AND LIVA_Ret_IBtos > 0"},
        {"branch of account", "SucursalCuenta > 0"},
    };
    for (const Case &c : cases)
        EXPECT_GT(db().scalar(std::string("SELECT COUNT(*) FROM MV_ASIENTOS WHERE ") + c.where).number, 0) << c.what;
    // Delivery notes must exist both as vouchers and as the origin of applications, that is, as
    // billed notes.
    EXPECT_GT(db().scalar("SELECT COUNT(*) FROM MV_CPTE WHERE TC = 'RM'").number, 0);
    EXPECT_GT(db().scalar("SELECT COUNT(*) FROM MV_APLICACION WHERE TCO_ORIGEN = 'RM'").number, 0);
    // The cheque views and the voucher view's retention column must each yield rows on the demo.
    EXPECT_GT(db().scalar("SELECT COUNT(*) FROM V_ChequesRecibidos").number, 0);
    EXPECT_GT(db().scalar("SELECT COUNT(*) FROM V_ChequesEntregados").number, 0);
    EXPECT_GT(db().scalar("SELECT COUNT(*) FROM V_MV_CPTE WHERE RETGAN_Importe > 0").number, 0);
    // The payment's ledger line carries the same retentions as its voucher.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM MV_ASIENTOS a JOIN MV_CPTE c ON c.TC = a.TC AND c.IDCOMPROBANTE = "
                          "a.SUCURSAL || a.NUMERO || a.LETRA WHERE a.TC = 'PG' AND a.SECUENCIA = 1 AND "
                          "COALESCE(a.LIVA_Ret_Ganancias, 0) <> COALESCE(c.RETGAN_Importe, 0)")
                  .number,
              0);
    // The automatic mailing's definition of the demo.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM v_ma_email WHERE baja = 0 AND codigoactivador LIKE '%FC%'").number, 1);
}

// Each query counts the rows that break one stored form, and every count must be zero.
TEST_F(DemoData, KeysAndCodesHaveTheStoredForms)
{
    struct Case
    {
        const char *what;
        const char *badRows;
    };
    // The GLOB patterns fix exact shapes. A seller '   2' (three spaces, then one digit from 1 to
    // 9) passes, while '2' or '  12' fail. A FECHA such as '2025-03-31' passes the date-only form.
    // The chart case rejects a line whose account is missing or is a title (TITULO not 0).
    const Case cases[] = {
        {"voucher key of 13 characters", "SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC IS NOT NULL AND "
                                         "(length(IDCOMPROBANTE) <> 13 OR IDCOMPROBANTE NOT GLOB "
                                         "'[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][A-Z]')"},
        {"seller right-aligned to 4", "SELECT COUNT(*) FROM MV_ASIENTOS WHERE IdVendedor IS NOT NULL AND "
                                      "IdVendedor NOT GLOB '   [1-9]'"},
        {"unit right-aligned to 4", "SELECT COUNT(*) FROM MV_ASIENTOS WHERE UNEGOCIO NOT GLOB '   [1-9]'"},
        {"cash box right-aligned to 4", "SELECT COUNT(*) FROM V_TA_CAJAS WHERE IdCajas NOT GLOB '   [1-9]'"},
        {"voucher types trimmed", "SELECT COUNT(*) FROM MV_CPTE WHERE TC <> trim(TC)"},
        {"date-only columns", "SELECT COUNT(*) FROM MV_ASIENTOS WHERE FECHA NOT GLOB "
                              "'[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]' OR length(FECHA) <> 10"},
        {"date-time columns", "SELECT COUNT(*) FROM MV_ASIENTOS WHERE length(FechaHora_Grabacion) <> 19"},
        {"every line on an account of the chart",
         "SELECT COUNT(*) FROM MV_ASIENTOS m LEFT JOIN MA_CUENTAS c ON c.CODIGO = m.CUENTA "
         "WHERE c.CODIGO IS NULL OR c.TITULO <> 0"},
        {"applications within one account",
         "SELECT COUNT(*) FROM MV_APLICACION a WHERE a.TCO_ORIGEN <> 'RM' AND NOT EXISTS (SELECT 1 FROM MV_ASIENTOS m "
         "WHERE m.CUENTA = a.CUENTA AND m.TC = a.TCO_ORIGEN AND m.NUMERO = a.NUMERO_ORIGEN "
         "AND m.SUCURSAL = a.SUCURSAL_ORIGEN AND m.LETRA = a.LETRA_ORIGEN)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(db().scalar(c.badRows).number, 0) << c.what;
}

// Each demo login must appear once in TA_USUARIOS. Its stored password must differ from the plain
// text, yet decode back to it through DecodificaClave, and the administrator flag must match the
// login's.
TEST_F(DemoData, UsersAreAnAdministratorAndARestrictedUserWithEncodedPasswords)
{
    const Dll_Funciones funciones;
    for (const demodb::DemoLogin &login : demodb::demoLogins()) {
        const auto rows =
            db().rows("SELECT Password, Administrador, SISTEMA FROM TA_USUARIOS WHERE NOMBRE = '" + login.user + "'");
        ASSERT_EQ(rows.size(), 1u) << login.user;
        EXPECT_NE(rows[0][0].text, login.password) << "stored in plain text";
        EXPECT_EQ(funciones.DecodificaClave(rows[0][0].text), login.password);
        EXPECT_EQ(rows[0][1].number != 0, login.administrator);
        EXPECT_EQ(rows[0][2].text, "zo000do");
    }
    // Exactly one row has the administrator flag set and two have it cleared.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM TA_USUARIOS WHERE Administrador = 1").number, 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM TA_USUARIOS WHERE Administrador = 0").number, 2);
    // The seller's user is bound to an existing seller; the administrator alone may add from the lookups.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM TA_USUARIOS u JOIN TA_VENDEDORES v ON v.IDVENDEDOR = u.IdVendedor "
                          "WHERE u.NOMBRE = 'VENDEDOR'")
                  .number,
              1);
    // The three listed tasks must be present, and ADMIN must hold exactly three tasks whose code
    // starts with D.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM TA_TAREAS WHERE TAREA IN ('D010301', 'D010160', 'D010180')").number, 3);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM TA_TAREAS WHERE USUARIO = 'ADMIN' AND TAREA LIKE 'D%'").number, 3);
}

// Each title setting must name an account with TITULO 1, and at least 60 posting accounts must
// have codes that begin with that title's code.
TEST_F(DemoData, SettingsNameTheChartsTitleAccounts)
{
    // Keys are read in any letter case, as the configuration store does.
    for (const char *key : {"TituloClientes", "TituloProveedores"}) {
        const std::string title =
            db().scalar(std::string("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = '") + key + "'").text;
        ASSERT_FALSE(title.empty()) << key;
        EXPECT_EQ(db().scalar("SELECT TITULO FROM MA_CUENTAS WHERE CODIGO = '" + title + "'").number, 1) << key;
        EXPECT_GE(
            db().scalar("SELECT COUNT(*) FROM MA_CUENTAS WHERE TITULO = 0 AND CODIGO LIKE '" + title + "%'").number, 60)
            << key;
    }
    // The level widths add up to the length of a posting account's code.
    const double width = db().scalar("SELECT SUM(CAST(VALOR AS INTEGER)) FROM TA_CONFIGURACION "
                                     "WHERE CLAVE IN ('Digitos_Capitulo', 'Digitos_SubCapitulo', 'Digitos_Rubro', "
                                     "'Digitos_SubRubro', 'Digitos_Cuenta', 'Digitos_SubCuenta')")
                             .number;
    // The six level widths added together must equal the code length of every posting account. If
    // the widths summed to 9, for example, any posting code that is not 9 characters long would be
    // counted here.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM MA_CUENTAS WHERE TITULO = 0 AND length(CODIGO) <> " +
                          std::to_string(static_cast<int>(width)))
                  .number,
              0);
    // Counting exactly one row fails a duplicated key as well as a missing one.
    for (const char *key : {"UsaMultilesMonedas", "NOMBRE", "cuit", "CONDIVAEMPRESA", "PERIODO"})
        EXPECT_EQ(db().scalar(std::string("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = '") + key + "'").number,
                  1)
            << key;
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM MV_EJERCICIOS").number, 3);
}

TEST_F(DemoData, StatisticsDatabaseHasItsTimeOut)
{
    Db stats(demoFolder() + "/KV_ESTADISTICAS.db");
    // The value is compared as text. A stored integer 60 also reads back as "60" through
    // sqlite3_column_text.
    EXPECT_EQ(stats.scalar("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TimeOut'").text, "60");
}

TEST_F(DemoData, LoginFileTellsUsersAndPasswords)
{
    // A missing file leaves the stream empty, so every find below fails instead of throwing.
    std::ifstream in(demoFolder() + "/LOGIN.txt");
    std::stringstream text;
    text << in.rdbuf();
    for (const demodb::DemoLogin &login : demodb::demoLogins()) {
        EXPECT_NE(text.str().find(login.user), std::string::npos);
        EXPECT_NE(text.str().find(login.password), std::string::npos);
    }
    // Besides each user and password, the file must carry the connection line for the SQLite
    // server.
    EXPECT_NE(text.str().find("@Server=sqlite:"), std::string::npos);
}

// The insert uses values longer than the columns' declared lengths. The engine must refuse it, and
// fromSqlite must map the extended error code and message to the dialect's truncation error.
TEST_F(DemoData, DeclaredLengthsRefuseLongerCodesAsTruncation)
{
    char *message = nullptr;
    const int rc =
        sqlite3_exec(db().handle(), "INSERT INTO MA_CUENTASADIC (CODIGO, IdVendedor) VALUES ('999999999', '12345')",
                     nullptr, nullptr, &message);
    ASSERT_NE(rc, SQLITE_OK);
    // sqlite3_exec allocated the message on failure; it is copied into a string before
    // sqlite3_free releases it.
    const std::string text = message;
    sqlite3_free(message);
    EXPECT_EQ(rt::native::fromSqlite(sqlite3_extended_errcode(db().handle()), text), tsql::native::Truncation) << text;
}

// Serializes five generated tables as every cell's text followed by '|', in rowid order. Two files
// therefore compare equal only when those tables hold the same values in the same row order. A
// NULL and an empty string produce the same text.
std::string dump(const std::string &file)
{
    Db d(file);
    std::string out;
    for (const char *table : {"MV_ASIENTOS", "MV_APLICACION", "MV_CPTE", "MV_CHEQUES", "MA_CUENTASADIC"})
        for (const Row &r : d.rows(std::string("SELECT * FROM ") + table + " ORDER BY rowid"))
            for (const Cell &c : r)
                out += c.text + '|';
    return out;
}

// Builds three 1,500-line demos. Two built with seed 7 must dump identically, and the one built
// with seed 8 must differ. The dumps are already strings when the folder is removed, so the
// comparison does not need the files.
TEST(DemoGenerator, SameSeedGivesTheSameDatabaseAndAnotherSeedAnother)
{
    const testsupport::ScratchFolder scratch("trelvox-demo-seed-");
    const std::filesystem::path base = scratch.path();
    auto make = [&](const char *name, std::uint64_t seed) {
        demodb::DemoOptions o;
        o.folder = (base / name).string();
        o.lines = 1500;
        o.seed = seed;
        return demodb::createDemoDatabases(o).mainFile;
    };
    const std::string a = dump(make("a", 7));
    const std::string b = dump(make("b", 7));
    const std::string c = dump(make("c", 8));
    std::filesystem::remove_all(base);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(DemoGenerator, ReplacesExistingDatabasesWhole)
{
    const testsupport::ScratchFolder scratch("trelvox-demo-again-");
    const std::filesystem::path base = scratch.path();
    demodb::DemoOptions o;
    o.folder = base.string();
    o.lines = 3000;
    demodb::createDemoDatabases(o);
    o.lines = 1000;
    const auto r = demodb::createDemoDatabases(o);
    {
        // The inner scope closes this connection before the folder is removed.
        Db d(r.mainFile);
        EXPECT_LT(d.scalar("SELECT COUNT(*) FROM MV_ASIENTOS").number, 3000);
    }
    EXPECT_FALSE(std::filesystem::exists(base / "DEMO.db.new"));
    std::filesystem::remove_all(base);
}

} // namespace
} // namespace demotest
