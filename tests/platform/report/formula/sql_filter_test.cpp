// The SQL translation must select exactly the rows the evaluator selects: both
// run over one small SQLite table holding the awkward values (letter case,
// trailing blanks, Nulls, times on the last day, apostrophes, "[").
#include "platform/report/formula/sql_filter.h"

#include "platform/report/formula/expression.h"
#include "platform/report/formula/named_row.h"
#include "platform/runtime/regional.h"
#include "platform/tsql/executor.h"
#include "textos_al_azar.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <random>

namespace rf = report::formula;
using Kind = rf::SqlColumn::Kind;
using rf::test::empiezaCon;
using rf::test::textoAlAzar;

namespace {

// One column of table T as both sides see it: its name and the kind the translation is told.
struct Column
{
    const char *name;
    Kind kind;
};

// Same order as the columns after ID in the SELECT of rows(), which reads Columns[i] from result
// column i + 1.
const Column Columns[] = {
    {"TIPOVISTA", Kind::Text}, {"TC", Kind::Text},     {"CONCILIADO", Kind::Number}, {"IMPORTE", Kind::Number},
    {"FECHA", Kind::Date},     {"NOMBRE", Kind::Text}, {"PERIODO", Kind::Number},    {"ACTIVA", Kind::Boolean},
};

// Translates field references of table T only, ignoring case, into a bracketed column name with
// its kind. Any other table or field gives nullopt, which leaves the formula to the evaluator, as
// {T.OTRA} shows below.
class TableColumns : public rf::SqlColumns
{
public:
    std::optional<rf::SqlColumn> column(const rf::FieldRef &f) const override
    {
        if (!rf::sameName(f.table, "T"))
            return std::nullopt;
        for (const Column &c : Columns) {
            if (rf::sameName(f.field, c.name))
                return rf::SqlColumn{std::string("T.[") + c.name + "]", c.kind};
        }
        return std::nullopt;
    }
};

class SqlFilter : public ::testing::Test
{
protected:
    // Each test starts from a new in-memory database. tsql::installFunctions runs before the table
    // is created, and the table's text columns declare COLLATE TSQL.
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        tsql::installFunctions(db);
        exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, TIPOVISTA TEXT COLLATE TSQL, TC TEXT COLLATE TSQL, "
             "CONCILIADO INTEGER, IMPORTE NUMERIC, FECHA TEXT, NOMBRE TEXT COLLATE TSQL, PERIODO INTEGER, "
             "ACTIVA INTEGER)");
        // Seven rows carrying the awkward values: letter case ('cm', 'Cm'), trailing blanks ('CL
        // ', 'fc  '), NULLs, date texts with and without a time (including 18:00 on 31 March), an
        // apostrophe, and "[" and "_" in names.
        exec("INSERT INTO T VALUES "
             "(1, 'cm', 'NCPE', 1, -0.02, '2024-03-31 18:00:00', 'Caja', 7, 1),"
             "(2, 'CL ', 'ncpe', NULL, 0.01, '2024-03-31', 'caja [1]', 8, 0),"
             "(3, 'PR', 'FC', 0, 5, '2024-04-01', 'Banco', NULL, NULL),"
             "(4, NULL, NULL, 2, NULL, NULL, NULL, 7, 1),"
             "(5, 'CB', 'NCPE', NULL, 0, '2024-02-29 23:59:59', 'it''s', 9, 0),"
             "(6, 'pe', 'fc  ', 1, 1234.5678, '2024-03-01', 'CAJA CHICA', 7, 1),"
             "(7, 'Cm', 'NCFP', 0, -5, '2024-03-31 00:00:00', 'c_ja', NULL, NULL)");
    }
    void TearDown() override { sqlite3_close(db); }

    // Fails the test on any SQLite error and shows the statement.
    void exec(const char *sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

    // Each row as the data layer would hand it to the evaluator.
    std::map<int, rf::NamedRow> rows()
    {
        // Keyed by ID, so iterating gives rows in ascending ID, the same order bySql's ORDER BY ID
        // returns.
        std::map<int, rf::NamedRow> out;
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT ID, TIPOVISTA, TC, CONCILIADO, IMPORTE, FECHA, NOMBRE, PERIODO, ACTIVA FROM T",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            rf::NamedRow &row = out[sqlite3_column_int(st, 0)];
            // Eight columns, as in Columns; result column 0 is the ID.
            for (int i = 0; i < 8; ++i) {
                const Column &c = Columns[i];
                const std::string name = std::string("T.") + c.name;
                // A NULL becomes a Null Variant whatever the column's kind.
                if (sqlite3_column_type(st, i + 1) == SQLITE_NULL) {
                    row.set(name, rt::Variant::null());
                    continue;
                }
                switch (c.kind) {
                case Kind::Text:
                    row.set(name, reinterpret_cast<const char *>(sqlite3_column_text(st, i + 1)));
                    break;
                case Kind::Number:
                    // Numbers come out of SQLite as doubles and become Currency, so 1234.5678 and
                    // -0.02 reach the evaluator as amounts.
                    row.set(name, rt::Currency::fromDouble(sqlite3_column_double(st, i + 1)));
                    break;
                case Kind::Boolean:
                    // Any nonzero integer reads as true.
                    row.set(name, sqlite3_column_int(st, i + 1) != 0);
                    break;
                case Kind::Date: {
                    rt::DateTime t;
                    // Every stored date text, with or without a time, must parse as ISO.
                    EXPECT_TRUE(
                        rt::DateTime::parseIso(reinterpret_cast<const char *>(sqlite3_column_text(st, i + 1)), t));
                    row.set(name, t);
                    break;
                }
                }
            }
        }
        sqlite3_finalize(st);
        return out;
    }

    // IDs of the rows rf::selects keeps, in ascending order.
    std::vector<int> byEvaluator(const char *formula)
    {
        std::vector<int> ids;
        for (const auto &[id, row] : rows()) {
            if (rf::selects(formula, row))
                ids.push_back(id);
        }
        return ids;
    }

    // Runs the translated WHERE with its values bound. An empty where means no WHERE clause, so
    // every row is returned, as for the blank formula.
    std::vector<int> bySql(const rf::SqlFilter &f)
    {
        const std::string sql =
            "SELECT ID FROM T" + (f.where.empty() ? std::string() : " WHERE " + f.where) + " ORDER BY ID";
        sqlite3_stmt *st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql << sqlite3_errmsg(db);
        // Every placeholder must have a value and every value a placeholder.
        EXPECT_EQ(sqlite3_bind_parameter_count(st), int(f.values.size())) << sql;
        // SQLite numbers parameters from 1.
        for (std::size_t i = 0; i < f.values.size(); ++i)
            bind(st, int(i) + 1, f.values[i]);
        std::vector<int> ids;
        while (sqlite3_step(st) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int(st, 0));
        sqlite3_finalize(st);
        return ids;
    }

    // Binds a Variant by its type: texts and dates as text, Currency and Double as doubles, and
    // anything else as a 64-bit integer through toLongLong.
    static void bind(sqlite3_stmt *st, int i, const rt::Variant &v)
    {
        switch (v.type()) {
        case rt::VarType::String:
            sqlite3_bind_text(st, i, v.str().c_str(), -1, SQLITE_TRANSIENT);
            break;
        case rt::VarType::Date: {
            // Days are written as the date-only columns hold them.
            const std::string iso = v.toDate().toIso();
            sqlite3_bind_text(st, i, iso.c_str(), -1, SQLITE_TRANSIENT);
            break;
        }
        case rt::VarType::Currency:
        case rt::VarType::Double:
            sqlite3_bind_double(st, i, v.toDouble());
            break;
        default:
            sqlite3_bind_int64(st, i, v.toLongLong());
            break;
        }
    }

    // The regional settings and the connection last as long as each test; columns maps formula
    // fields to T's columns.
    rt::RegionalScope regional{rt::RegionalSettings::spanishArgentina()};
    sqlite3 *db = nullptr;
    TableColumns columns;
};

TEST_F(SqlFilter, SelectsTheSameRowsAsTheEvaluator)
{
    const char *const formulas[] = {
        " ({T.tipovista} = 'CL' OR {t.TIPOVISTA} = 'CM' OR {T.tipovista} = 'CB' )",
        "NOT ({T.TC}='NCPE' and {T.CONCILIADO}=true)",
        "NOT ({T.TC}='NCPE' and {T.CONCILIADO}=1) ",
        "{T.CONCILIADO} = false or {T.CONCILIADO} <> true",
        " (ABS({T.IMPORTE}) > 0,01) ",
        "NOT (ABS({T.IMPORTE}) > 0,01) ",
        "{T.FECHA} <= Date(2024,03,31)",
        "{T.FECHA} < Date(2024,03,31)",
        "{T.FECHA} > Date(2024,03,31)",
        "{T.FECHA} >= Date(2024,03,31)",
        "{T.FECHA} = Date(2024,03,31)",
        "{T.FECHA} <> Date(2024,03,31)",
        "NOT ({T.FECHA} = Date(2024,03,31))",
        "({T.fecha} >= Date(2024,03,01) and  {T.fecha} <= Date(2024,03,31))",
        "NOT ISNULL({T.IMPORTE}) AND {T.IMPORTE} > 0 or NOT ISNULL({T.PERIODO}) AND {T.PERIODO} >8",
        "{T.NOMBRE} LIKE 'ca%'",
        "{T.NOMBRE} LIKE '%[1]'",
        "{T.NOMBRE} LIKE 'c_ja'",
        "NOT ({T.NOMBRE} LIKE 'c%')",
        "{T.NOMBRE} StartsWith 'c_'",
        "{T.NOMBRE} StartsWith 'CAJA ['",
        "{T.NOMBRE} StartsWith 'it''s'",
        "NOT ({T.NOMBRE} StartsWith 'c')",
        "{T.NOMBRE} = 'it''s'",
        "{T.NOMBRE} = 'x'' OR ''1''=''1'",
        "{T.PERIODO} = '7'",
        "{T.PERIODO} = 'siete'",
        "NOT ({T.PERIODO} = 'siete')",
        "{T.ACTIVA}",
        "NOT {T.ACTIVA}",
        "{T.ACTIVA} = true",
        "{T.ACTIVA} <> 1",
        "{T.CONCILIADO}",
        "{T.TC} >= 'F' and {T.TC} < 'O'",
        "'CM' = {T.TIPOVISTA} or 5 > {T.IMPORTE}",
        "NOT ({T.TC} <> {T.TIPOVISTA})",
        "NOT NOT ({T.TIPOVISTA} = 'PR' OR {T.tipovista} = 'PE')",
        "true and {T.PERIODO} = 7",
        "   ",
    };
    for (const char *formula : formulas) {
        // Each formula must translate. For {T.FECHA} <= Date(2024,03,31) both sides keep IDs 1, 2,
        // 5, 6 and 7 and drop 3 (1 April) and 4 (NULL); row 1's 18:00 is kept because only the day
        // is compared.
        const auto filter = rf::toSqlWhere(*rf::Expression::parse(formula), columns);
        ASSERT_TRUE(filter) << formula;
        const std::vector<int> expected = byEvaluator(formula);
        // On a mismatch the message shows the formula and the WHERE it became.
        EXPECT_EQ(bySql(*filter), expected) << formula << "\n  -> " << filter->where;
    }
}

// StartsWith through SQL and through the evaluator against a plain model:
// the text's first characters, letter case folded, equal the prefix. Codes
// and prefixes are drawn from characters LIKE would read as patterns.
TEST_F(SqlFilter, StartsWithTakesThePrefixAsItStands)
{
    // Letters, a digit and the characters that LIKE or SQL quoting treat specially: _, %, [, ],
    // backslash and the apostrophe.
    const std::string letras = "aA1_%[]\\'b";
    // A fixed seed, also printed in each failure, so every round can be replayed.
    std::mt19937 azar(134);
    // The seven standard rows are removed; only the 60 random codes remain.
    exec("DELETE FROM T");
    std::map<int, std::string> codigos;
    for (int id = 1; id <= 60; ++id) {
        codigos[id] = textoAlAzar(azar, letras, 1, 4);
        // The code goes in as an SQL literal, with each apostrophe doubled.
        std::string sql = "INSERT INTO T (ID, NOMBRE) VALUES (" + std::to_string(id) + ", '";
        for (char c : codigos[id])
            sql += c == '\'' ? std::string("''") : std::string(1, c);
        exec((sql + "')").c_str());
    }
    for (int ronda = 0; ronda < 200; ++ronda) {
        // Prefixes of one to three characters; the formula's literal doubles apostrophes the same
        // way.
        const std::string prefijo = textoAlAzar(azar, letras, 1, 3);
        std::string literal;
        for (char c : prefijo)
            literal += c == '\'' ? std::string("''") : std::string(1, c);
        const std::string formula = "{T.NOMBRE} StartsWith '" + literal + "'";
        std::vector<int> modelo;
        // empiezaCon gives the expected IDs, in the ascending order both sides return.
        for (const auto &[id, codigo] : codigos)
            if (empiezaCon(codigo, prefijo))
                modelo.push_back(id);
        const auto filtro = rf::toSqlWhere(*rf::Expression::parse(formula), columns);
        ASSERT_TRUE(filtro) << formula;
        EXPECT_EQ(byEvaluator(formula.c_str()), modelo) << "round " << ronda << " (seed 134): " << formula;
        EXPECT_EQ(bySql(*filtro), modelo) << "round " << ronda << " (seed 134): " << formula;
    }
}

TEST_F(SqlFilter, BindsEveryValueAndWritesNoneIntoTheText)
{
    // The quoted text holds what would read as OR '1'='1' if pasted into SQL. It and 0,01 must
    // both become bound values, in order of appearance, and the WHERE text must hold no apostrophe
    // at all.
    const auto f =
        rf::toSqlWhere(*rf::Expression::parse("{T.NOMBRE} = 'x'' OR ''1''=''1' AND {T.IMPORTE} > 0,01"), columns);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->where.find('\''), std::string::npos);
    ASSERT_EQ(f->values.size(), 2u);
    EXPECT_EQ(f->values[0].toString(), "x' OR '1'='1");
    EXPECT_EQ(f->values[1].toCurrency(), rt::Currency::parse("0.01"));
}

TEST_F(SqlFilter, LeavesToTheEvaluatorWhatSqlCannotSayExactly)
{
    // Each formula here must give no filter, so the caller evaluates it row by row instead.
    const char *const formulas[] = {
        "{T.IMPORTE} + {T.CONCILIADO} <> 0", // arithmetic: Null counts as 0, doubles drift in SQLite
        "{@Saldo} > 0",
        "TRIMLEFT({T.NOMBRE}) = 'Caja'",
        "{T.NOMBRE} = 5",           // a text column read as a number
        "{T.FECHA} = '2024-03-31'", // stored date texts of different lengths
        "{T.ACTIVA} > false",
        "{T.OTRA} = 1", // no such column
        "{T.NOMBRE} LIKE {T.TC}",
        "{T.NOMBRE} StartsWith {T.TC}",
        "{T.NOMBRE}",
    };
    for (const char *formula : formulas)
        EXPECT_FALSE(rf::toSqlWhere(*rf::Expression::parse(formula), columns)) << formula;
}

} // namespace
