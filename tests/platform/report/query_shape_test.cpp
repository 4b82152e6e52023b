// What a report asks of the database: only the fields it names, without
// the lookups it reads nothing from, sorted by its plain keys. The rows,
// their order and their sums stay those of the whole query.
#include "platform/adodb/connection.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"
#include "platform/report/definition.h"
#include "platform/report/field_use.h"
#include "report_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace report {
namespace {

using test::Workspace;

TEST(FieldsNamed, EveryReferenceTheLexerWouldTakeAndNothingElse)
{
    const Definition d = parseDefinition(R"json({
      "format": "trelvox-report", "version": 1,
      "source": {"tables": [
        {"name": "L", "columns": {"A": "text", "B": "text", "C": "text", "D": "text", "E": "text", "F": "text",
                                  "G": "text", "H": "text", "I-J": "text", "K": "text", "UNUSED": "text"}},
        {"name": "M", "join": "left", "on": [["L.A", "M.A"]], "columns": {"A": "text", "N": "text"}, "lookup": true}
      ]},
      "fields": {"L.X": "{L.B} + '!'", "L.Y": "'y'"},
      "formulas": {"F1": "{ l . c }", "F2": "'{' + {L.D}"},
      "groups": [{"key": "{L.E}", "header": "'Grupo ' + {@F1}", "when": "{?P} = 1"}],
      "columns": [{"heading": "{L.UNUSED}", "value": "{L.F}"}],
      "suppress": "{L.I-J} = '' OR {L.Y} = ''",
      "broughtForward": {"date": "{L.G}"}
    })json",
                                         "T.rpt");
    const std::vector<DataField> fields = fieldsOf(d);
    const std::vector<bool> named = fieldsNamed(d, fields, {"{L.H} = 'x'", "+{M.N}"});

    const struct
    {
        const char *table, *field;
        bool read;
    } cases[] = {
        {"L", "A", false},                        // only in a join: the query needs it, the rows do not
        {"L", "B", true},                         // inside an alias field
        {"L", "C", true},                         // blanks and letter case as the lexer takes them
        {"L", "D", true},                         // after a "{" inside a quoted text
        {"L", "E", true},                         // a group key
        {"L", "F", true},                         // a column
        {"L", "G", true},                         // the brought-forward date
        {"L", "H", true},                         // the program's selection
        {"L", "I-J", true},                       // the suppression, a name with "-"
        {"L", "K", false},                        // named nowhere
        {"L", "UNUSED", false},                   // a heading is no expression, and shows text only
        {"M", "A", false},      {"M", "N", true}, // a program's order text
        {"L", "X", false},                        // an alias field nothing names is not computed...
        {"L", "Y", true},                         // ...one that is named is
    };
    for (const auto &c : cases) {
        std::size_t at = fields.size();
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].table == c.table && fields[i].field == c.field)
                at = i;
        ASSERT_LT(at, fields.size()) << c.table << "." << c.field;
        EXPECT_EQ(named[at], c.read) << c.table << "." << c.field;
    }
}

TEST(FieldsNamed, ALookupMustBeALeftJoin)
{
    EXPECT_THROW(parseDefinition(R"json({"format": "trelvox-report", "version": 1,
      "source": {"tables": [{"name": "L", "columns": {"A": "text"}},
        {"name": "M", "join": "inner", "on": [["L.A", "M.A"]], "columns": {"A": "text"}, "lookup": true}]}})json",
                                 "T.rpt"),
                 rt::Error);
}

// Small tables of their own in the workspace's database: lines, a keyed
// table of names, a table with two rows per account, and a lookup view
// whose table is gone, so that any query joining it fails.
class QueryShape : public ::testing::Test
{
protected:
    Workspace ws;
    test::ScopedOutputDoubles outputs;

    static void SetUpTestSuite()
    {
        adodb::Connection c;
        c.open("Server=sqlite:" + Workspace::databaseFolder() + ";Database=DEMO;");
        for (const char *sql : {
                 "CREATE TABLE QS_LINEAS (ID INTEGER PRIMARY KEY, CUENTA TEXT, FECHA TEXT, IMPORTE REAL)",
                 "CREATE TABLE QS_NOMBRES (CODIGO TEXT PRIMARY KEY, NOMBRE TEXT)",
                 "CREATE TABLE QS_DOBLE (CUENTA TEXT, MARCA TEXT)",
                 "CREATE TABLE QS_IDA (CUENTA TEXT, SALDO REAL)",
                 "CREATE VIEW QS_ROTA AS SELECT CUENTA, SUM(SALDO) AS SALDO FROM QS_IDA GROUP BY CUENTA",
                 "DROP TABLE QS_IDA",
                 // Rows stored out of the report's order.
                 "INSERT INTO QS_LINEAS VALUES (1, 'B', '2024-03-01', 10.25), (2, 'A', '2024-02-01', 1.10), "
                 "(3, 'B', '2024-01-01', 5.00), (4, 'C', '2024-01-15', 7.77), (5, 'A', '2024-01-01', 2.20)",
                 "INSERT INTO QS_NOMBRES VALUES ('A', 'Alfa'), ('B', 'Beta'), ('C', 'Gama')",
                 "INSERT INTO QS_DOBLE VALUES ('A', 'x'), ('A', 'y'), ('B', 'x'), ('B', 'y'), ('C', 'x'), ('C', 'y')",
             })
            c.execute(sql);
    }

    static std::string definition(const std::string &joins, const std::string &columns,
                                  const std::string &groups = R"j({"key": "{QS_LINEAS.CUENTA}"})j")
    {
        return R"j({"format": "trelvox-report", "version": 1,
          "source": {"tables": [
            {"name": "QS_LINEAS", "columns": {"ID": "integer", "CUENTA": "text", "FECHA": "date", "IMPORTE": "number"}})j" +
               joins + R"j(]},
          "groups": [)j" +
               groups + R"j(],
          "columns": [{"heading": "Fecha", "value": "{QS_LINEAS.FECHA}"},
                      {"heading": "Importe", "value": "{QS_LINEAS.IMPORTE}", "total": "sum"})j" +
               columns + "]}";
    }

    // The detail lines' texts, "|" between columns.
    std::vector<std::string> details(const std::string &text, const std::string &selection = {})
    {
        ws.write("QS.rpt", text);
        std::vector<std::string> out;
        const RenderedDocument document = test::runOnDemo(ws, "QS.rpt", selection);
        for (const Line *l : test::allLines(document))
            if (l->kind == LineKind::Detail) {
                std::string row;
                for (const std::string &t : l->texts)
                    row += (row.empty() ? "" : "|") + t;
                out.push_back(row);
            }
        return out;
    }
};

const char *const Nombres =
    R"json(, {"name": "QS_NOMBRES", "join": "left", "on": [["QS_LINEAS.CUENTA", "QS_NOMBRES.CODIGO"]],
            "columns": {"CODIGO": "text", "NOMBRE": "text"}, "lookup": true})json";
const char *const Rota =
    R"json(, {"name": "QS_ROTA", "join": "left", "on": [["QS_LINEAS.CUENTA", "QS_ROTA.CUENTA"]],
            "columns": {"CUENTA": "text", "SALDO": "number"}, "lookup": true})json";

TEST_F(QueryShape, ALookupNothingReadsIsLeftOutAndTheRowsStay)
{
    // Sorted by account, then as the query gives them (the report has no other key).
    const std::vector<std::string> expected = {"01/01/2024|2,20", "01/02/2024|1,10", "01/01/2024|5,00",
                                               "01/03/2024|10,25", "15/01/2024|7,77"};
    auto rows = details(definition(std::string(Nombres) + Rota, ""));
    std::sort(rows.begin(), rows.end());
    auto sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(rows, sorted);

    // Read through a column, the lookup is joined: the broken view now fails the run.
    EXPECT_THROW(details(definition(Rota, R"j(, {"heading": "Saldo", "value": "{QS_ROTA.SALDO}"})j")), rt::Error);
    // Named only by the program's selection, the same.
    EXPECT_THROW(details(definition(Rota, ""), "ISNULL({QS_ROTA.SALDO})"), rt::Error);
}

TEST_F(QueryShape, JoinsThatMayAddRowsOrThatALaterJoinNeedsStay)
{
    // Not declared a lookup: two rows per account, read or not.
    const std::string doble =
        R"json(, {"name": "QS_DOBLE", "join": "left", "on": [["QS_LINEAS.CUENTA", "QS_DOBLE.CUENTA"]],
                "columns": {"CUENTA": "text", "MARCA": "text"}})json";
    EXPECT_EQ(details(definition(doble, "")).size(), 10u);

    // A lookup nothing reads, through which a later table is joined.
    const std::string through =
        std::string(Nombres) +
        R"json(, {"name": "QS_DOBLE", "join": "left", "on": [["QS_NOMBRES.CODIGO", "QS_DOBLE.CUENTA"]],
                "columns": {"CUENTA": "text", "MARCA": "text"}})json";
    EXPECT_EQ(details(definition(through, R"j(, {"heading": "Marca", "value": "{QS_DOBLE.MARCA}"})j")).size(), 10u);
}

TEST_F(QueryShape, RowsComeInTheReportsOrderWhateverTheQueryCouldSort)
{
    const std::vector<std::string> byAccountThenDate = {"01/01/2024|2,20|Alfa", "01/02/2024|1,10|Alfa",
                                                        "01/01/2024|5,00|Beta", "01/03/2024|10,25|Beta",
                                                        "15/01/2024|7,77|Gama"};
    const std::string nombre = R"j(, {"heading": "Nombre", "value": "{QS_NOMBRES.NOMBRE}"})j";
    // Keys the query can sort by.
    EXPECT_EQ(details(definition(Nombres, nombre, R"j({"key": "{QS_LINEAS.CUENTA}"}, {"key": "{QS_LINEAS.FECHA}"})j")),
              byAccountThenDate);
    // A key it cannot (an expression): sorted in process.
    EXPECT_EQ(
        details(definition(Nombres, nombre, R"j({"key": "{QS_LINEAS.CUENTA} + ''"}, {"key": "{QS_LINEAS.FECHA}"})j")),
        byAccountThenDate);
    // A descending key after one it can.
    EXPECT_EQ(
        details(definition(Nombres, nombre,
                           R"j({"key": "{QS_LINEAS.CUENTA}"}, {"key": "{QS_LINEAS.FECHA}", "descending": true})j")),
        (std::vector<std::string>{"01/02/2024|1,10|Alfa", "01/01/2024|2,20|Alfa", "01/03/2024|10,25|Beta",
                                  "01/01/2024|5,00|Beta", "15/01/2024|7,77|Gama"}));
}

} // namespace
} // namespace report
