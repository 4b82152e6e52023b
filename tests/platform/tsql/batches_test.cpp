// Batches, transactions, procedures, other databases, parameters and the
// errors the program tests by their native numbers.
#include "dialect_fixture.h"

#include "platform/tsql/procedure_registry.h"
#include "platform/tsql/sql_error.h"
#include "platform/tsql/translation_cache.h"

#include <sqlite3.h>

#include <filesystem>

namespace tsql::test {

namespace {

// Runs the statement through query and compares the native number of any SqlError it throws. got_
// stays 0 when nothing is thrown, so the check also fails when a statement that should fail
// succeeds. Other exception types pass through uncaught.
#define EXPECT_NATIVE(number, statement)                                                                               \
    do {                                                                                                               \
        int got_ = 0;                                                                                                  \
        try {                                                                                                          \
            query(statement);                                                                                          \
        } catch (const SqlError &e) {                                                                                  \
            got_ = e.nativeError();                                                                                    \
        }                                                                                                              \
        EXPECT_EQ(got_, number) << statement;                                                                          \
    } while (0)

TEST_F(DialectDb, TransactionBatchCommitsItsStatements)
{
    // One execute call carries a whole batch with its own BEGIN and COMMIT, and rowsAffected adds
    // the two inserts: 1 + 1 = 2.
    const auto result = exec->execute("BEGIN TRANSACTION\n"
                                      "INSERT INTO AUX_ERR (Texto) VALUES ('a')\n"
                                      "INSERT INTO AUX_ERR (Texto) VALUES ('b')\n"
                                      "COMMIT TRANSACTION");
    EXPECT_EQ(result.rowsAffected, 2);
    EXPECT_EQ(query("SELECT COUNT(*) FROM AUX_ERR"), "2");
    // sqlite3_get_autocommit is nonzero only when no transaction is open, which shows the batch's
    // COMMIT closed it.
    EXPECT_NE(sqlite3_get_autocommit(db), 0);
}

TEST_F(DialectDb, FailedTransactionBatchLeavesNothing)
{
    // The unique index makes the second 'a' fail, so the batch must undo the first insert as well
    // and leave no transaction open.
    raw("CREATE UNIQUE INDEX ux ON AUX_ERR(Texto)");
    EXPECT_NATIVE(native::UniqueKey, "BEGIN TRANSACTION\n"
                                     "INSERT INTO AUX_ERR (Texto) VALUES ('a')\n"
                                     "INSERT INTO AUX_ERR (Texto) VALUES ('a')\n"
                                     "COMMIT TRANSACTION");
    EXPECT_EQ(query("SELECT COUNT(*) FROM AUX_ERR"), "0");
    EXPECT_NE(sqlite3_get_autocommit(db), 0);
}

TEST_F(DialectDb, TransactionsSpanBatchesAndNest)
{
    // A transaction begun in one call stays open across later calls. The inner BEGIN and COMMIT
    // close only the nested level: autocommit stays off, and the outer ROLLBACK discards the
    // insert.
    query("BEGIN TRAN");
    query("INSERT INTO AUX_ERR (Texto) VALUES ('a')");
    query("BEGIN TRANSACTION");
    query("COMMIT TRANSACTION"); // the inner one: nothing is written yet
    EXPECT_EQ(sqlite3_get_autocommit(db), 0);
    query("ROLLBACK TRANSACTION");
    EXPECT_EQ(query("SELECT COUNT(*) FROM AUX_ERR"), "0");
    // With no transaction left open, COMMIT raises 3902.
    EXPECT_NATIVE(3902, "COMMIT TRANSACTION");
}

TEST_F(DialectDb, BeginEndBlocksRunUnderIf)
{
    // T holds three rows, so the condition is true: both inserts in the BEGIN...END block run and
    // the ELSE insert does not. The rows come back joined with ';'.
    EXPECT_EQ(query("IF (SELECT COUNT(*) FROM T) > 2\nBEGIN\n"
                    "  INSERT INTO AUX_ERR (Texto) VALUES ('x')\n"
                    "  INSERT INTO AUX_ERR (Texto) VALUES ('y')\n"
                    "END\nELSE\n  INSERT INTO AUX_ERR (Texto) VALUES ('z')\n"
                    "SELECT Texto FROM AUX_ERR ORDER BY ID"),
              "x;y");
}

TEST_F(DialectDb, RowsAffectedCountsDataStatements)
{
    // rowsAffected counts the rows a data statement changed, and a SELECT reports -1, which sets
    // it apart from an UPDATE that matched no rows.
    EXPECT_EQ(exec->execute("UPDATE T SET Nombre = Nombre + '!' WHERE Codigo = '7 '").rowsAffected, 1);
    EXPECT_EQ(exec->execute("UPDATE T SET Nombre = Nombre + '!' WHERE Nombre LIKE 'O%'").rowsAffected, 2);
    EXPECT_EQ(exec->execute("SELECT * FROM T").rowsAffected, -1);
}

TEST_F(DialectDb, ParametersBindInOrder)
{
    // Each ? takes the next value in order, even across the statements of one batch: the INSERT
    // takes 'a' and the SELECT's ? takes 'b'.
    EXPECT_EQ(query("SELECT Nombre FROM T WHERE Codigo = ? AND Nombre <> ?", {std::string("8"), std::string("x")}),
              "Ocho");
    EXPECT_EQ(query("INSERT INTO AUX_ERR (Texto) VALUES (?)\nSELECT Texto + ? FROM AUX_ERR",
                    {std::string("a"), std::string("b")}),
              "ab");
}

TEST_F(DialectDb, ProceduresRunFromTheRegistry)
{
    // The procedure body is a callback. It records its arguments, checks that it got the
    // executor's connection, and returns a query with its own parameter whose rows become the
    // EXEC's result.
    ProcedureRegistry procs;
    Values received;
    procs.add("dbo.KV_RP_PRUEBA", [&](ProcedureContext &ctx, const Values &args) {
        received = args;
        EXPECT_EQ(ctx.db, db);
        ProcedureResult r;
        r.resultQuery = "SELECT Nombre FROM T WHERE Codigo = ?1";
        r.resultParams = {std::string("8")};
        return r;
    });
    Executor withProcs(db, folder, &procs);
    // Arguments convert by their written form. Quoted text keeps its characters with doubled
    // quotes undone and the N prefix dropped, integers become int64, decimals become double, NULL
    // becomes monostate, and ? is bound from the parameter list.
    auto result = withProcs.execute("EXEC KV_RP_PRUEBA '1001','1002', N'x''y', -3, 2.5, NULL, ?", {std::int64_t(9)});
    EXPECT_EQ(rowsOf(result), "Ocho");
    const Values expected{std::string("1001"), std::string("1002"), std::string("x'y"), std::int64_t(-3), 2.5,
                          std::monostate{},    std::int64_t(9)};
    EXPECT_EQ(received, expected);

    // Without EXEC as the first statement, in other letter case, arguments in double quotes.
    withProcs.execute("kv_rp_prueba \"'01/01/2024'\",\"'PC1'\",1");
    // Double-quoted arguments keep the single quotes inside them as part of the text.
    EXPECT_EQ(received, (Values{std::string("'01/01/2024'"), std::string("'PC1'"), std::int64_t(1)}));

    // callProcedure accepts the bracketed, schema-qualified name and reaches the same
    // registration.
    auto called = withProcs.callProcedure("[dbo].[KV_RP_PRUEBA]", {std::string("z")});
    EXPECT_EQ(rowsOf(called), "Ocho");
}

TEST_F(DialectDb, UnknownProcedureIs2812)
{
    // An unregistered name raises native::UnknownProcedure, and the message names the procedure as
    // written, schema included.
    EXPECT_NATIVE(native::UnknownProcedure, "EXEC KV_NO_EXISTE 'a'");
    try {
        query("EXECUTE dbo.KV_NO_EXISTE");
    } catch (const SqlError &e) {
        EXPECT_STREQ(e.what(), "Could not find stored procedure 'dbo.KV_NO_EXISTE'.");
    }
}

TEST_F(DialectDb, FourPartNamesReadTheDatabaseBeside)
{
    // A separate folder holds a second SQLite file named after the database part of the four-part
    // name, and the executor given that folder resolves it there.
    const std::string dir = folder + "/dialect_four_part";
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/Estadisticas.db";
    std::filesystem::remove(file);
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    sqlite3_exec(other, "CREATE TABLE VISITAS (N INTEGER); INSERT INTO VISITAS VALUES (4), (5);", nullptr, nullptr,
                 nullptr);
    sqlite3_close(other);

    Executor here(db, dir);
    // Server name, schema, brackets and with(nolock) are dropped. The database written in capitals
    // still finds Estadisticas.db, and the form with two dots leaves out the schema.
    auto r = here.execute("SELECT SUM(N) FROM [SERVIDOR].ESTADISTICAS.dbo.VISITAS with(nolock)");
    EXPECT_EQ(rowsOf(r), "9");
    auto again = here.execute("SELECT COUNT(*) FROM Estadisticas..VISITAS");
    EXPECT_EQ(rowsOf(again), "2");
    // A column qualified with the database and schema prefix is rewritten as well, giving MAX(N) =
    // 5.
    auto qualified = here.execute("SELECT MAX(ESTADISTICAS.dbo.VISITAS.N) FROM ESTADISTICAS.dbo.VISITAS");
    EXPECT_EQ(rowsOf(qualified), "5");
    try {
        // A database with no file fails as a lost connection, and the check after the catch shows
        // no empty file was created for it.
        here.execute("SELECT * FROM [SERVIDOR].NO_HAY.dbo.VISITAS");
        ADD_FAILURE() << "a missing database must fail";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.nativeError(), native::LostConnection);
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/NO_HAY.db"));
}

TEST_F(DialectDb, ErrorsCarryTheServersNumbers)
{
    raw("CREATE TABLE P (ID INTEGER PRIMARY KEY, C TEXT COLLATE TSQL UNIQUE);"
        "CREATE TABLE H (ID INTEGER REFERENCES P(ID), V INTEGER CHECK (V > 0));"
        "PRAGMA foreign_keys = ON; INSERT INTO P VALUES (1, 'a');");
    EXPECT_NATIVE(native::UniqueKey, "INSERT INTO P VALUES (1, 'b')");
    EXPECT_NATIVE(native::UniqueKey, "INSERT INTO P VALUES (2, 'A ')");
    // A foreign-key failure and a CHECK failure both map to native::Constraint, while 51
    // characters are too long for USUARIO and map to Truncation.
    EXPECT_NATIVE(native::Constraint, "INSERT INTO H VALUES (9, 1)");
    EXPECT_NATIVE(native::Constraint, "INSERT INTO H VALUES (1, 0)");
    EXPECT_NATIVE(native::Truncation, "INSERT INTO AUX_MAYORES (USUARIO) VALUES (REPLICATE('x', 51))");
    EXPECT_NATIVE(native::UnknownObject, "SELECT * FROM NO_EXISTE");
    EXPECT_NATIVE(native::Syntax, "SELECT * FROM T WHERE");
    EXPECT_NATIVE(native::Syntax, "SELECT 'sin cerrar FROM T");
}

TEST(NativeErrors, MapSqliteCodes)
{
    // Codes that mean the file cannot be read all map to LostConnection. CHECK failures are told
    // apart by their message: a check named with the len_ prefix gives Truncation, and any other
    // gives Constraint.
    EXPECT_EQ(native::fromSqlite(SQLITE_NOTADB, "file is not a database"), native::LostConnection);
    EXPECT_EQ(native::fromSqlite(SQLITE_IOERR_READ, "disk I/O error"), native::LostConnection);
    EXPECT_EQ(native::fromSqlite(SQLITE_CANTOPEN, "unable to open database file"), native::LostConnection);
    EXPECT_EQ(native::fromSqlite(SQLITE_CORRUPT, "database disk image is malformed"), native::LostConnection);
    EXPECT_EQ(native::fromSqlite(SQLITE_CONSTRAINT_CHECK, "CHECK constraint failed: len_NOMBRE"), native::Truncation);
    EXPECT_EQ(native::fromSqlite(SQLITE_CONSTRAINT_CHECK, "CHECK constraint failed: V > 0"), native::Constraint);
    EXPECT_EQ(native::fromSqlite(SQLITE_CONSTRAINT_NOTNULL, "NOT NULL constraint failed: T.C"), native::NullNotAllowed);
}

// What the translator refuses fails before anything runs, naming the construct.
TEST_F(DialectDb, UntranslatableTextFailsWholeAndNamesTheConstruct)
{
    // Each batch begins with a valid insert ahead of the refused construct, and the final count of
    // 0 shows the whole batch was refused before that insert ran.
    const struct
    {
        const char *sql;
        const char *named;
    } refused[] = {
        {"INSERT INTO AUX_ERR (Texto) VALUES ('a')\nDECLARE @x INT", "DECLARE"},
        {"INSERT INTO AUX_ERR (Texto) VALUES ('a')\nSELECT @x", "@x"},
        {"INSERT INTO AUX_ERR (Texto) VALUES ('a')\nSELECT TOP 10 PERCENT * FROM T", "PERCENT"},
        {"INSERT INTO AUX_ERR (Texto) VALUES ('a')\nEXEC ('SELECT 1')", "dynamic"},
        {"INSERT INTO AUX_ERR (Texto) VALUES ('a')\nSET ANSI_DEFAULTS ON", "SET ANSI_DEFAULTS"},
        {"INSERT INTO AUX_ERR (Texto) VALUES ('a')\nDELETE T FROM T INNER JOIN MA_CUENTAS ON 1 = 1", "DELETE"},
    };
    for (const auto &r : refused) {
        try {
            query(r.sql);
            ADD_FAILURE() << r.sql;
        } catch (const SqlError &e) {
            EXPECT_EQ(e.nativeError(), native::Syntax);
            // The message must contain the name of the refused construct.
            EXPECT_NE(std::string(e.what()).find(r.named), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(query("SELECT COUNT(*) FROM AUX_ERR"), "0");
}

// A literal holding SQL never becomes SQL, however the translator treats its surroundings.
TEST_F(DialectDb, LiteralsStayLiterals)
{
    const char *const texts[] = {
        "x'); DELETE FROM T; --",
        "[T]; DROP TABLE T",
        "a' + 'b",
        "N'z' with(nolock) TOP 1 SET NOCOUNT ON\nGO\nEXEC x",
        "IF EXISTS (SELECT 1) SELECT 2 ELSE SELECT 3",
    };
    for (const char *text : texts) {
        // Quotes are doubled to build a T-SQL string literal, so keywords, brackets, GO and
        // comment marks all sit inside one literal.
        std::string quoted = "'";
        for (const char *p = text; *p; ++p) {
            quoted += *p;
            if (*p == '\'')
                quoted += '\'';
        }
        quoted += "'";
        query("INSERT INTO AUX_ERR (Texto) VALUES (" + quoted + ")");
        // Matching the row with the same literal and a condition after it checks that the
        // translator left the text inside it untouched.
        EXPECT_EQ(query("SELECT Texto FROM AUX_ERR WHERE Texto = " + quoted + " AND 1 = 1"), text);
        query("DELETE AUX_ERR");
    }
    // T still has its three rows, so none of the embedded DELETE or DROP statements ran.
    EXPECT_EQ(query("SELECT COUNT(*) FROM T"), "3");
}

TEST(TranslationCache, SameTextSamePlan)
{
    const std::string text = "SELECT TOP 1 * FROM T with(nolock) WHERE Codigo = '1'";
    // cachedPlan is keyed by the SQL text, so asking twice for the same text yields the same plan
    // object.
    EXPECT_EQ(cachedPlan(text).get(), cachedPlan(text).get());
    const auto plan = cachedPlan(text);
    ASSERT_EQ(plan->steps.size(), 1u);
    // The translated step drops the nolock hint and turns TOP 1 into LIMIT 1.
    EXPECT_EQ(plan->steps[0].sql.find("nolock"), std::string::npos);
    EXPECT_NE(plan->steps[0].sql.find("LIMIT 1"), std::string::npos);
}

TEST_F(DialectDb, StatementsKeptByTextServeEveryRunWithItsOwnValues)
{
    raw("INSERT INTO AUX_ERR (Texto) VALUES ('a'), ('b'), ('c')");
    const std::string sql = "SELECT Texto FROM AUX_ERR WHERE Texto >= ? ORDER BY Texto";
    // The same text again while the first rows are still being read: each run has its own statement.
    ExecResult first = exec->execute(sql, {std::string("b")});
    // The first result is left midway, on 'b', while the same text runs again. Both must read
    // correctly, so a statement still in use cannot be handed out a second time.
    ASSERT_EQ(sqlite3_step(first.rows.get()), SQLITE_ROW);
    ExecResult second = exec->execute(sql, {std::string("a")});
    EXPECT_EQ(rowsOf(second), "a;b;c");
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(sqlite3_column_text(first.rows.get(), 0))), "b");
    ASSERT_EQ(sqlite3_step(first.rows.get()), SQLITE_ROW);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(sqlite3_column_text(first.rows.get(), 0))), "c");
    // Releasing the first result ends its use of the statement before the loop asks for the same
    // text again.
    first.rows.reset();
    // Taken again from the cache: the old bindings are gone, the new ones read.
    for (const char *desde : {"c", "b", "z"}) {
        ExecResult again = exec->execute(sql, {std::string(desde)});
        // Each lower bound gets its own rows: 'c' gives c, 'b' gives b;c and 'z' gives none, so no
        // earlier binding leaks into a later run.
        EXPECT_EQ(rowsOf(again), std::string(desde) == "c" ? "c" : std::string(desde) == "b" ? "b;c" : "") << desde;
    }
    // A statement that failed is reset and runs again.
    raw("CREATE TRIGGER no_x BEFORE INSERT ON AUX_ERR WHEN NEW.Texto = 'x' BEGIN SELECT RAISE(ABORT, 'no x'); END");
    const std::string insert = "INSERT INTO AUX_ERR (Texto) VALUES (?)";
    EXPECT_THROW(exec->execute(insert, {std::string("x")}), SqlError);
    EXPECT_EQ(exec->execute(insert, {std::string("d")}).rowsAffected, 1);
    // The three rows inserted at the start plus 'd' make 4, and the failed 'x' left nothing.
    EXPECT_EQ(query("SELECT COUNT(*) FROM AUX_ERR"), "4");
}

} // namespace

} // namespace tsql::test
