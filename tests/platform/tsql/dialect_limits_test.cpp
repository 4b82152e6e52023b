// Text the translator must refuse, and values beyond a type: each ends in the
// server's error, never in a crash, an uncaught exception or a wrapped value.
#include "dialect_fixture.h"

#include "platform/errors/native_errors.h"
#include "platform/tsql/sql_error.h"

#include <sqlite3.h>

#include <string>

namespace tsql::test {
namespace {

class DialectLimits : public DialectDb
{
protected:
    // The native number the statement fails with, while translating or while
    // its rows are read (the provider maps a failing step the same way).
    int fails(const std::string &statement)
    {
        try {
            ExecResult result = exec->execute(statement);
            if (!result.rows)
                return 0;
            sqlite3_stmt *stmt = result.rows.get();
            int rc;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            }
            if (rc == SQLITE_DONE)
                return 0;
            return rt::native::fromSqlite(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
        } catch (const SqlError &e) {
            return e.nativeError();
        } catch (const std::exception &e) {
            ADD_FAILURE() << "not a server error: " << e.what();
            return -1;
        }
    }
};

TEST_F(DialectLimits, TruncatedStatementsAreSyntaxErrors)
{
    raw("CREATE TABLE TL (A INTEGER, B INTEGER); CREATE TABLE UL (A INTEGER);");
    const char *statements[] = {
        "UPDATE TL SET A=1 FROM TL INNER JOIN",
        "UPDATE TL SET A=1 FROM TL,",
        "UPDATE TL SET A=1 FROM TL INNER JOIN UL",
        "UPDATE TL SET A=1 FROM TL INNER JOIN UL ON",
        "UPDATE FROM [FROM]",
        "UPDATE TL SET A=1 FROM",
        "UPDATE",
        "DELETE",
        "DELETE TL WHERE",
        "UPDATE TL SET",
    };
    for (const char *s : statements)
        EXPECT_EQ(fails(s), native::Syntax) << s;
}

TEST_F(DialectLimits, DeepNestingIsRefusedNotOverflowed)
{
    const std::string deep = "SELECT " + std::string(20000, '(') + "1" + std::string(20000, ')');
    EXPECT_NE(fails(deep), 0);
    // Ordinary nesting still runs.
    EXPECT_EQ(query("SELECT " + std::string(50, '(') + "1" + std::string(50, ')')), "1");
}

TEST_F(DialectLimits, ValuesBeyondTheirTypeRaiseArithmeticOverflow)
{
    const char *statements[] = {
        "SELECT CAST(3000000000 AS int)",
        "SELECT CAST(-3000000000 AS int)",
        "SELECT CONVERT(int, 3000000000)",
        "SELECT CAST(40000 AS smallint)",
        "SELECT CAST(1e308 AS money)",
        "SELECT CAST(1000000000000000 AS money)",
        "SELECT DATEADD(day, 9223372036854775807, '2020-01-01')",
        "SELECT DATEADD(day, 2147483648, '2020-01-01')",
        "SELECT CAST(1e308 * 10 AS float)",
    };
    for (const char *s : statements)
        EXPECT_EQ(fails(s), native::ArithmeticOverflow) << s;
    // A date past the calendar's last day is the server's date overflow.
    EXPECT_EQ(fails("SELECT DATEADD(year, 9000, '2020-01-01')"), native::DateOverflow);
    EXPECT_EQ(fails("SELECT DATEADD(day, -2147483648, '2020-01-01')"), native::DateOverflow);
    EXPECT_EQ(query("SELECT DATEADD(day, 1, '9999-12-30')"), "9999-12-31");
    // At the edge of each type the value stands.
    EXPECT_EQ(query("SELECT CAST(2147483647 AS int)"), "2147483647");
    EXPECT_EQ(query("SELECT CAST(-2147483648 AS int)"), "-2147483648");
    EXPECT_EQ(query("SELECT CAST(32767 AS smallint)"), "32767");
    EXPECT_EQ(query("SELECT CAST(-32768 AS smallint)"), "-32768");
    EXPECT_EQ(query("SELECT CAST(255 AS tinyint)"), "255");
    EXPECT_EQ(query("SELECT CAST(12345.678 AS decimal(8,3))"), "12345.678");
    EXPECT_NE(fails("SELECT CAST(123456.7 AS decimal(8,3))"), 0);
}

} // namespace
} // namespace tsql::test
