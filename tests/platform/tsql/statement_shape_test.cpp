// A SELECT sent again with other text literals runs on its shape's one
// translation and prepared statement, the literals bound: it must give what
// the text gives run as written, whatever the literals hold, and the shapes
// kept must stay few and follow the schema.
#include "dialect_fixture.h"

#include "platform/tsql/sql_error.h"
#include "platform/tsql/translation_cache.h"
#include "scratch_folder.h"

#include <sqlite3.h>

#include <cstdio>
#include <vector>

#include <unistd.h>

namespace tsql::test {
namespace {

class ShapeTest : public DialectDb
{
protected:
    void SetUp() override
    {
        DialectDb::SetUp();
        sqlite3_trace_v2(
            db, SQLITE_TRACE_STMT,
            [](unsigned, void *self, void *stmt, void *) {
                static_cast<ShapeTest *>(self)->ran = sqlite3_sql(static_cast<sqlite3_stmt *>(stmt));
                return 0;
            },
            this);
    }

    // The column names and rows of `text`, and whether it ran on its shape
    // (literals bound to ?1, ?2, ...).
    struct Answer
    {
        std::string columns, rows;
        bool shaped = false;
    };
    Answer run(const std::string &text)
    {
        ran.clear();
        ExecResult result = exec->execute(text);
        Answer a;
        for (int c = 0; result.rows && c < sqlite3_column_count(result.rows.get()); ++c)
            a.columns += std::string(c ? "|" : "") + sqlite3_column_name(result.rows.get(), c);
        a.rows = rowsOf(result);
        a.shaped = ran.find("?1") != std::string::npos;
        return a;
    }

    // The same text as written, never on a shape: the comment, kept in the
    // shape's key, is new each time.
    Answer asWritten(const std::string &text)
    {
        return run(text + " /* as written " + std::to_string(++unique) + " */");
    }

    std::string ran; // SQLite text of the last statement stepped
    int unique = 0;
};

// Each text in turn, three rounds: the first two meetings run as written and
// learn the shape, later ones run on it; every answer is the text's own.
TEST_F(ShapeTest, TextsOfOneShapeGiveTheRowsOfEachTextAsWritten)
{
    raw("INSERT INTO T VALUES ('O''Brien', 'con apóstrofo'), ('', 'vacío')");
    struct Case
    {
        const char *name;
        std::vector<std::string> texts;
        bool shared; // later meetings run on the shape
    };
    const Case cases[] = {
        {"a bare column against each literal",
         {"SELECT Nombre FROM T WHERE Codigo = '8'", "SELECT Nombre FROM T WHERE Codigo = '7 '",
          "SELECT Nombre FROM T WHERE Codigo = 'O''Brien'", "SELECT Nombre FROM T WHERE Codigo = ''",
          "SELECT Nombre FROM T WHERE Codigo = N'8'"},
         true},
        {"computed sides, under the collation",
         {"SELECT Nombre FROM T WHERE LTRIM(RTRIM(Codigo)) = '7' ORDER BY Nombre",
          "SELECT Nombre FROM T WHERE LTRIM(RTRIM(Codigo)) = 'o''brien' ORDER BY Nombre",
          "SELECT Nombre FROM T WHERE LTRIM(RTRIM(Codigo)) = 'OCHO' ORDER BY Nombre"},
         true},
        {"literals joined with + and compared as numbers",
         {"SELECT CODIGO FROM MA_CUENTAS WHERE '1' + '001' = CODIGO",
          "SELECT CODIGO FROM MA_CUENTAS WHERE '100' + '2' = CODIGO",
          "SELECT PERIODO FROM MV_EJERCICIOS WHERE RTRIM(LTRIM(PERIODO)) = 2024 AND '1' = '1'",
          "SELECT PERIODO FROM MV_EJERCICIOS WHERE RTRIM(LTRIM(PERIODO)) = 2024 AND '1' = '2'"},
         true},
        {"lists, patterns, ISNULL and CASE",
         {"SELECT Nombre FROM T WHERE Codigo IN ('8', '7') AND Nombre LIKE 'O%' AND "
          "ISNULL(Nombre, 'ninguno') <> 'x' ORDER BY CASE WHEN Codigo = '8' THEN 0 ELSE 1 END",
          "SELECT Nombre FROM T WHERE Codigo IN ('   7', '') AND Nombre LIKE '[s-v]%' AND "
          "ISNULL(Nombre, 'ninguno') <> 'Siete' ORDER BY CASE WHEN Codigo = '7' THEN 0 ELSE 1 END"},
         true},
        {"an aliased literal item and a subquery",
         {"SELECT 'Cuenta ' + CODIGO AS Titulo, (SELECT COUNT(*) FROM MV_ASIENTOS a WHERE a.CUENTA = c.CODIGO "
          "AND a.TC = 'FC') AS N FROM MA_CUENTAS c WHERE c.CODIGO LIKE '100%' ORDER BY 1",
          "SELECT 'Cta. ' + CODIGO AS Titulo, (SELECT COUNT(*) FROM MV_ASIENTOS a WHERE a.CUENTA = c.CODIGO "
          "AND a.TC = 'RC') AS N FROM MA_CUENTAS c WHERE c.CODIGO LIKE '200%' ORDER BY 1"},
         true},
        // The literal names the column: each text keeps its own name.
        {"an unaliased literal item",
         {"SELECT 'uno', Nombre FROM T WHERE Codigo = '8'", "SELECT 'dos', Nombre FROM T WHERE Codigo = '8'"},
         false},
        {"a literal as the alias",
         {"SELECT 'Nombre' = Nombre FROM T WHERE Codigo = '8'", "SELECT 'Otro' = Nombre FROM T WHERE Codigo = '8'"},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Answer> expected;
        for (const std::string &text : c.texts)
            expected.push_back(asWritten(text));
        for (int round = 0; round < 3; ++round) {
            for (std::size_t i = 0; i < c.texts.size(); ++i) {
                SCOPED_TRACE(c.texts[i]);
                const Answer got = run(c.texts[i]);
                EXPECT_EQ(got.columns, expected[i].columns);
                EXPECT_EQ(got.rows, expected[i].rows);
                if (round == 2) {
                    EXPECT_EQ(got.shaped, c.shared);
                }
            }
        }
    }
}

// A literal the translator reads as a date (compared with a date column it
// compares as a date) has a shape of its own beside a literal it does not:
// neither runs on the other's statement.
TEST_F(ShapeTest, LiteralsReadAsDatesDoNotShareAShapeWithOtherTexts)
{
    raw("CREATE TABLE F (DIA datetime, NUMERO TEXT COLLATE TSQL)");
    raw("INSERT INTO F VALUES ('2024-01-10', '00000123'), ('2024-03-01', '00000301'), ('2024-03-01', 'abc')");
    const std::vector<std::string> texts = {
        "SELECT COUNT(*) FROM F WHERE DIA = '20240301' AND NUMERO <> 'zzz'",
        "SELECT COUNT(*) FROM F WHERE DIA = '2024-03-01' AND NUMERO <> 'zzz'",
        "SELECT COUNT(*) FROM F WHERE DIA = '01/03/2024' AND NUMERO <> 'abc'",
        "SELECT COUNT(*) FROM F WHERE DIA = 'no es fecha' AND NUMERO <> 'zzz'",
        "SELECT COUNT(*) FROM F WHERE DIA = '10/01/2024' AND NUMERO <> 'zzz'",
        "SELECT COUNT(*) FROM F WHERE DIA = '2024-01-10' AND NUMERO <> 'zzz'",
        // Voucher numbers of eight digits, against a text column: never taken for dates.
        "SELECT COUNT(*) FROM F WHERE NUMERO = '00000123'",
        "SELECT COUNT(*) FROM F WHERE NUMERO = '00000301'",
        "SELECT COUNT(*) FROM F WHERE NUMERO = 'abc'",
        "SELECT COUNT(*) FROM F WHERE NUMERO = '00001299'",
    };
    std::vector<std::string> expected;
    for (const std::string &text : texts)
        expected.push_back(asWritten(text).rows);
    EXPECT_EQ(expected[0], "2");
    EXPECT_EQ(expected[2], "1");
    EXPECT_EQ(expected[7], "1");
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(texts[i]);
            const Answer got = run(texts[i]);
            EXPECT_EQ(got.rows, expected[i]);
            if (round == 2) {
                EXPECT_TRUE(got.shaped);
                // The date forms the server reads compare as dates, the others never.
                const bool dateForm = i == 0 || i == 1 || i == 2 || i == 4 || i == 5;
                EXPECT_EQ(ran.find("tsql_date_bound(?1") != std::string::npos, dateForm) << ran;
            }
        }
    }
}

// Numbers stay in the shape: their type decides the translation and the
// arithmetic (a decimal literal's scale, an integer's division).
TEST_F(ShapeTest, NumbersKeepTheirOwnTypeInEachText)
{
    const std::vector<std::string> texts = {
        "SELECT CONVERT(varchar(20), 12.50 * 2), 7 / 2 FROM MV_ASIENTOS WHERE NUMERO = '00000123'",
        "SELECT CONVERT(varchar(20), 12.5 * 2), 7 / 2.0 FROM MV_ASIENTOS WHERE NUMERO = '00000123'",
        "SELECT CONVERT(varchar(20), 12.50 * 2), 7 / 2 FROM MV_ASIENTOS WHERE NUMERO = '00000124'",
        "SELECT CONVERT(varchar(20), 12.5 * 2), 7 / 2.0 FROM MV_ASIENTOS WHERE NUMERO = '00000124'",
    };
    std::vector<std::string> expected;
    for (const std::string &text : texts)
        expected.push_back(asWritten(text).rows);
    EXPECT_EQ(expected[0], "25.00|3");
    EXPECT_EQ(expected[1], "25.0|3.5");
    for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(texts[i]);
            EXPECT_EQ(run(texts[i]).rows, expected[i]);
        }
}

// A shape's statement follows the schema: a column added or a table made
// again with other columns shows in the next text of the shape, a table
// dropped fails as it does for the text as written.
TEST_F(ShapeTest, ASchemaChangeReachesTheShapesStatements)
{
    raw("CREATE TABLE S (K TEXT COLLATE TSQL, A TEXT)");
    raw("INSERT INTO S VALUES ('x', 'a1'), ('y', 'a2')");
    for (const char *k : {"x", "y", "x"})
        run(std::string("SELECT * FROM S WHERE K = '") + k + "'");
    Answer got = run("SELECT * FROM S WHERE K = 'y'");
    ASSERT_TRUE(got.shaped);
    EXPECT_EQ(got.columns, "K|A");

    raw("ALTER TABLE S ADD COLUMN B TEXT DEFAULT 'b'");
    got = run("SELECT * FROM S WHERE K = 'x'");
    EXPECT_TRUE(got.shaped);
    EXPECT_EQ(got.columns, "K|A|B");
    EXPECT_EQ(got.rows, "x|a1|b");

    raw("DROP TABLE S; CREATE TABLE S (Z INTEGER, K TEXT COLLATE TSQL)");
    raw("INSERT INTO S VALUES (1, 'X')");
    got = run("SELECT * FROM S WHERE K = 'x'");
    EXPECT_EQ(got.columns, "Z|K");
    EXPECT_EQ(got.rows, "1|X");

    raw("DROP TABLE S");
    try {
        run("SELECT * FROM S WHERE K = 'y'");
        ADD_FAILURE() << "a dropped table was read";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.nativeError(), 208);
    }
}

// Another connection's change is seen once a statement of this one had to be
// prepared again: from then on no kept statement reports the old columns.
TEST(ShapeSchema, AnotherConnectionsChangeIsSeenAfterOneStatement)
{
    const testsupport::ScratchFolder folder("shape-schema-");
    const std::string file = folder.file("shape_schema.db");
    sqlite3 *mine = nullptr, *other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &mine), SQLITE_OK);
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    installFunctions(mine);
    installFunctions(other);
    ASSERT_EQ(sqlite3_exec(mine, "CREATE TABLE S (K TEXT COLLATE TSQL, A TEXT); INSERT INTO S VALUES ('x', 'a')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        Executor exec(mine, folder.path());
        auto columns = [&](const std::string &text) {
            ExecResult r = exec.execute(text);
            return sqlite3_column_count(r.rows.get());
        };
        for (const char *k : {"x", "y", "x", "z"}) {
            EXPECT_EQ(columns(std::string("SELECT * FROM S WHERE K = '") + k + "'"), 2);
            EXPECT_EQ(columns(std::string("SELECT * FROM S WHERE A = '") + k + "'"), 2);
        }
        ASSERT_EQ(sqlite3_exec(other, "ALTER TABLE S ADD COLUMN B TEXT", nullptr, nullptr, nullptr), SQLITE_OK);
        // One statement steps and is prepared again; every other kept one,
        // before its first step, has the new column too.
        ExecResult first = exec.execute("SELECT * FROM S WHERE K = 'x'");
        EXPECT_EQ(sqlite3_step(first.rows.get()), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_count(first.rows.get()), 3);
        first.rows.reset();
        for (const char *k : {"a", "y"}) {
            EXPECT_EQ(columns(std::string("SELECT * FROM S WHERE A = '") + k + "'"), 3);
            EXPECT_EQ(columns(std::string("SELECT * FROM S WHERE K = '") + k + "'"), 3);
        }
    }
    sqlite3_close(mine);
    sqlite3_close(other);
}

// The program sends texts of ever new shapes too (a report's one-off
// queries): the shapes kept and the statements prepared stay bounded.
TEST_F(ShapeTest, ManyShapesKeepMemoryBounded)
{
    auto sendShapes = [&](int from, int to) {
        for (int n = from; n < to; ++n) {
            const std::string text =
                "SELECT Nombre FROM T WHERE Codigo = '8' AND " + std::to_string(n) + " = " + std::to_string(n);
            run(text);
            ASSERT_EQ(run(text).rows, "Ocho");
        }
    };
    sendShapes(0, 3000);
    const sqlite3_int64 sqliteAfterFew = sqlite3_memory_used();
    sendShapes(3000, 12000);
    EXPECT_LE(rememberedShapes(), 2000u);
    EXPECT_LT(sqlite3_memory_used() - sqliteAfterFew, 1 << 20);
}

// A text with the caller's parameters binds them in its own order and is
// left as written.
TEST_F(ShapeTest, TextsWithParametersRunAsWritten)
{
    for (int i = 0; i < 3; ++i) {
        ran.clear();
        ExecResult r = exec->execute("SELECT Nombre FROM T WHERE Codigo = ? AND Nombre <> 'x'", {std::string("8")});
        EXPECT_EQ(rowsOf(r), "Ocho");
        EXPECT_NE(ran.find("'x'"), std::string::npos) << ran;
    }
}

} // namespace
} // namespace tsql::test
