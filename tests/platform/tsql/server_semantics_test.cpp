// Statements whose answer on SQLite used to differ silently from the suite's
// server: computed texts compared byte by byte. Each is checked against the
// rows the server gives for the same text on the same rows.
#include "dialect_fixture.h"

#include "platform/tsql/plan.h"

#include <sqlite3.h>

#include <cstdlib>
#include <string>

namespace tsql::test {

namespace {

class ServerSemantics : public DialectDb
{
protected:
    void SetUp() override
    {
        DialectDb::SetUp();
        raw(R"sql(
CREATE TABLE U (ID INTEGER PRIMARY KEY, NOMBRE TEXT COLLATE TSQL);
INSERT INTO U (NOMBRE) VALUES (' PEPE  '), ('ana'), ('  Bruno'), ('Caja principal');
CREATE TABLE MV_CONTROL_AS_RES (PERIODO INTEGER, MES INTEGER, SUBDIARIO TEXT COLLATE TSQL);
INSERT INTO MV_CONTROL_AS_RES VALUES (2024, 1, ' Ventas '), (2024, 1, 'COMPRAS');
CREATE TABLE IX (ID INTEGER PRIMARY KEY, CODE TEXT COLLATE TSQL, NUM INTEGER, AMOUNT NUMERIC);
CREATE INDEX ix_code ON IX (CODE);
CREATE INDEX ix_num ON IX (NUM);
CREATE INDEX ix_amount ON IX (AMOUNT);
CREATE TABLE L (ASIENTO INTEGER, DH TEXT COLLATE TSQL, IMPORTE NUMERIC, FECHA TEXT);
INSERT INTO L VALUES (1, 'D', 0.1, '2024-01-10'), (1, 'D', 0.2, '2024-01-10'), (1, 'H', 0.3, '2024-01-10'),
    (2, 'D', 82.64, '2024-03-01'), (2, 'D', 17.36, '2024-03-01'), (2, 'H', 100, '2024-03-01'),
    (3, 'D', 1.1, '2024-03-01'), (3, 'H', 1.0, '2024-03-01');
INSERT INTO L VALUES (4, 'D', 5, date('now', 'localtime', '-400 days')), (5, 'D', 5, date('now', 'localtime', '-10 days'));
)sql");
    }
};

struct Expect
{
    const char *sql;
    const char *rows;
};

// Both sides of every comparison operator, against a computed text.
const Expect comparisons[] = {
    {"SELECT ID FROM U WHERE LTRIM(RTRIM(NOMBRE)) = 'pepe'", "1"},
    {"SELECT ID FROM U WHERE 'pepe' = LTRIM(RTRIM(NOMBRE))", "1"},
    {"SELECT ID FROM U WHERE LTRIM(NOMBRE) <> 'PEPE' ORDER BY ID", "2;3;4"},
    {"SELECT ID FROM U WHERE 'PEPE' <> LTRIM(NOMBRE) ORDER BY ID", "2;3;4"},
    {"SELECT ID FROM U WHERE LTRIM(NOMBRE) != 'Pepe' ORDER BY ID", "2;3;4"},
    {"SELECT ID FROM U WHERE LTRIM(NOMBRE) < 'BRUNO' ORDER BY ID", "2"},
    {"SELECT ID FROM U WHERE 'BRUNO' > LTRIM(NOMBRE) ORDER BY ID", "2"},
    {"SELECT ID FROM U WHERE LTRIM(NOMBRE) <= 'bruno' ORDER BY ID", "2;3"},
    {"SELECT ID FROM U WHERE 'bruno' >= LTRIM(NOMBRE) ORDER BY ID", "2;3"},
    {"SELECT ID FROM U WHERE LTRIM(NOMBRE) > 'BRUNO' ORDER BY ID", "1;4"},
    {"SELECT ID FROM U WHERE 'BRUNO' < LTRIM(NOMBRE) ORDER BY ID", "1;4"},
    {"SELECT ID FROM U WHERE LTRIM(NOMBRE) >= 'caja PRINCIPAL' ORDER BY ID", "1;4"},
    {"SELECT ID FROM U WHERE 'caja PRINCIPAL' <= LTRIM(NOMBRE) ORDER BY ID", "1;4"},
    // Functions, concatenation and ISNULL on either side.
    {"SELECT ID FROM U WHERE UPPER(NOMBRE) = 'caja principal'", "4"},
    {"SELECT ID FROM U WHERE LEFT(NOMBRE, 4) = 'CAJA'", "4"},
    {"SELECT ID FROM U WHERE SUBSTRING(NOMBRE, 1, 4) = 'caJA'", "4"},
    {"SELECT ID FROM U WHERE ISNULL(NOMBRE, '') + 'x' = 'ANAX'", "2"},
    {"SELECT COUNT(*) FROM MV_CONTROL_AS_RES WHERE RTRIM(LTRIM(SUBDIARIO)) = 'VENTAS'", "1"},
    // Literals and parameters alone.
    {"SELECT CASE WHEN 'abc' = 'ABC' THEN 1 ELSE 0 END", "1"},
    {"SELECT CASE WHEN 'abc' = 'abc   ' THEN 1 ELSE 0 END", "1"},
    {"SELECT CASE WHEN 'abc' < 'ABD' THEN 1 ELSE 0 END", "1"},
    {"SELECT CASE WHEN 'Ana' = 'Ána' THEN 1 ELSE 0 END", "0"},
    {"SELECT CASE WHEN 'n' < 'ñ' AND 'ñ' < 'o' THEN 1 ELSE 0 END", "1"},
    // IN, NOT IN, BETWEEN and the simple CASE.
    {"SELECT ID FROM U WHERE LTRIM(RTRIM(NOMBRE)) IN ('pepe', 'ANA') ORDER BY ID", "1;2"},
    {"SELECT ID FROM U WHERE LTRIM(RTRIM(NOMBRE)) NOT IN ('pepe', 'ANA') ORDER BY ID", "3;4"},
    {"SELECT ID FROM U WHERE LTRIM(NOMBRE) IN (SELECT 'BRUNO')", "3"},
    {"SELECT ID FROM U WHERE LTRIM(NOMBRE) BETWEEN 'B' AND 'CAJA Z' ORDER BY ID", "3;4"},
    {"SELECT ID FROM U WHERE LTRIM(NOMBRE) NOT BETWEEN 'B' AND 'CAJA Z' ORDER BY ID", "1;2"},
    {"SELECT CASE LTRIM(NOMBRE) WHEN 'ANA' THEN 'si' ELSE 'no' END FROM U WHERE ID = 2", "si"},
    // Set operations, groupings and orderings over computed texts.
    // Which of two equal texts a set operation keeps is the server's choice: count them.
    {"SELECT COUNT(*) FROM (SELECT 'ABC' AS X UNION SELECT 'abc') s", "1"},
    {"SELECT COUNT(*) FROM (SELECT 'ABC' AS X UNION SELECT 'abc ') s", "1"},
    {"SELECT COUNT(*) FROM (SELECT DISTINCT UPPER(LTRIM(NOMBRE)) AS v FROM U WHERE ID IN (1, 2) UNION "
     "SELECT 'pepe') s",
     "2"},
    {"SELECT COUNT(*) FROM (SELECT DISTINCT LOWER(x) AS v FROM (SELECT 'Á' AS x UNION ALL SELECT 'á' UNION ALL "
     "SELECT 'a') s) d",
     "2"},
    {"SELECT LTRIM(NOMBRE) FROM U ORDER BY LTRIM(NOMBRE)", "ana;Bruno;Caja principal;PEPE  "},
    {"SELECT LTRIM(NOMBRE) AS N FROM U ORDER BY N DESC", "PEPE  ;Caja principal;Bruno;ana"},
    {"SELECT LTRIM(NOMBRE) FROM U ORDER BY 1", "ana;Bruno;Caja principal;PEPE  "},
    {"SELECT COUNT(*) FROM (SELECT LEFT(LTRIM(NOMBRE), 1) AS L FROM U UNION ALL SELECT 'a') s GROUP BY L "
     "ORDER BY COUNT(*) DESC, 1",
     "2;1;1;1"},
    {"SELECT UPPER(L), COUNT(*) FROM (SELECT LEFT(LTRIM(NOMBRE), 1) AS L FROM U UNION ALL SELECT 'a') s "
     "GROUP BY UPPER(L) HAVING COUNT(*) > 1",
     "A|2"},
    {"SELECT MIN(LTRIM(NOMBRE)), MAX(LTRIM(NOMBRE)) FROM U", "ana|PEPE  "},
    // Numbers stay numbers.
    {"SELECT CASE WHEN 10 > 9 THEN 1 ELSE 0 END, CASE WHEN 2.5 = 2.50 THEN 1 ELSE 0 END", "1|1"},
    {"SELECT ID FROM U WHERE ID + 1 > 3 ORDER BY ID", "3;4"},
    // A literal stays one literal, whatever it holds.
    {"SELECT 'a = b', 'x'' COLLATE TSQL', 'SELECT y'", "a = b|x' COLLATE TSQL|SELECT y"},
};

TEST_F(ServerSemantics, ComputedTextsCompareUnderTheCollation)
{
    for (const auto &c : comparisons)
        EXPECT_EQ(query(c.sql), c.rows) << c.sql;
}

// Sums and differences of money and decimals are exact, so tests of zero
// answer as the server's do.
const Expect money[] = {
    {"SELECT ASIENTO FROM L GROUP BY ASIENTO HAVING SUM(CASE WHEN DH = 'D' THEN IMPORTE ELSE -IMPORTE END) <> 0 "
     "ORDER BY ASIENTO",
     "3;4;5"},
    {"SELECT ASIENTO FROM L GROUP BY ASIENTO HAVING SUM(CASE WHEN DH = 'D' THEN IMPORTE ELSE -IMPORTE END) = 0 "
     "ORDER BY ASIENTO",
     "1;2"},
    {"SELECT SUM(CASE WHEN DH = 'D' THEN IMPORTE ELSE 0 END) - SUM(CASE WHEN DH = 'H' THEN IMPORTE ELSE 0 END) "
     "FROM L WHERE ASIENTO = 3",
     "0.1"},
    {"SELECT 0.1 + 0.2 - 0.3, 1.1 - 1.0, CASE WHEN 0.1 + 0.2 = 0.3 THEN 1 ELSE 0 END", "0.0|0.1|1"},
    {"SELECT 10 - 2 - 3, 7 - 10, -2 - -3", "5|-3|1"},
    {"SELECT SUM(IMPORTE) FROM L WHERE ASIENTO = 99", "NULL"},
    // More than four decimals, and amounts beyond 10^11, are still exact.
    {"SELECT SUM(x) FROM (SELECT 0.1 AS x UNION ALL SELECT 0.00001 UNION ALL SELECT 0.2 UNION ALL SELECT -0.3) s",
     "1.0e-05"},
    {"SELECT SUM(x) - 1000000000000 FROM (SELECT 1000000000000.01 AS x UNION ALL SELECT 0.02) s", "0.03"},
    {"SELECT 1000000000000.01 + 0.02 - 1000000000000, 0.00001 + 0.00002 - 0.00003", "0.03|0.0"},
    {"SELECT SUM(ASIENTO) FROM L WHERE ASIENTO < 3", "9"},
    {"SELECT ASIENTO, SUM(IMPORTE) OVER (ORDER BY ASIENTO, IMPORTE ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) "
     "FROM L WHERE ASIENTO = 1",
     "1|0.1;1|0.3;1|0.5"},
};

TEST_F(ServerSemantics, MoneyAddsAndSubtractsExactly)
{
    for (const auto &c : money)
        EXPECT_EQ(query(c.sql), c.rows) << c.sql;
}

TEST_F(ServerSemantics, AMillionAmountsSumToTheirExactDecimalSum)
{
    raw("CREATE TABLE M (IMPORTE NUMERIC);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
        "INSERT INTO M SELECT (CASE WHEN i % 3 = 0 THEN -1 ELSE 1 END) * ((i * 7919) % 1000003) / 100.0 FROM n;");
    long long cents = 0;
    for (long long i = 1; i <= 1000000; ++i)
        cents += (i % 3 == 0 ? -1 : 1) * ((i * 7919) % 1000003);
    const std::string expected = std::to_string(cents / 100) + "." + std::to_string(std::abs(cents % 100) / 10) +
                                 std::to_string(std::abs(cents % 100) % 10);
    const double exact = std::stod(expected);
    ExecResult r = exec->execute("SELECT SUM(IMPORTE) FROM M");
    ASSERT_EQ(sqlite3_step(r.rows.get()), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_double(r.rows.get(), 0), exact) << expected;
}

// A date plus or minus a number is that many days; a fraction is part of a day.
const Expect dateArithmetic[] = {
    {"SELECT CONVERT(datetime, '2024-03-01') - 1", "2024-02-29"},
    {"SELECT CONVERT(datetime, '2024-03-01') + 0.5, CONVERT(datetime, '2024-03-01 10:00:00') - 0.25",
     "2024-03-01 12:00:00|2024-03-01 04:00:00"},
    {"SELECT CONVERT(varchar(10), CONVERT(datetime, '2024-03-01') - 1, 103)", "29/02/2024"},
    {"SELECT FECHA + 30, FECHA - 10, 1 + FECHA FROM L WHERE ASIENTO = 2 AND DH = 'H'",
     "2024-03-31|2024-02-20|2024-03-02"},
    {"SELECT DATEDIFF(day, GETDATE() - 1, GETDATE()), LEN(GETDATE() - 1), DATEDIFF(day, GETDATE() - 365, GETDATE())",
     "1|19|365"},
    {"SELECT ASIENTO FROM L WHERE FECHA >= GETDATE() - 365", "5"},
    {"SELECT CASE WHEN CONVERT(varchar(10), GETDATE()-1, 103) = CONVERT(varchar(10), DATEADD(day, -1, GETDATE()), 103) "
     "THEN 1 ELSE 0 END, LEN(CONVERT(varchar(10), GETDATE()-1, 103))",
     "1|10"},
    {"SELECT CONVERT(datetime, '2024-03-01') - CONVERT(datetime, '2024-02-01'), "
     "CONVERT(datetime, '2024-03-01 18:00:00') - CONVERT(datetime, '2024-03-01')",
     "29|0.75"},
    {"SELECT COUNT(*) FROM L WHERE FECHA < CONVERT(datetime, '2024-03-01') - 1", "3"},
};

TEST_F(ServerSemantics, DatesPlusOrMinusNumbersCountDays)
{
    for (const auto &c : dateArithmetic)
        EXPECT_EQ(query(c.sql), c.rows) << c.sql;
}

// Rounding halves away from zero on the decimal a value stands for, and a
// number written as text keeps the scale of its type.
const Expect rounding[] = {
    {"SELECT CAST(1.005 AS decimal(10,2)), CAST(-1.005 AS decimal(10,2)), CAST('1.005' AS decimal(10,2)), "
     "CAST(2.5 AS decimal(10,0)), CAST(2.675 AS money)",
     "1.01|-1.01|1.01|3|2.675"},
    {"SELECT ROUND(1234.5678, -2), ROUND(1234.5678, 2), ROUND(2.675, 2), ROUND(-2.5, 0), ROUND(1234.5678, 2, 1), "
     "ROUND(1250, -2), ROUND(NULL, 2)",
     "1200.0|1234.57|2.68|-3.0|1234.56|1300|NULL"},
    {"SELECT CONVERT(varchar(20), CAST(12.5 AS decimal(12,2))), CONVERT(varchar, CAST(12.5 AS money)), "
     "CAST(CAST(7 AS decimal(9,3)) AS varchar(10)), CONVERT(varchar, 12.5)",
     "12.50|12.50|7.000|12.5"},
    // A column name declared with different scales in different tables
    // (IMPORTE of this fixture) gives no scale; here each name has one.
    {"SELECT 'Importe: ' + CONVERT(varchar, NETO), CONVERT(varchar(20), D.PRECIO), CAST(TOTAL AS varchar(10)), "
     "CAST(F AS varchar(10)), CONVERT(varchar, N) FROM D",
     "Importe: 12.50|3.10|-0.05|12.5|7"},
};

TEST_F(ServerSemantics, RoundingAndConversionFollowTheServer)
{
    raw("CREATE TABLE D (NETO decimal(12,2), PRECIO money, TOTAL NUMERIC, F float, N int);"
        "INSERT INTO D VALUES (12.5, 3.1, -0.05, 12.5, 7);");
    for (const auto &c : rounding)
        EXPECT_EQ(query(c.sql), c.rows) << c.sql;
}

// LIKE ranges take letters in the collation's order; a lone letter keeps its accent.
const Expect likeRanges[] = {
    {"SELECT 'ñ' LIKE '[a-z]', 'é' LIKE '[a-z]', 'É' LIKE '[a-z]', 'Ñ' LIKE '[A-Z]', 'ü' LIKE '%[a-z]'", "1|1|1|1|1"},
    {"SELECT 'ñ' LIKE '[^a-z]', 'é' LIKE '[a-e]', 'e' LIKE '[a-é]', 'o' LIKE '[ñ-z]', 'n' LIKE '[ñ-z]'", "0|0|1|1|0"},
    {"SELECT 'e' LIKE 'é', 'é' LIKE '[e]', 'ñ' LIKE '[n]', 'ñ' LIKE '[ñ]', '1' LIKE '[a-z]', '5' LIKE '[0-9]'",
     "0|0|0|1|0|1"},
    {"SELECT COUNT(*) FROM U WHERE NOMBRE LIKE '%[a-z]%' AND NOMBRE NOT LIKE '%[0-9]%'", "4"},
};

TEST_F(ServerSemantics, LikeRangesFollowTheCollation)
{
    for (const auto &c : likeRanges)
        EXPECT_EQ(query(c.sql), c.rows) << c.sql;
}

TEST_F(ServerSemantics, WritesThroughAViewCountTheRowsItsTriggersWrote)
{
    raw(R"sql(
CREATE TABLE B (ID INTEGER PRIMARY KEY, V TEXT COLLATE TSQL);
CREATE TABLE LOG (ID INTEGER PRIMARY KEY, WHAT TEXT);
CREATE VIEW VB AS SELECT ID, V FROM B;
CREATE TRIGGER vb_insert INSTEAD OF INSERT ON VB BEGIN INSERT INTO B (ID, V) VALUES (NEW.ID, NEW.V); END;
CREATE TRIGGER vb_update INSTEAD OF UPDATE ON VB BEGIN UPDATE B SET V = NEW.V WHERE ID = OLD.ID; END;
CREATE TRIGGER vb_delete INSTEAD OF DELETE ON VB BEGIN DELETE FROM B WHERE ID = OLD.ID; END;
CREATE TABLE C (ID INTEGER PRIMARY KEY, V TEXT);
INSERT INTO C (V) VALUES ('a'), ('b');
CREATE TRIGGER c_log AFTER UPDATE ON C BEGIN INSERT INTO LOG (WHAT) VALUES ('u'); END;
)sql");
    struct Count
    {
        const char *sql;
        long long rows;
    };
    const Count counts[] = {
        {"INSERT INTO VB (ID, V) VALUES (1, 'a'), (2, 'b'), (3, 'c')", 3},
        {"UPDATE VB SET V = 'x' WHERE ID >= 2", 2},
        {"UPDATE VB SET V = 'y' WHERE ID = 9", 0},
        {"DELETE VB WHERE V = 'X'", 2},
        // A table's own rows are its count, whatever its triggers write besides.
        {"UPDATE C SET V = 'z'", 2},
        {"INSERT VB (ID, V) VALUES (5, 'e'); UPDATE VB SET V = 'f' WHERE ID = 5", 2},
    };
    for (const auto &c : counts)
        EXPECT_EQ(exec->execute(c.sql).rowsAffected, c.rows) << c.sql;
    EXPECT_EQ(query("SELECT ID, V FROM B ORDER BY ID"), "1|a;5|f");
    EXPECT_EQ(query("SELECT COUNT(*) FROM LOG"), "2");
}

TEST_F(ServerSemantics, UnnamedComputedColumnsKeepTheirNames)
{
    ExecResult r = exec->execute("SELECT LTRIM(NOMBRE), NOMBRE AS N, COUNT(*) FROM U");
    ASSERT_TRUE(r.rows);
    EXPECT_STREQ(sqlite3_column_name(r.rows.get(), 0), "LTRIM(NOMBRE)");
    EXPECT_STREQ(sqlite3_column_name(r.rows.get(), 1), "N");
    EXPECT_STREQ(sqlite3_column_name(r.rows.get(), 2), "COUNT(*)");
}

TEST_F(ServerSemantics, ComparisonsOnIndexedColumnsStillUseTheirIndex)
{
    struct Indexed
    {
        const char *sql;
        const char *index;
    };
    const Indexed cases[] = {
        {"SELECT ID FROM IX WHERE CODE = 'abc'", "ix_code"},
        {"SELECT ID FROM IX WHERE 'abc' = CODE", "ix_code"},
        {"SELECT ID FROM IX WHERE CODE > 'abc' AND CODE < 'abd'", "ix_code"},
        {"SELECT ID FROM IX WHERE CODE IN ('a', 'b')", "ix_code"},
        {"SELECT ID FROM IX WHERE CODE = LTRIM(?)", "ix_code"},
        {"SELECT ID FROM IX WHERE NUM = 5", "ix_num"},
        {"SELECT ID FROM IX WHERE NUM BETWEEN 1 AND 9", "ix_num"},
        {"SELECT ID FROM IX WHERE NUM = ? + 1", "ix_num"},
        {"SELECT ID FROM IX WHERE AMOUNT >= 10.5", "ix_amount"},
    };
    for (const auto &c : cases) {
        const Plan plan = buildPlan(c.sql);
        ASSERT_EQ(plan.steps.size(), 1u) << c.sql;
        const std::string explained = rawRows("EXPLAIN QUERY PLAN " + plan.steps[0].sql);
        EXPECT_NE(explained.find(std::string("INDEX ") + c.index), std::string::npos)
            << c.sql << "\n -> " << plan.steps[0].sql << "\n -> " << explained;
    }
}

} // namespace

} // namespace tsql::test
