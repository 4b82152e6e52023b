// Dates held as texts compared and written as the server compares and writes
// its datetime values: a row's date is one instant whatever text holds it
// ('2026-02-01', '2026-02-01 00:00:00.000', '2026-02-01T00:00:00'), and
// CONVERT's styles write the server's texts, milliseconds included or not.
#include "dialect_fixture.h"

#include "platform/tsql/date_order.h"
#include "platform/tsql/expression_writer.h"
#include "platform/tsql/plan.h"

#include <sqlite3.h>

#include <QDate>
#include <QString>
#include <QTime>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace tsql::test {

namespace {

struct Expect
{
    std::string sql, rows;
};

// The rows of a period's last day in the forms a date reaches a database in.
class DateTexts : public DialectDb
{
protected:
    void SetUp() override
    {
        DialectDb::SetUp();
        raw(R"sql(
CREATE TABLE LINEAS (ID INTEGER PRIMARY KEY, DIA datetime, CODIGO TEXT COLLATE TSQL);
CREATE INDEX IX_LINEAS_DIA ON LINEAS (DIA);
INSERT INTO LINEAS VALUES
    (1, '2026-01-31', '2026-01-31'),
    (2, '2026-02-01', '2026-02-01'),
    (3, '2026-02-01 00:00:00', '2026-02-01 00:00:00'),
    (4, '2026-02-01 00:00:00.000', '2026-02-01 00:00:00.000'),
    (5, '2026-02-01T00:00:00', '2026-02-01T00:00:00'),
    (6, '2026-02-01T00:00:00.000', '2026-02-01T00:00:00.000'),
    (7, '2026-02-01 10:30:00', '2026-02-01 10:30:00'),
    (8, '2026-02-01T10:30:00.500', '2026-02-01T10:30:00.500'),
    (9, '2026-02-01 23:59:59.997', '2026-02-01 23:59:59.997'),
    (10, '2026-02-02', '2026-02-02'),
    (11, '2026-02-02 00:00:00.000', '2026-02-02 00:00:00.000'),
    (12, NULL, NULL);
-- The same name as a text elsewhere, as the suite's FECHA is in a few tables.
CREATE TABLE NOTAS (DIA TEXT COLLATE TSQL, NOTA TEXT COLLATE TSQL);
)sql");
    }
};

// "Comparison operators": the text converts to the column's datetime, and two
// datetimes compare as instants. A period ending on a day takes that day's
// midnight, in whatever text it is stored, and none of its later times.
TEST_F(DateTexts, ADateColumnComparesInstantsWhateverItsTextHolds)
{
    const std::string midnightAndBefore = "1;2;3;4;5;6";
    const Expect cases[] = {
        {"SELECT ID FROM LINEAS WHERE DIA <= '2026-02-01' ORDER BY ID", midnightAndBefore},
        {"SELECT ID FROM LINEAS WHERE DIA <= '01/02/2026' ORDER BY ID", midnightAndBefore},
        {"SELECT ID FROM LINEAS WHERE DIA <= '20260201' ORDER BY ID", midnightAndBefore},
        {"SELECT ID FROM LINEAS WHERE DIA !> '2026-02-01' ORDER BY ID", midnightAndBefore},
        {"SELECT ID FROM LINEAS WHERE '2026-02-01' >= DIA ORDER BY ID", midnightAndBefore},
        {"SELECT ID FROM LINEAS WHERE LINEAS.DIA <= '2026-02-01 00:00:00.000' ORDER BY ID", midnightAndBefore},
        {"SELECT ID FROM LINEAS WHERE DIA BETWEEN '2026-01-01' AND '2026-02-01' ORDER BY ID", midnightAndBefore},
        {"SELECT ID FROM LINEAS WHERE DIA BETWEEN '01/01/2026' AND '01/02/2026' ORDER BY ID", midnightAndBefore},
        {"SELECT ID FROM LINEAS WHERE DIA < '2026-02-01' ORDER BY ID", "1"},
        {"SELECT ID FROM LINEAS WHERE DIA = '2026-02-01' ORDER BY ID", "2;3;4;5;6"},
        {"SELECT ID FROM LINEAS WHERE DIA = '2026-02-01T00:00:00' ORDER BY ID", "2;3;4;5;6"},
        {"SELECT ID FROM LINEAS WHERE DIA <> '2026-02-01' ORDER BY ID", "1;7;8;9;10;11"},
        {"SELECT ID FROM LINEAS WHERE NOT DIA = '2026-02-01' ORDER BY ID", "1;7;8;9;10;11"},
        {"SELECT ID FROM LINEAS WHERE DIA > '2026-02-01' ORDER BY ID", "7;8;9;10;11"},
        {"SELECT ID FROM LINEAS WHERE DIA >= '2026-02-01' ORDER BY ID", "2;3;4;5;6;7;8;9;10;11"},
        {"SELECT ID FROM LINEAS WHERE DIA >= '20260201 10:30' ORDER BY ID", "7;8;9;10;11"},
        {"SELECT ID FROM LINEAS WHERE DIA > '2026-02-01 10:30:00.000' ORDER BY ID", "8;9;10;11"},
        {"SELECT ID FROM LINEAS WHERE DIA = '2026-02-01 10:30:00.5' ORDER BY ID", "8"},
        {"SELECT ID FROM LINEAS WHERE DIA <= '2026-02-01 23:59:59.997' ORDER BY ID", "1;2;3;4;5;6;7;8;9"},
        {"SELECT ID FROM LINEAS WHERE DIA NOT BETWEEN '2026-02-01' AND '2026-02-01 23:59:59.997' ORDER BY ID",
         "1;10;11"},
        {"SELECT ID FROM LINEAS WHERE DIA >= '2026-02-02' ORDER BY ID", "10;11"},
        {"SELECT ID FROM LINEAS WHERE DIA > '2026-01-31' AND DIA < '2026-02-02' ORDER BY ID", "2;3;4;5;6;7;8;9"},
        {"SELECT ID FROM LINEAS WHERE DIA BETWEEN ID AND '2026-02-01' ORDER BY ID", midnightAndBefore},
        {"SELECT COUNT(*) FROM LINEAS WHERE DIA = '2026-02-01' OR DIA IS NULL", "6"},
        {"SELECT SUM(CASE WHEN DIA <= '2026-02-01' THEN 1 ELSE 0 END) FROM LINEAS", "6"},
        // A text column compares the texts as written, as on the server.
        {"SELECT ID FROM LINEAS WHERE CODIGO <= '2026-02-01' ORDER BY ID", "1;2"},
        {"SELECT ID FROM LINEAS WHERE CODIGO = '2026-02-01' ORDER BY ID", "2"},
        {"SELECT ID FROM LINEAS WHERE CODIGO BETWEEN '2026-02-01' AND '2026-02-01 10:30:00' ORDER BY ID", "2;3;4;7"},
        {"SELECT ID FROM LINEAS WHERE CODIGO <> '2026-02-01' ORDER BY ID", "1;3;4;5;6;7;8;9;10;11"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(query(c.sql), c.rows) << c.sql;
}

// In an UPDATE's SET a date literal is given, not compared: a column only
// ever declared a date takes the ISO text, a text column the literal; the
// WHERE compares dates.
TEST_F(DateTexts, ASetListGivesTheDateItsWhereComparesIt)
{
    raw("CREATE TABLE ALTAS (ID INTEGER PRIMARY KEY, ALTA datetime, CODIGO TEXT COLLATE TSQL)");
    raw("INSERT INTO ALTAS VALUES (1, '2026-02-01 00:00:00.000', 'a'), (2, '2026-02-01 10:00:00', 'b')");
    query("UPDATE ALTAS SET ALTA = '15/02/2026', CODIGO = '20260215' WHERE ALTA <= '2026-02-01'");
    EXPECT_EQ(query("SELECT ID, ALTA, CODIGO FROM ALTAS ORDER BY ID"), "1|2026-02-15|20260215;2|2026-02-01 10:00:00|b");
    query("UPDATE ALTAS SET ALTA = '2026-02-01 10:30:00.000' WHERE ID = 2");
    EXPECT_EQ(query("SELECT ID FROM ALTAS WHERE ALTA > '2026-02-01 10:00' ORDER BY ID"), "1;2");
    EXPECT_EQ(query("SELECT ALTA FROM ALTAS WHERE ID = 2"), "2026-02-01 10:30:00.000");
}

// The day's bound reaches the column's index; a voucher number that reads as
// a date in the unseparated form keeps its plain equality on a text column.
TEST_F(DateTexts, TheColumnsIndexStillServes)
{
    raw("CREATE INDEX IX_LINEAS_CODIGO ON LINEAS (CODIGO)");
    const auto plan = [&](const std::string &where) {
        const Plan translated = buildPlan("SELECT ID FROM LINEAS WHERE " + where);
        EXPECT_EQ(translated.steps.size(), 1u) << where;
        return translated.steps.empty() ? std::string() : rawRows("EXPLAIN QUERY PLAN " + translated.steps[0].sql);
    };
    for (const char *where : {"DIA <= '2026-02-01'", "DIA BETWEEN '20260101' AND '20260201'", "DIA = '01/02/2026'",
                              "DIA > '2026-02-01 10:30'"}) {
        const std::string p = plan(where);
        EXPECT_NE(p.find("INDEX IX_LINEAS_DIA (DIA"), std::string::npos) << where << ": " << p;
    }
    const std::string p = plan("CODIGO = '00000123'");
    EXPECT_NE(p.find("INDEX IX_LINEAS_CODIGO (CODIGO=?)"), std::string::npos) << p;
}

// The suite's procedures write their period with a parameter for each end
// (SQLite text of their own): the same comparison, bound.
TEST_F(DateTexts, AProceduresBoundPeriodComparesAsTheTranslationDoes)
{
    const std::string sql = "SELECT group_concat(ID, ';') FROM (SELECT ID FROM LINEAS WHERE " +
                            writeDateComparison("LINEAS.DIA", ">=", "?1") + " AND " +
                            writeDateComparison("LINEAS.DIA", "<=", "?2") + " ORDER BY ID)";
    sqlite3_stmt *stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    const std::pair<const char *, const char *> periods[] = {{"2026-01-01", "2026-02-01"},
                                                             {"2026-02-01 10:30:00", "2026-02-02"}};
    const char *const expected[] = {"1;2;3;4;5;6", "7;8;9;10;11"};
    for (std::size_t i = 0; i < std::size(periods); ++i) {
        sqlite3_reset(stmt);
        sqlite3_bind_text(stmt, 1, periods[i].first, -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 2, periods[i].second, -1, SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))), expected[i])
            << periods[i].first << " .. " << periods[i].second;
    }
    sqlite3_finalize(stmt);
}

// ---- A model of the server's comparison, on random texts -------------------

// The instant a text stands for, read by Qt in the form it was written in.
long long modelInstant(const QString &date, const QString &dateFormat, const QString &time, const QString &timeFormat)
{
    const QDate d = QDate::fromString(date, dateFormat);
    const QTime t = time.isEmpty() ? QTime(0, 0) : QTime::fromString(time, timeFormat);
    EXPECT_TRUE(d.isValid() && t.isValid()) << date.toStdString() << " " << time.toStdString();
    return d.toJulianDay() * 86400000LL + t.msecsSinceStartOfDay();
}

struct Written
{
    std::string text;
    long long instant = 0;
};

// An instant near the turn of a few days, written in one of the forms a
// stored date or a literal takes.
Written writeDate(std::mt19937 &rng, bool literal)
{
    const QDate days[] = {QDate(2026, 1, 31), QDate(2026, 2, 1), QDate(2026, 2, 2), QDate(2025, 12, 31)};
    const QDate day = days[rng() % 4];
    QTime time(0, 0);
    switch (rng() % 4) {
    case 0:
        break; // midnight
    case 1:
        time = QTime(23, 59, 59, int(rng() % 2 ? 997 : 999));
        break;
    default:
        time = QTime::fromMSecsSinceStartOfDay(int(rng() % 86400000));
        if (rng() % 2)
            time = QTime(time.hour(), time.minute(), time.second());
    }
    struct Form
    {
        const char *date, *separator, *time;
    };
    static const Form stored[] = {
        {"yyyy-MM-dd", "", ""},          {"yyyy-MM-dd", " ", "HH:mm:ss"},     {"yyyy-MM-dd", " ", "HH:mm:ss.zzz"},
        {"yyyy-MM-dd", "T", "HH:mm:ss"}, {"yyyy-MM-dd", "T", "HH:mm:ss.zzz"}, {"yyyy-MM-dd", " ", "HH:mm"}};
    static const Form literals[] = {{"yyyy-MM-dd", "", ""},         {"yyyyMMdd", "", ""},
                                    {"dd/MM/yyyy", "", ""},         {"yyyy-MM-dd", " ", "HH:mm:ss.zzz"},
                                    {"yyyyMMdd", " ", "HH:mm:ss"},  {"dd/MM/yyyy", " ", "HH:mm"},
                                    {"yyyy-MM-dd", "T", "HH:mm:ss"}};
    const Form &f = literal ? literals[rng() % std::size(literals)] : stored[rng() % std::size(stored)];
    const QString date = day.toString(QString::fromLatin1(f.date));
    const QString clock = *f.time ? time.toString(QString::fromLatin1(f.time)) : QString();
    Written w;
    w.text = (date + QString::fromLatin1(f.separator) + clock).toStdString();
    w.instant = modelInstant(date, QString::fromLatin1(f.date), clock, QString::fromLatin1(f.time));
    return w;
}

std::string quote(const std::string &text)
{
    return "'" + text + "'";
}

// Random rows and random comparisons against the model: the date column by
// instants, the same texts in a text column as texts.
TEST_F(DateTexts, RandomComparisonsAgreeWithAModelOfTheServer)
{
    raw("CREATE TABLE AZAR (ID INTEGER PRIMARY KEY, CUANDO datetime, COMO TEXT COLLATE TSQL)");
    raw("CREATE INDEX IX_AZAR ON AZAR (CUANDO)");
    const unsigned seed = 20260201;
    std::mt19937 rng(seed);
    std::vector<Written> rows;
    for (int id = 1; id <= 80; ++id) {
        rows.push_back(writeDate(rng, false));
        raw("INSERT INTO AZAR VALUES (" + std::to_string(id) + ", " + quote(rows.back().text) + ", " +
            quote(rows.back().text) + ")");
    }
    raw("INSERT INTO AZAR VALUES (81, NULL, NULL)");

    const char *const ops[] = {"=", "<>", "!=", "<", "<=", ">", ">=", "!<", "!>"};
    auto holds = [](const std::string &op, int c) {
        if (op == "=")
            return c == 0;
        if (op == "<>" || op == "!=")
            return c != 0;
        if (op == "<" || op == "!>")
            return op == "<" ? c < 0 : c <= 0;
        if (op == "<=")
            return c <= 0;
        if (op == ">")
            return c > 0;
        return c >= 0; // ">=", "!<"
    };
    auto swapped = [](const std::string &op) -> std::string {
        if (op == "<")
            return ">";
        if (op == ">")
            return "<";
        if (op == "<=")
            return ">=";
        if (op == ">=")
            return "<=";
        if (op == "!<")
            return "!>";
        if (op == "!>")
            return "!<";
        return op;
    };
    for (int round = 0; round < 600; ++round) {
        const Written low = writeDate(rng, true), high = writeDate(rng, true);
        const std::string op = ops[rng() % std::size(ops)];
        const int shape = int(rng() % 4);
        for (const bool asDate : {true, false}) {
            const std::string column = asDate ? "CUANDO" : "COMO";
            std::string where;
            std::vector<int> expected;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                auto order = [&](const Written &lit) {
                    if (asDate)
                        return rows[i].instant < lit.instant ? -1 : rows[i].instant > lit.instant;
                    const int c = rows[i].text.compare(lit.text);
                    return (c > 0) - (c < 0);
                };
                bool in = false;
                switch (shape) {
                case 0:
                case 1:
                    in = holds(op, order(low));
                    break;
                case 2:
                    in = order(low) >= 0 && order(high) <= 0;
                    break;
                default:
                    in = !(order(low) >= 0 && order(high) <= 0);
                }
                if (in)
                    expected.push_back(int(i) + 1);
            }
            switch (shape) {
            case 0:
                where = column + " " + op + " " + quote(low.text);
                break;
            case 1:
                where = quote(low.text) + " " + swapped(op) + " " + column;
                break;
            case 2:
                where = column + " BETWEEN " + quote(low.text) + " AND " + quote(high.text);
                break;
            default:
                where = column + " NOT BETWEEN " + quote(low.text) + " AND " + quote(high.text);
            }
            std::string want;
            for (int id : expected)
                want += (want.empty() ? "" : ";") + std::to_string(id);
            const std::string got = query("SELECT ID FROM AZAR WHERE " + where + " ORDER BY ID");
            if (got != want) {
                std::ostringstream rowsText;
                for (std::size_t i = 0; i < rows.size(); ++i)
                    rowsText << i + 1 << "='" << rows[i].text << "' ";
                ADD_FAILURE() << "seed " << seed << ", round " << round << ": WHERE " << where << "\n  got:  " << got
                              << "\n  want: " << want << "\n  rows: " << rowsText.str();
                return;
            }
        }
    }
}

// ---- ORDER BY a date column ---------------------------------------------------

// "ORDER BY": a datetime column sorts by its instants, whatever text holds
// them, and equal instants leave the order to the next key. The rows
// against the model: each text read to its instant by Qt, the rows sorted
// on that and the next keys; the same texts in a text column keep their
// order as texts.
TEST_F(DateTexts, RandomOrdersByADateColumnAgreeWithAModelOfTheServer)
{
    raw("CREATE TABLE AZAR (ID INTEGER PRIMARY KEY, CUANDO datetime, COMO TEXT COLLATE TSQL, K INTEGER)");
    raw("CREATE INDEX IX_AZAR ON AZAR (CUANDO)");
    const unsigned seed = 20260215;
    std::mt19937 rng(seed);
    struct Row
    {
        int id, k;
        Written date;
    };
    for (int round = 0; round < 60; ++round) {
        raw("DELETE FROM AZAR");
        std::vector<Row> rows;
        const int count = 5 + int(rng() % 40);
        for (int id = 1; id <= count; ++id) {
            // Midnights and last milliseconds of a few days in several texts, and
            // few keys: equal instants in two texts, and ties of both.
            rows.push_back({id, int(rng() % 3), writeDate(rng, false)});
            const Row &r = rows.back();
            raw("INSERT INTO AZAR VALUES (" + std::to_string(id) + ", " + quote(r.date.text) + ", " +
                quote(r.date.text) + ", " + std::to_string(r.k) + ")");
        }
        struct Order
        {
            const char *sql;
            bool byDate, descending;
        };
        const Order orders[] = {
            {"SELECT ID FROM AZAR ORDER BY CUANDO, K, ID", true, false},
            {"SELECT ID FROM AZAR a WITH (NOLOCK) ORDER BY a.CUANDO DESC, a.K DESC, a.ID DESC", true, true},
            {"SELECT TOP 100 ID FROM AZAR WHERE CUANDO >= '2025-01-01' ORDER BY [CUANDO] ASC, K, ID", true, false},
            {"SELECT ID FROM AZAR ORDER BY COMO, K, ID", false, false},
        };
        for (const Order &o : orders) {
            std::vector<Row> want = rows;
            std::stable_sort(want.begin(), want.end(), [&](const Row &a, const Row &b) {
                const auto key = [&](const Row &r) {
                    return o.byDate ? std::tuple(r.date.instant, std::string(), r.k, r.id)
                                    : std::tuple(0LL, r.date.text, r.k, r.id);
                };
                return o.descending ? key(b) < key(a) : key(a) < key(b);
            });
            std::string expected;
            for (const Row &r : want)
                expected += (expected.empty() ? "" : ";") + std::to_string(r.id);
            const std::string got = query(o.sql);
            if (got != expected) {
                std::ostringstream rowsText;
                for (const Row &r : rows)
                    rowsText << r.id << "='" << r.date.text << "',k=" << r.k << " ";
                ADD_FAILURE() << "seed " << seed << ", round " << round << ": " << o.sql << "\n  got:  " << got
                              << "\n  want: " << expected << "\n  rows: " << rowsText.str();
                return;
            }
        }
    }
}

// A day's texts in their instants' order, in a statement the program sends
// and in a procedure's own SQLite text; a column that holds no dates keeps
// its index for the order, a date column keeps its index for the period.
TEST_F(DateTexts, OrderByADateColumnSortsItsInstantsAndLeavesOtherColumnsTheirIndex)
{
    const std::string inInstantOrder = "1;2;3;4;5;6;7;8;9;10;11";
    EXPECT_EQ(query("SELECT ID FROM LINEAS WHERE DIA IS NOT NULL ORDER BY DIA, ID"), inInstantOrder);
    EXPECT_EQ(query("SELECT ID FROM LINEAS WHERE DIA >= '2026-02-01' ORDER BY DIA DESC, ID DESC"),
              "11;10;9;8;7;6;5;4;3;2");
    EXPECT_EQ(query("SELECT L.ID FROM LINEAS L INNER JOIN LINEAS M ON M.ID = L.ID WHERE L.DIA IS NOT NULL "
                    "ORDER BY L.DIA, M.ID"),
              inInstantOrder);
    // The text column under the same name as a date elsewhere holds texts of the same forms.
    EXPECT_EQ(query("SELECT ID FROM LINEAS WHERE CODIGO IS NOT NULL ORDER BY CODIGO, ID"), "1;2;3;4;7;9;5;6;8;10;11");

    const std::string procedure = "SELECT group_concat(ID, ';') FROM (SELECT ID FROM LINEAS WHERE DIA IS NOT NULL "
                                  "ORDER BY " +
                                  writeDateOrder("LINEAS.DIA") + ", ID)";
    StmtPtr stmt = exec->prepareSqlite(procedure);
    ASSERT_TRUE(stmt) << sqlite3_errmsg(db);
    ASSERT_EQ(sqlite3_step(stmt.get()), SQLITE_ROW);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(sqlite3_column_text(stmt.get(), 0))), inInstantOrder);
    stmt.reset();
    // Kept by the text asked for, not the one prepared: a statement per row
    // is not parsed and planned again at every row.
    stmt = exec->prepareSqlite(procedure);
    ASSERT_TRUE(stmt);
    EXPECT_EQ(sqlite3_stmt_status(stmt.get(), SQLITE_STMTSTATUS_RUN, 0), 1) << "the marked text was prepared again";
    stmt.reset();

    raw("CREATE INDEX IX_LINEAS_CODIGO ON LINEAS (CODIGO)");
    const auto plan = [&](const std::string &sql) {
        const Plan translated = buildPlan(sql);
        EXPECT_EQ(translated.steps.size(), 1u) << sql;
        if (translated.steps.empty())
            return std::string();
        StmtPtr explained = exec->prepareSqlite("EXPLAIN QUERY PLAN " + translated.steps[0].sql);
        std::string rows;
        while (explained && sqlite3_step(explained.get()) == SQLITE_ROW)
            rows += std::string(reinterpret_cast<const char *>(sqlite3_column_text(explained.get(), 3))) + ";";
        return rows;
    };
    const std::string byCode = plan("SELECT ID FROM LINEAS ORDER BY CODIGO");
    EXPECT_NE(byCode.find("IX_LINEAS_CODIGO"), std::string::npos) << byCode;
    EXPECT_EQ(byCode.find("TEMP B-TREE"), std::string::npos) << byCode;
    const std::string byDay = plan("SELECT ID FROM LINEAS WHERE DIA <= '2026-02-01' ORDER BY DIA");
    EXPECT_NE(byDay.find("INDEX IX_LINEAS_DIA (DIA"), std::string::npos) << byDay;
}

// ---- CONVERT's date styles ---------------------------------------------------

// "CAST and CONVERT", date and time styles: 20/120 "yyyy-mm-dd hh:mi:ss" (no
// milliseconds), 21/121 "yyyy-mm-dd hh:mi:ss.mmm" (always three digits), 126
// "yyyy-mm-ddThh:mi:ss.mmm" (the fraction left out when the milliseconds are 0),
// and the styles without a fraction, on values with and without milliseconds.
TEST_F(DateTexts, ConvertStylesWriteTheServersTextsWithAndWithoutMilliseconds)
{
    raw("CREATE TABLE HORAS (ID INTEGER PRIMARY KEY, CUANDO datetime)");
    raw("INSERT INTO HORAS VALUES (1, '2025-12-31 23:59:59.997'), (2, '2025-12-31 23:59:59'), (3, '2025-12-31'), "
        "(4, '2025-12-31T08:05:09.050'), (5, '2025-12-31 23:59:59.000'), (6, '2025-12-31 23:59:59.9975')");
    struct Case
    {
        int id, style;
        const char *text;
    };
    const Case cases[] = {
        {1, 120, "2025-12-31 23:59:59"},
        {1, 20, "2025-12-31 23:59:59"},
        {1, 121, "2025-12-31 23:59:59.997"},
        {1, 21, "2025-12-31 23:59:59.997"},
        {1, 126, "2025-12-31T23:59:59.997"},
        {1, 108, "23:59:59"},
        {1, 100, "Dec 31 2025 11:59PM"},
        {1, 23, "2025-12-31"},
        {1, 103, "31/12/2025"},
        {1, 112, "20251231"},
        {2, 120, "2025-12-31 23:59:59"},
        {2, 121, "2025-12-31 23:59:59.000"},
        {2, 126, "2025-12-31T23:59:59"},
        {3, 120, "2025-12-31 00:00:00"},
        {3, 121, "2025-12-31 00:00:00.000"},
        {3, 126, "2025-12-31T00:00:00"},
        {4, 120, "2025-12-31 08:05:09"},
        {4, 121, "2025-12-31 08:05:09.050"},
        {4, 126, "2025-12-31T08:05:09.050"},
        {4, 100, "Dec 31 2025  8:05AM"},
        {5, 121, "2025-12-31 23:59:59.000"},
        {5, 126, "2025-12-31T23:59:59"},
        {6, 121, "2025-12-31 23:59:59.997"},
        {6, 120, "2025-12-31 23:59:59"},
    };
    for (const Case &c : cases) {
        const std::string sql = "SELECT CONVERT(varchar(30), CUANDO, " + std::to_string(c.style) +
                                ") FROM HORAS WHERE ID = " + std::to_string(c.id);
        EXPECT_EQ(query(sql), c.text) << sql;
    }
    // Through a conversion to datetime first, and from a number of days.
    EXPECT_EQ(query("SELECT CONVERT(varchar(30), CAST('2025-12-31 23:59:59.997' AS datetime), 121)"),
              "2025-12-31 23:59:59.997");
    EXPECT_EQ(query("SELECT CONVERT(varchar(30), CAST('20251231 23:59:59.997' AS datetime), 126)"),
              "2025-12-31T23:59:59.997");
    EXPECT_EQ(query("SELECT CONVERT(varchar(30), CAST(1.75 AS datetime), 121)"), "1900-01-02 18:00:00.000");
}

} // namespace

} // namespace tsql::test
