// One database file shared by two programs, as the workstations of a shop
// share it: what one program reads after the other changed a table (made it
// again with its columns in another order, dropped or renamed columns,
// redefined a view, changed a column's type) is the table as the file holds
// it now, through a kept statement, a learnt shape or a fresh text alike.
#include "test_database.h"

#include "platform/adodb/connection.h"
#include "platform/adodb/recordset.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace adodb::test {
namespace {

// One value as the file holds it: a number, a text or NULL.
struct Cell
{
    enum Kind { Null, Number, Text } kind = Null;
    double number = 0;
    std::string text;
};

// A result: the column names and the rows, in order.
struct Result
{
    std::vector<std::string> names;
    std::vector<std::vector<Cell>> rows;
};

std::string describe(const Result &r)
{
    std::ostringstream out;
    for (const auto &name : r.names)
        out << name << ' ';
    for (const auto &row : r.rows) {
        out << "|";
        for (const Cell &c : row)
            out << ' ' << (c.kind == Cell::Null ? "NULL" : c.kind == Cell::Number ? std::to_string(c.number) : c.text);
    }
    return out.str();
}

// Another program: SQLite itself on a connection of its own.
class OtherProgram
{
public:
    explicit OtherProgram(const std::string &file)
    {
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db_, 10000);
    }
    ~OtherProgram() { sqlite3_close(db_); }
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    void run(const std::string &sql)
    {
        char *message = nullptr;
        const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
        EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (message ? message : "");
        sqlite3_free(message);
    }

private:
    sqlite3 *db_ = nullptr;
};

// What the file holds now, read by SQLite on a fresh connection.
Result fileSays(const std::string &file, const std::string &sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    Result r;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<Cell> row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                Cell c;
                switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_NULL:
                    break;
                case SQLITE_INTEGER:
                case SQLITE_FLOAT:
                    c.kind = Cell::Number;
                    c.number = sqlite3_column_double(stmt, i);
                    break;
                default:
                    c.kind = Cell::Text;
                    c.text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                }
                row.push_back(c);
            }
            r.rows.push_back(row);
        }
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            r.names.emplace_back(sqlite3_column_name(stmt, i));
    } else {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return r;
}

// What the program reads through its recordset.
Result programSays(Connection &cn, const std::string &sql)
{
    Result r;
    Recordset rs = cn.execute(sql);
    for (int i = 0; i < rs.fields().count(); ++i)
        r.names.push_back(rs.fields()[i].name());
    for (; !rs.eof(); rs.moveNext()) {
        std::vector<Cell> row;
        for (int i = 0; i < rs.fields().count(); ++i) {
            const rt::Variant v = rs.fields()[i].value();
            Cell c;
            if (v.isNull()) {
            } else if (v.type() == rt::VarType::String) {
                c.kind = Cell::Text;
                c.text = v.toString();
            } else {
                c.kind = Cell::Number;
                c.number = v.toDouble();
            }
            row.push_back(c);
        }
        r.rows.push_back(row);
    }
    return r;
}

bool same(const Result &a, const Result &b)
{
    if (a.names != b.names || a.rows.size() != b.rows.size())
        return false;
    for (std::size_t i = 0; i < a.rows.size(); ++i) {
        if (a.rows[i].size() != b.rows[i].size())
            return false;
        for (std::size_t j = 0; j < a.rows[i].size(); ++j) {
            const Cell &x = a.rows[i][j];
            const Cell &y = b.rows[i][j];
            if (x.kind != y.kind || (x.kind == Cell::Number && std::fabs(x.number - y.number) > 1e-9) ||
                (x.kind == Cell::Text && x.text != y.text))
                return false;
        }
    }
    return true;
}

// The answer of `P / 4` as the server gives it for P's declared type.
double quarter(Connection &cn, const std::string &column, const std::string &table)
{
    Recordset rs = cn.execute("SELECT " + column + " / 4 AS Q FROM " + table);
    return rs["Q"].value().toDouble();
}

const char *const Customers = R"sql(
CREATE TABLE CLIENTES (CODIGO VARCHAR(10) PRIMARY KEY, ORDEN INTEGER, SALDO NUMERIC, LIMITE NUMERIC);
INSERT INTO CLIENTES VALUES ('C1', 1, 100, 1000), ('C2', 2, 250, 2000);
CREATE VIEW V_CLIENTES AS SELECT CODIGO, ORDEN, SALDO, LIMITE FROM CLIENTES;
)sql";

// The usual way to change a table SQLite cannot alter in place: a new
// table, the rows copied, the old one dropped and the new one renamed (the
// view over it put back afterwards).
const char *const RebuiltWithAmountsSwapped = R"sql(
DROP VIEW V_CLIENTES;
CREATE TABLE CLIENTES_NUEVA (CODIGO VARCHAR(10) PRIMARY KEY, ORDEN INTEGER, LIMITE NUMERIC, SALDO NUMERIC);
INSERT INTO CLIENTES_NUEVA (CODIGO, ORDEN, LIMITE, SALDO) SELECT CODIGO, ORDEN, LIMITE, SALDO FROM CLIENTES;
DROP TABLE CLIENTES;
ALTER TABLE CLIENTES_NUEVA RENAME TO CLIENTES;
CREATE VIEW V_CLIENTES AS SELECT CODIGO, ORDEN, SALDO, LIMITE FROM CLIENTES;
)sql";

struct Change
{
    const char *what;
    const char *script;
    const char *source; // the table or view read afterwards
};

const Change Changes[] = {
    {"table rebuilt with its two amounts swapped", RebuiltWithAmountsSwapped, "CLIENTES"},
    {"column dropped", "DROP VIEW V_CLIENTES; ALTER TABLE CLIENTES DROP COLUMN SALDO;", "CLIENTES"},
    {"two columns renamed crosswise",
     "ALTER TABLE CLIENTES RENAME COLUMN SALDO TO X; ALTER TABLE CLIENTES RENAME COLUMN LIMITE TO SALDO; "
     "ALTER TABLE CLIENTES RENAME COLUMN X TO LIMITE;",
     "CLIENTES"},
    {"view redefined with its amounts swapped",
     "DROP VIEW V_CLIENTES; CREATE VIEW V_CLIENTES AS SELECT CODIGO, ORDEN, LIMITE, SALDO FROM CLIENTES;",
     "V_CLIENTES"},
};

// Each way the program reaches a statement: the same text again (its kept
// statement), a text of a shape met before (the shape's statement) and a
// text never sent (prepared on the schema this connection last knew).
struct Route
{
    const char *what;
    std::vector<std::string> before; // sent before the change
    std::string after;               // the first text after it
};

std::vector<Route> routes(const std::string &source)
{
    const std::string all = "SELECT * FROM " + source;
    return {
        {"kept statement", {all + " WHERE ORDEN = 2", all + " WHERE ORDEN = 2"}, all + " WHERE ORDEN = 2"},
        {"learnt shape",
         {all + " WHERE CODIGO = 'C1'", all + " WHERE CODIGO = 'C2'", all + " WHERE CODIGO = 'C1'"},
         all + " WHERE CODIGO = 'C2'"},
        {"fresh text", {all + " WHERE ORDEN = 1"}, all + " WHERE ORDEN >= 1 ORDER BY ORDEN"},
    };
}

TEST(SharedDatabase, TheFirstStatementAfterAnotherProgramChangesATableReadsItAsItIsNow)
{
    for (const Change &change : Changes) {
        SCOPED_TRACE(change.what);
        TestDatabase db(Customers);
        const std::vector<Route> ways = routes(change.source);
        // A connection for each route, so that each text is the first its
        // connection sends after the change.
        std::vector<Connection> program(ways.size());
        for (std::size_t i = 0; i < ways.size(); ++i) {
            program[i].open(db.sqliteText());
            for (const std::string &text : ways[i].before)
                programSays(program[i], text);
        }
        OtherProgram other(db.file());
        other.run(change.script);
        for (std::size_t i = 0; i < ways.size(); ++i) {
            SCOPED_TRACE(ways[i].what);
            const Result read = programSays(program[i], ways[i].after);
            const Result now = fileSays(db.file(), ways[i].after);
            EXPECT_TRUE(same(read, now)) << "program: " << describe(read) << "\nfile:    " << describe(now);
        }
    }
}

TEST(SharedDatabase, AnUpdatableRecordsetEditedAfterTheRebuildStoresTheRightAmount)
{
    const std::vector<Route> ways = routes("CLIENTES");
    for (const Route &way : ways) {
        SCOPED_TRACE(way.what);
        TestDatabase db(Customers);
        Connection cn;
        cn.open(db.sqliteText());
        for (const std::string &text : way.before)
            programSays(cn, text);
        OtherProgram other(db.file());
        other.run(RebuiltWithAmountsSwapped);

        // A payment of 50 on C2, whose balance is 250 and limit 2000.
        Recordset rs;
        rs.open(way.after, cn, CursorType::Keyset, LockType::Optimistic);
        while (!rs.eof() && rs["CODIGO"].value().toString() != "C2")
            rs.moveNext();
        ASSERT_FALSE(rs.eof());
        EXPECT_DOUBLE_EQ(rs["SALDO"].value().toDouble(), 250);
        rs["SALDO"] = rt::Variant(rs["SALDO"].value().toDouble() + 50);
        rs.update();
        rs.close();

        const Result now = fileSays(db.file(), "SELECT SALDO, LIMITE FROM CLIENTES WHERE CODIGO = 'C2'");
        ASSERT_EQ(now.rows.size(), 1u);
        EXPECT_DOUBLE_EQ(now.rows[0][0].number, 300) << describe(now);
        EXPECT_DOUBLE_EQ(now.rows[0][1].number, 2000) << describe(now);
    }
}

TEST(SharedDatabase, ColumnTypesFollowAChangeOfSchemaOnThisConnectionOrAnother)
{
    TestDatabase db("CREATE TABLE MONTOS (ID INTEGER PRIMARY KEY, P INT); INSERT INTO MONTOS VALUES (1, 10);");
    Connection cn;
    cn.open(db.sqliteText());
    EXPECT_DOUBLE_EQ(quarter(cn, "P", "MONTOS"), 2); // int divided by int

    // Another program makes the table again with a decimal amount, and back.
    OtherProgram other(db.file());
    other.run("DROP TABLE MONTOS; CREATE TABLE MONTOS (ID INTEGER PRIMARY KEY, P NUMERIC(18,2)); "
              "INSERT INTO MONTOS VALUES (1, 10);");
    EXPECT_DOUBLE_EQ(quarter(cn, "P", "MONTOS"), 2.5);
    other.run("DROP TABLE MONTOS; CREATE TABLE MONTOS (ID INTEGER PRIMARY KEY, P INT); "
              "INSERT INTO MONTOS VALUES (1, 10);");
    EXPECT_DOUBLE_EQ(quarter(cn, "P", "MONTOS"), 2);

    // This connection adds a decimal column inside its own transaction and
    // divides it before committing.
    cn.beginTrans();
    cn.execute("ALTER TABLE dbo.MONTOS ADD Q NUMERIC(18,2) Null ");
    cn.execute("UPDATE MONTOS SET Q = 10");
    EXPECT_DOUBLE_EQ(quarter(cn, "Q", "MONTOS"), 2.5);
    cn.commitTrans();
    EXPECT_DOUBLE_EQ(quarter(cn, "Q", "MONTOS"), 2.5);
}

// Random schema changes by another program between the program's reads,
// edits and divisions; after every step the program's reading is the file's.
class RandomChanges
{
public:
    explicit RandomChanges(unsigned seed) : rng_(seed), other_(db_.file()) { program_.open(db_.sqliteText()); }

    void run(int steps)
    {
        for (int step = 0; step < steps && !::testing::Test::HasFailure(); ++step) {
            const int op = pick(9);
            if (op < 4)
                changeSchema();
            else if (op < 7)
                read();
            else if (op < 8)
                edit();
            else
                divide();
        }
        if (::testing::Test::HasFailure()) {
            std::string trail;
            for (const std::string &s : log_)
                trail += "  " + s + "\n";
            ADD_FAILURE() << "steps so far:\n" << trail;
        }
    }

private:
    struct Column
    {
        std::string name;
        std::string type;
    };

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    std::string unusedName()
    {
        for (;;) {
            std::string name = "C" + std::to_string(pick(40));
            if (std::none_of(columns_.begin(), columns_.end(), [&](const Column &c) { return c.name == name; }))
                return name;
        }
    }

    std::string columnList(const std::vector<Column> &cols) const
    {
        std::string list;
        for (const Column &c : cols)
            list += ", " + c.name;
        return list;
    }

    std::string definition(const std::vector<Column> &cols) const
    {
        std::string list = "CODIGO VARCHAR(10) PRIMARY KEY";
        for (const Column &c : cols)
            list += ", " + c.name + " " + c.type;
        return list;
    }

    void other(const std::string &sql)
    {
        log_.push_back("other program: " + sql);
        other_.run(sql);
    }

    // The view always lists the table's columns, in an order of its own.
    std::string viewAgain()
    {
        std::vector<Column> order = columns_;
        std::shuffle(order.begin(), order.end(), rng_);
        return "CREATE VIEW V AS SELECT CODIGO" + columnList(order) + " FROM R;";
    }

    void changeSchema()
    {
        static const char *const Types[] = {"NUMERIC", "NUMERIC(18,2)", "INT", "VARCHAR(10)"};
        const int kind = columns_.size() < 2 ? 0 : pick(4);
        std::string sql = "DROP VIEW V; ";
        if (kind == 0) {
            const Column c{unusedName(), Types[pick(4)]};
            const std::string value =
                c.type == "VARCHAR(10)" ? "'t" + std::to_string(pick(100)) + "'" : std::to_string(pick(5000));
            sql += "ALTER TABLE R ADD " + c.name + " " + c.type + " DEFAULT " + value + "; ";
            columns_.push_back(c);
        } else if (kind == 1) {
            const int at = pick(int(columns_.size()));
            sql += "ALTER TABLE R DROP COLUMN " + columns_[std::size_t(at)].name + "; ";
            columns_.erase(columns_.begin() + at);
        } else if (kind == 2) {
            Column &c = columns_[std::size_t(pick(int(columns_.size())))];
            const std::string name = unusedName();
            sql += "ALTER TABLE R RENAME COLUMN " + c.name + " TO " + name + "; ";
            c.name = name;
        } else {
            std::vector<Column> order = columns_;
            std::shuffle(order.begin(), order.end(), rng_);
            sql += "CREATE TABLE R_NUEVA (" + definition(order) + "); INSERT INTO R_NUEVA (CODIGO" + columnList(order) +
                   ") SELECT CODIGO" + columnList(order) + " FROM R; DROP TABLE R; ALTER TABLE R_NUEVA RENAME TO R; ";
            columns_ = order;
        }
        other(sql + viewAgain());
    }

    std::string someRow() { return "'K" + std::to_string(pick(3)) + "'"; }

    void read()
    {
        static const char *const Texts[] = {
            "SELECT * FROM R WHERE CODIGO = ", "SELECT * FROM V WHERE CODIGO = ", "SELECT * FROM R WHERE CODIGO >= "};
        const std::string text = Texts[pick(3)] + someRow() + " ORDER BY CODIGO";
        log_.push_back("program reads: " + text);
        const Result read = programSays(program_, text);
        const Result now = fileSays(db_.file(), text);
        EXPECT_TRUE(same(read, now)) << text << "\nprogram: " << describe(read) << "\nfile:    " << describe(now);
    }

    std::vector<const Column *> numbers() const
    {
        std::vector<const Column *> out;
        for (const Column &c : columns_)
            if (c.type != "VARCHAR(10)")
                out.push_back(&c);
        return out;
    }

    void edit()
    {
        const auto amounts = numbers();
        if (amounts.empty())
            return;
        const Column &c = *amounts[std::size_t(pick(int(amounts.size())))];
        const std::string row = someRow();
        const int value = pick(5000);
        const std::string text = "SELECT * FROM R WHERE CODIGO = " + row;
        log_.push_back("program sets " + c.name + " = " + std::to_string(value) + " through " + text);
        Result before = fileSays(db_.file(), text);
        {
            Recordset rs;
            rs.open(text, program_, CursorType::Keyset, LockType::Optimistic);
            ASSERT_FALSE(rs.eof());
            rs[c.name] = rt::Variant(value);
            rs.update();
        }
        const Result after = fileSays(db_.file(), text);
        ASSERT_EQ(before.rows.size(), 1u);
        const auto at = std::find(before.names.begin(), before.names.end(), c.name) - before.names.begin();
        Cell &changed = before.rows[0][std::size_t(at)];
        changed.kind = Cell::Number;
        changed.number = value;
        EXPECT_TRUE(same(before, after)) << "expected: " << describe(before) << "\nfile:     " << describe(after);
    }

    void divide()
    {
        const auto amounts = numbers();
        if (amounts.empty())
            return;
        const Column &c = *amounts[std::size_t(pick(int(amounts.size())))];
        const std::string row = someRow();
        log_.push_back("program divides " + c.name + " (" + c.type + ") of " + row + " by 4");
        const Result now = fileSays(db_.file(), "SELECT " + c.name + " FROM R WHERE CODIGO = " + row);
        ASSERT_EQ(now.rows.size(), 1u);
        const double p = now.rows[0][0].number;
        // An int divides as an int; a decimal and a plain NUMERIC (money) exactly.
        const double expected = c.type == "INT" ? std::trunc(p / 4) : p / 4;
        Recordset rs = program_.execute("SELECT " + c.name + " / 4 AS Q FROM R WHERE CODIGO = " + row);
        EXPECT_NEAR(rs["Q"].value().toDouble(), expected, 1e-9) << c.name << " = " << p;
    }

    std::mt19937 rng_;
    TestDatabase db_{"CREATE TABLE R (CODIGO VARCHAR(10) PRIMARY KEY, A NUMERIC, B INT);"
                     "INSERT INTO R VALUES ('K0', 10, 7), ('K1', 250, 2000), ('K2', 33, 1);"
                     "CREATE VIEW V AS SELECT CODIGO, B, A FROM R;"};
    OtherProgram other_;
    Connection program_;
    std::vector<Column> columns_{{"A", "NUMERIC"}, {"B", "INT"}};
    std::vector<std::string> log_;
};

TEST(SharedDatabase, RandomChangesOfAnotherProgramBetweenReadsEditsAndDivisions)
{
    RandomChanges(92).run(400);
}

} // namespace
} // namespace adodb::test
