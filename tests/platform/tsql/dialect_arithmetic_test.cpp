// Arithmetic, conversions and aggregates of the dialect against the results
// the server documents for the same statement on the same rows. Beside each
// case, the rule of the server's documentation it follows. Where the server
// fails, the dialect must fail with the server's number, never give a number.
#include "dialect_fixture.h"

#include "platform/errors/native_errors.h"
#include "platform/tsql/sql_error.h"

#include <sqlite3.h>

#include <string>
#include <utility>

namespace tsql::test {

namespace {

// Columns with the server's declared types (names of their own: a name
// declared with two types in the database stays untyped).
class DialectArithmetic : public DialectDb
{
protected:
    void SetUp() override
    {
        DialectDb::SetUp();
        raw(R"sql(
CREATE TABLE AR (ID INTEGER PRIMARY KEY, CANTIDAD INT, MONTO NUMERIC, PRECIO money, TASA decimal(9,4),
    NETO decimal(12,2), PESO float, FECHA_ALTA datetime, K TEXT COLLATE TSQL, REFERENCIA varchar(8) COLLATE TSQL);
INSERT INTO AR VALUES
    (1, 1, 100, 150, 0.025, 12.50, 1.5, '2024-02-28 10:00:00', 'a', '20240301'),
    (2, 2, 82.64, 1.40, 1.21, 7.25, 0.1, '2024-03-01', 'A ', '20240302'),
    (3, 2, 17.36, 3.50, 0.5, 0.01, 2.0, '2024-03-01 14:05:09', ' a', '00000001'),
    (4, 4, 0, 1234567.891, 0.3333, 100.00, 4.0, '2024-12-31 23:59:59', 'b', 'X');
CREATE TABLE GRANDES (ENTERO INT, PLATA money, ENORME decimal(38,0), LARGO bigint);
INSERT INTO GRANDES VALUES (2000000000, 900000000000000, 90000000000000000000000000000000000000, 9000000000000000000),
    (2000000000, 900000000000000, 90000000000000000000000000000000000000, 9000000000000000000);
)sql");
    }

    // The server's native number and message of a statement that fails, while
    // translating or while its rows are read; {0, ""} when it does not fail.
    std::pair<int, std::string> failure(const std::string &statement)
    {
        try {
            ExecResult result = exec->execute(statement);
            if (!result.rows)
                return {0, ""};
            int rc;
            while ((rc = sqlite3_step(result.rows.get())) == SQLITE_ROW) {
            }
            if (rc == SQLITE_DONE)
                return {0, ""};
            return {rt::native::fromSqlite(sqlite3_extended_errcode(db), sqlite3_errmsg(db)), sqlite3_errmsg(db)};
        } catch (const SqlError &e) {
            return {e.nativeError(), e.what()};
        }
    }
};

struct Expect
{
    const char *sql;
    const char *rows;
};

// The result type of * / % follows the operands' types ("Precision, scale, and
// length": int op int is int; e1 * e2 has scale s1 + s2; e1 / e2 has scale
// max(6, s1 + p2 + 1), the quotient cut; money op money or int is money), an
// int literal being int and 12.50 decimal(4,2).
const Expect products[] = {
    {"SELECT 100 / 3", "33"},                     // int / int: int, cut towards zero
    {"SELECT -7 / 2, -7 % 3, 7 % -3", "-3|-1|1"}, // the sign of % is the dividend's
    {"SELECT 100.00 / 3", "33.3333333333333"},    // decimal(5,2) / int: scale 2 + 10 + 1 = 13
    {"SELECT 2.0 / 3", "0.666666666666"},         // decimal(2,1) / int: scale 12, cut, not rounded
    {"SELECT 1 / 3.0", "0.333333"},               // int / decimal(2,1): scale max(6, 0 + 2 + 1)
    {"SELECT 7.5 % 2", "1.5"},                    // decimal % int: scale max(s1, s2)
    {"SELECT 0.1 * 3", "0.3"},                    // exact, not 0.30000000000000004
    {"SELECT CONVERT(varchar(40), 100.00 / 3)", "33.3333333333333"},
    {"SELECT CONVERT(varchar(20), 12.50 * 2)", "25.00"},                           // decimal(4,2) * int: scale 2
    {"SELECT CONVERT(varchar(20), NETO * TASA) FROM AR WHERE ID = 1", "0.312500"}, // scale 2 + 4
    // A whole money amount is stored as an integer; it still divides as money.
    {"SELECT MONTO / 3 FROM AR WHERE ID = 1", "33.3333"},     // money / int: money, 4 decimals
    {"SELECT MONTO * 21 / 100 FROM AR WHERE ID = 1", "21.0"}, // money * int / int
    {"SELECT PRECIO * 21 / 100 FROM AR WHERE ID = 1", "31.5"},
    {"SELECT CONVERT(varchar(20), PRECIO * 2) FROM AR WHERE ID = 1", "300.00"}, // money is written with 2
    {"SELECT (MONTO + PRECIO) / 7 FROM AR WHERE ID = 1", "35.7143"},            // money + money is money
    {"SELECT SUM(MONTO) / 4 FROM AR", "50.0"},                                  // SUM of money is money
    {"SELECT CANTIDAD / 2, CANTIDAD % 2 FROM AR WHERE ID = 3", "1|0"},          // int column / int
    {"SELECT CANTIDAD / 2.0 FROM AR WHERE ID = 1", "0.5"},
    {"SELECT PESO / 4 FROM AR WHERE ID = 1", "0.375"},                  // float / int: float
    {"SELECT MONTO / CANTIDAD FROM AR WHERE ID = 1", "100.0"},          // money / int column
    {"SELECT MONTO * PRECIO FROM AR WHERE ID = 2", "115.696"},          // money * money: money
    {"SELECT CAST(0.0125 AS money) * CAST(0.0125 AS money)", "0.0002"}, // money keeps 4 decimals, rounded
    {"SELECT CONVERT(varchar(20), 1.5 * 1.25)", "1.875"},               // scale 1 + 2
    {"SELECT NULL / 0, 5 * NULL", "NULL|NULL"},
};

TEST_F(DialectArithmetic, ProductsAndQuotientsFollowTheOperandsTypes)
{
    for (const auto &c : products)
        EXPECT_EQ(query(c.sql), c.rows) << c.sql;
}

// ROUND rounds the exact product ("ROUND": halves away from zero), which the
// server holds as a decimal of scale s1 + s2: 1.40 * 0.025 is 0.03500, 0.04.
TEST_F(DialectArithmetic, RoundedProductsOfMoneyAndRatesAreTheExactProductsRounded)
{
    const Expect known[] = {
        {"SELECT ROUND(1.40 * 0.025, 2)", "0.04"},
        {"SELECT ROUND(3.50 * 1.21, 2)", "4.24"},
        {"SELECT ROUND(PRECIO * TASA, 2) FROM AR WHERE ID = 2", "1.69"}, // 1.6940
        {"SELECT ROUND(PRECIO * 0.025, 2) FROM AR WHERE ID = 2", "0.04"},
        {"SELECT ROUND(-1.40 * 0.025, 2)", "-0.04"},
    };
    for (const auto &c : known)
        EXPECT_EQ(query(c.sql), c.rows) << c.sql;
    // Every price of 0.01 to 20.00 in steps of 0.07 times rates with up to
    // three decimals, against the product worked out in whole thousandths of
    // a cent and rounded half away from zero.
    const int rates[] = {25, 105, 210, 1210, 270, 1005, 15, 995};
    for (long long cents = 1; cents <= 2000; cents += 7) {
        for (int rate : rates) {
            const long long units = cents * rate;           // in 10^-5 of a unit: cents * thousandths
            const long long rounded = (units + 500) / 1000; // cents, half away from zero (positive)
            char sql[120];
            std::snprintf(sql, sizeof sql, "SELECT CONVERT(varchar(30), ROUND(%lld.%02lld * %d.%03d, 2))", cents / 100,
                          cents % 100, rate / 1000, rate % 1000);
            char expected[40];
            std::snprintf(expected, sizeof expected, "%lld.%02lld000", rounded / 100, rounded % 100);
            ASSERT_EQ(query(sql), expected) << sql;
        }
    }
}

// Types carried through functions: a decimal written as text keeps its scale
// ("CAST and CONVERT": decimal to character keeps the scale), LEN counts the
// text, AVG of an int is an int ("AVG": the return type of int is int),
// SUBSTRING counts places before the first character ("SUBSTRING": with a
// start below 1 the length is start + length - 1).
TEST_F(DialectArithmetic, TypesAreCarriedThroughFunctions)
{
    const Expect cases[] = {
        {"SELECT 'x' + CONVERT(varchar(10), 12.50)", "x12.50"},
        {"SELECT CAST(0.500 AS varchar(10))", "0.500"},
        {"SELECT LEN(12.50), LEN(-0.10), LEN(12)", "5|5|2"},
        {"SELECT LEN(CAST(12.5 AS decimal(9,3)))", "6"},
        {"SELECT AVG(CANTIDAD) FROM AR", "2"}, // (1 + 2 + 2 + 4) / 4 = 2.25, an int: 2
        {"SELECT AVG(CANTIDAD) FROM AR WHERE ID < 3", "1"},
        {"SELECT AVG(NETO) FROM AR WHERE ID < 4", "6.586666"},  // decimal: scale max(s, 6), cut
        {"SELECT AVG(PRECIO) FROM AR WHERE ID < 4", "51.6333"}, // money: 4 decimals
        {"SELECT AVG(PESO) FROM AR WHERE ID < 3", "0.8"},
        // "ISNULL": the result has the type of the checked expression.
        {"SELECT ISNULL(B.REFERENCIA, 'Sin referencia') FROM AR A LEFT JOIN AR B ON B.ID = A.ID + 10 WHERE A.ID = 1",
         "Sin refe"},
        {"SELECT ISNULL(REFERENCIA, 'Sin referencia') FROM AR WHERE ID = 1", "20240301"},
        {"SELECT ISNULL(MONTO, 0) / 3 FROM AR WHERE ID = 1", "33.3333"},
        {"SELECT ISNULL(CANTIDAD, 0) / 2 FROM AR WHERE ID = 3", "1"},
        {"SELECT CONVERT(varchar(20), ISNULL(B.PRECIO, 0) + 2) FROM AR A LEFT JOIN AR B ON B.ID = A.ID + 10 "
         "WHERE A.ID = 1",
         "2.00"},
        {"SELECT SUBSTRING('abc', -1, 3)", "a"},
        {"SELECT SUBSTRING('abc', 0, 2)", "a"},
        {"SELECT SUBSTRING('abc', 2, 10)", "bc"},
        {"SELECT SUBSTRING('abc', 4, 1)", ""},
        {"SELECT SUBSTRING('ñandú', 2, 3)", "and"},
        {"SELECT SUBSTRING(NULL, 1, 1)", "NULL"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(query(c.sql), c.rows) << c.sql;
    const auto [native, message] = failure("SELECT SUBSTRING('abc', 1, -1)");
    EXPECT_EQ(native, rt::native::InvalidLength) << message;
}

// A text compared with a date-time column is read as a date ("Comparison
// operators": the text converts to the column's type), in any form the server
// reads: unseparated yyyymmdd, with its time, dd/mm/yyyy under the Spanish
// date order. A text column keeps comparing texts.
TEST_F(DialectArithmetic, TextsInTheServersDateFormsCompareWithDateColumnsAsDates)
{
    const Expect cases[] = {
        {"SELECT ID FROM AR WHERE FECHA_ALTA >= '20240301' ORDER BY ID", "2;3;4"},
        {"SELECT ID FROM AR WHERE '20240301' <= FECHA_ALTA ORDER BY ID", "2;3;4"},
        {"SELECT ID FROM AR WHERE FECHA_ALTA < '20240301'", "1"},
        {"SELECT ID FROM AR WHERE FECHA_ALTA = '20240301'", "2"},
        {"SELECT ID FROM AR WHERE FECHA_ALTA >= '20240301 12:00:00' ORDER BY ID", "3;4"},
        {"SELECT ID FROM AR WHERE FECHA_ALTA >= '01/03/2024' ORDER BY ID", "2;3;4"},
        {"SELECT ID FROM AR WHERE FECHA_ALTA BETWEEN '20240301' AND '20240302' ORDER BY ID", "2;3"},
        {"SELECT ID FROM AR WHERE FECHA_ALTA NOT BETWEEN '20240301' AND '20240302' ORDER BY ID", "1;4"},
        {"SELECT ID FROM AR WHERE FECHA_ALTA >= '2024-03-01' ORDER BY ID", "2;3;4"},
        {"SELECT ID FROM AR WHERE REFERENCIA = '20240301'", "1"},
        {"SELECT ID FROM AR WHERE REFERENCIA >= '20240302' ORDER BY ID", "2;4"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(query(c.sql), c.rows) << c.sql;
}

// "CAST and CONVERT": date styles 0/100 mon dd yyyy hh:miAM, 101 mm/dd/yyyy,
// 103 dd/mm/yyyy, 108 hh:mi:ss, 112 yyyymmdd, 120 ODBC canonical, 121 with
// milliseconds; money styles 0 two decimals, 1 commas every three digits, 2
// four decimals.
TEST_F(DialectArithmetic, ConvertStylesWriteTheServersTexts)
{
    const Expect cases[] = {
        {"SELECT CONVERT(varchar(30), FECHA_ALTA, 0) FROM AR WHERE ID = 3", "Mar  1 2024  2:05PM"},
        {"SELECT CONVERT(varchar(30), FECHA_ALTA, 100) FROM AR WHERE ID = 2", "Mar  1 2024 12:00AM"},
        {"SELECT CONVERT(varchar(30), FECHA_ALTA, 100) FROM AR WHERE ID = 4", "Dec 31 2024 11:59PM"},
        {"SELECT CONVERT(varchar(10), FECHA_ALTA, 101) FROM AR WHERE ID = 3", "03/01/2024"},
        {"SELECT CONVERT(varchar(10), FECHA_ALTA, 103) FROM AR WHERE ID = 3", "01/03/2024"},
        {"SELECT CONVERT(varchar(8), FECHA_ALTA, 108) FROM AR WHERE ID = 3", "14:05:09"},
        {"SELECT CONVERT(varchar(8), FECHA_ALTA, 112) FROM AR WHERE ID = 3", "20240301"},
        {"SELECT CONVERT(varchar(19), FECHA_ALTA, 120) FROM AR WHERE ID = 3", "2024-03-01 14:05:09"},
        {"SELECT CONVERT(varchar(23), FECHA_ALTA, 121) FROM AR WHERE ID = 3", "2024-03-01 14:05:09.000"},
        {"SELECT CONVERT(varchar(10), CAST('20240301' AS datetime), 103)", "01/03/2024"},
        {"SELECT CONVERT(varchar(30), PRECIO, 0) FROM AR WHERE ID = 4", "1234567.89"},
        {"SELECT CONVERT(varchar(30), PRECIO, 1) FROM AR WHERE ID = 4", "1,234,567.89"},
        {"SELECT CONVERT(varchar(30), PRECIO, 2) FROM AR WHERE ID = 4", "1234567.8910"},
        {"SELECT CONVERT(varchar(30), PRECIO, 1) FROM AR WHERE ID = 3", "3.50"},
        {"SELECT CONVERT(varchar(30), -PRECIO, 1) FROM AR WHERE ID = 4", "-1,234,567.89"},
        {"SELECT CONVERT(varchar(30), CAST(1234.5 AS money), 1)", "1,234.50"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(query(c.sql), c.rows) << c.sql;
}

// Every aggregate over a computed text compares under the database's
// collation (case and trailing blanks ignored), as MIN and MAX do.
TEST_F(DialectArithmetic, AggregatesOverComputedTextsFollowTheCollation)
{
    const Expect cases[] = {
        {"SELECT COUNT(DISTINCT LTRIM(K)) FROM AR", "2"},
        {"SELECT COUNT(DISTINCT K) FROM AR", "3"}, // a bare column: its own collation; ' a' keeps its blank
        {"SELECT COUNT(*) FROM (SELECT LTRIM(K) AS X FROM AR GROUP BY LTRIM(K)) G", "2"},
        {"SELECT COUNT(*) FROM (SELECT DISTINCT UPPER(K) + '' AS X FROM AR) G", "3"},
        {"SELECT N FROM (SELECT ID, COUNT(*) OVER (PARTITION BY LTRIM(K)) AS N FROM AR) W WHERE ID = 1", "3"},
        {"SELECT N FROM (SELECT ID, SUM(CANTIDAD) OVER (PARTITION BY RTRIM(K)) AS N FROM AR) W WHERE ID = 2", "3"},
        {"SELECT COUNT(DISTINCT RTRIM(LTRIM(K)) + 'x') FROM AR", "2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(query(c.sql), c.rows) << c.sql;
}

// Where the server fails, the dialect fails with its number and its words:
// 8134 divide by zero, 8115 a result past its type (SUM of int is int, of
// money money, of decimal(38,0) decimal(38,0)), 245 a text where an int is
// wanted, 8114 where a decimal is, 8117 two texts multiplied.
TEST_F(DialectArithmetic, FailuresAreTheServersErrorsNeverNumbers)
{
    const struct
    {
        const char *sql;
        int native;
        const char *words;
    } cases[] = {
        {"SELECT 1 / 0", rt::native::DivideByZero, "Divide by zero error encountered."},
        {"SELECT 1 % 0", rt::native::DivideByZero, "Divide by zero"},
        {"SELECT 1.5 / 0.0", rt::native::DivideByZero, "Divide by zero"},
        {"SELECT MONTO / (CANTIDAD - 1) FROM AR WHERE ID = 1", rt::native::DivideByZero, "Divide by zero"},
        {"SELECT PESO / 0 FROM AR", rt::native::DivideByZero, "Divide by zero"},
        {"SELECT SUM(ENTERO) FROM GRANDES", rt::native::ArithmeticOverflow, "to data type int."},
        {"SELECT SUM(PLATA) FROM GRANDES", rt::native::ArithmeticOverflow, "to data type money."},
        {"SELECT SUM(ENORME) FROM GRANDES", rt::native::ArithmeticOverflow, "to data type numeric."},
        {"SELECT SUM(LARGO) FROM GRANDES", rt::native::ArithmeticOverflow, "to data type bigint."},
        {"SELECT SUM(ISNULL(ENTERO, 0)) FROM GRANDES", rt::native::ArithmeticOverflow, "to data type int."},
        {"SELECT ENTERO * 2 FROM GRANDES", rt::native::ArithmeticOverflow, "to data type int."},
        {"SELECT PLATA * 20000 FROM GRANDES", rt::native::ArithmeticOverflow, "to data type money."},
        {"SELECT 'a' + 1", rt::native::ConversionFailed,
         "Conversion failed when converting the varchar value 'a' to data type int."},
        {"SELECT 1 - 'a'", rt::native::ConversionFailed, "the varchar value 'a'"},
        {"SELECT 'a' * 2", rt::native::ConversionFailed, "the varchar value 'a'"},
        {"SELECT '1.5' + 1", rt::native::ConversionFailed, "the varchar value '1.5'"},
        {"SELECT K + 1 FROM AR", rt::native::ConversionFailed, "the varchar value 'a'"},
        {"SELECT 'x' + 1.5", rt::native::ConvertingType, "Error converting data type varchar to numeric."},
        {"SELECT 'a' * 'b'", rt::native::InvalidOperand, "is invalid for multiply operator"},
    };
    for (const auto &c : cases) {
        const auto [native, message] = failure(c.sql);
        EXPECT_EQ(native, c.native) << c.sql << ": " << message;
        EXPECT_NE(message.find(c.words), std::string::npos) << c.sql << ": " << message;
    }
    // Texts that are numbers convert, as the server converts them.
    EXPECT_EQ(query("SELECT '12' + 1, '3' * 2, '1.5' + 1.25"), "13|6|2.75");
    // Sums within their type's range are the sums.
    EXPECT_EQ(query("SELECT SUM(ENTERO / 2), SUM(PLATA / 2) FROM GRANDES"), "2000000000|900000000000000.0");
}

// "SCOPE_IDENTITY": the last identity inserted in the same scope (the batch);
// NULL in a batch that inserted nothing. @@IDENTITY is the session's last.
TEST_F(DialectArithmetic, ScopeIdentityIsTheRowIdOfTheBatchsOwnInsert)
{
    EXPECT_EQ(query("INSERT INTO AR (ID, CANTIDAD) VALUES (7, 1) SELECT SCOPE_IDENTITY(), @@IDENTITY"), "7|7");
    EXPECT_EQ(query("SELECT SCOPE_IDENTITY(), @@IDENTITY"), "NULL|7");
    EXPECT_EQ(query("INSERT INTO AR (ID, CANTIDAD) VALUES (8, 1); SELECT SCOPE_IDENTITY()"), "8");
    EXPECT_EQ(query("UPDATE AR SET CANTIDAD = 2 WHERE ID = 8 SELECT SCOPE_IDENTITY()"), "NULL");
}

// What the dialect does not carry is refused before anything runs, naming the
// statement or function and saying that the embedded database does not
// support it, with the server's number: 102 for statements, 195 for functions.
TEST_F(DialectArithmetic, RefusalsNameWhatTheEmbeddedDatabaseDoesNotSupport)
{
    const struct
    {
        const char *sql;
        int native;
        const char *named;
    } cases[] = {
        {"DECLARE @n int SET @n = 1 SELECT @n", rt::native::Syntax, "DECLARE"},
        {"declare @c cursor", rt::native::Syntax, "DECLARE"},
        {"SELECT 1 WHILE 1 = 0 SELECT 2", rt::native::Syntax, "WHILE"},
        {"WHILE 1 = 0 BEGIN SELECT 1 END", rt::native::Syntax, "WHILE"},
        {"DELETE FROM AR FROM AR INNER JOIN GRANDES ON AR.CANTIDAD = GRANDES.ENTERO", rt::native::Syntax, "DELETE"},
        {"CREATE TABLE #T (X int)", rt::native::Syntax, "#T"},
        {"SELECT * FROM #T", rt::native::Syntax, "#T"},
        {"EXEC ('SELECT 1')", rt::native::Syntax, "EXEC"},
        {"SELECT PATINDEX('%a%', K) FROM AR", rt::native::UnknownFunction, "PATINDEX"},
        {"SELECT STUFF('abc', 1, 1, 'x')", rt::native::UnknownFunction, "STUFF"},
        {"SELECT DATENAME(month, FECHA_ALTA) FROM AR", rt::native::UnknownFunction, "DATENAME"},
        {"SELECT EOMONTH(FECHA_ALTA) FROM AR", rt::native::UnknownFunction, "EOMONTH"},
    };
    for (const auto &c : cases) {
        const auto [native, message] = failure(c.sql);
        EXPECT_EQ(native, c.native) << c.sql << ": " << message;
        EXPECT_NE(message.find(c.named), std::string::npos) << c.sql << ": " << message;
        EXPECT_NE(message.find("does not support"), std::string::npos) << c.sql << ": " << message;
        EXPECT_EQ(message.find("EXEC argument"), std::string::npos) << c.sql << ": " << message;
    }
    // Nothing of a refused batch ran.
    EXPECT_EQ(failure("INSERT INTO AR (ID) VALUES (9) DECLARE @n int").first, rt::native::Syntax);
    EXPECT_EQ(query("SELECT COUNT(*) FROM AR"), "4");
}

} // namespace

} // namespace tsql::test
