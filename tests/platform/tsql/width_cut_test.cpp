// Rows that go into a table with listed widths keep every row, their listed
// texts cut to the width in characters, the rest as they come, in the order
// the statement gives them; tables without a listed width fail as before.
#include "dialect_fixture.h"

#include "platform/tsql/sql_error.h"
#include "platform/tsql/width_cut.h"

#include <sqlite3.h>

namespace tsql::test {
namespace {

// insertParts accepts only INSERT INTO with a parenthesised column list followed by a SELECT,
// VALUES or WITH source. The loop at the end pins the forms it turns down.
TEST(WidthCutShape, OnlyAnInsertThatNamesItsColumnsQualifies)
{
    const auto p = insertParts("INSERT INTO Aux_Mayores(Cuenta, [IMPORTE-HABER], \"Numero\") SELECT a, b, c FROM x;");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->schema, "");
    EXPECT_EQ(p->table, "Aux_Mayores");
    EXPECT_EQ(p->columns, (std::vector<std::string>{"Cuenta", "[IMPORTE-HABER]", "\"Numero\""}));
    // Each key is its column name without brackets or double quotes, upper-cased, so it matches
    // the width list whatever case the statement used.
    EXPECT_EQ(p->keys, (std::vector<std::string>{"CUENTA", "IMPORTE-HABER", "NUMERO"}));
    // The trailing semicolon is left out of source.
    EXPECT_EQ(p->source, "SELECT a, b, c FROM x");

    const auto q = insertParts("  insert into OTRA.W (a) values (1), (2)");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->schema, "OTRA");
    EXPECT_EQ(q->table, "W");
    EXPECT_EQ(q->source, "values (1), (2)");
    EXPECT_TRUE(insertParts("INSERT INTO W (a) WITH x AS (SELECT 1) SELECT * FROM x"));

    // These are rejected: no column list, DEFAULT VALUES, OR REPLACE, a parenthesised SELECT,
    // malformed lists, and an INSERT that appears only inside a string literal.
    for (const char *other :
         {"INSERT INTO W SELECT * FROM x", "INSERT INTO W DEFAULT VALUES", "INSERT OR REPLACE INTO W (a) VALUES (1)",
          "INSERT INTO W (a) (SELECT 1)", "INSERT INTO W (a b) VALUES (1)", "INSERT INTO W (a,) VALUES (1)",
          "UPDATE W SET a = 1", "SELECT 'INSERT INTO W (a) VALUES (1)'"})
        EXPECT_FALSE(insertParts(other)) << other;
}

class WidthCutTest : public DialectDb
{
protected:
    void SetUp() override
    {
        DialectDb::SetUp();
        // NOCASE on both name columns lets 'w' and 'numero' match W and NUMERO.
        raw("CREATE TABLE tsql_cut_widths (table_name TEXT NOT NULL COLLATE NOCASE, column_name TEXT NOT NULL COLLATE "
            "NOCASE, width INTEGER NOT NULL, PRIMARY KEY (table_name, column_name))");
        raw("INSERT INTO tsql_cut_widths VALUES ('W', 'SUCURSAL', 4), ('w', 'numero', 8)");
        raw("CREATE TABLE W (ID INTEGER PRIMARY KEY AUTOINCREMENT, USUARIO TEXT COLLATE TSQL, SUCURSAL TEXT COLLATE "
            "TSQL, NUMERO TEXT COLLATE TSQL, DETALLE TEXT COLLATE TSQL)");
        raw("CREATE TABLE LINEAS (ORDEN INTEGER, SUCURSAL TEXT, NUMERO TEXT, DETALLE TEXT)");
        raw("INSERT INTO LINEAS VALUES (1, '0001', '00000001', 'dentro del ancho'), (2, '00012', '123456789', "
            "'largos'), "
            "(3, 'Ñañá', 'ÑÑÑÑÑÑÑÑÑ', 'acentos: una letra cada uno'), (4, NULL, 42, 'nulo y número'), "
            "(5, '1', '', 'cortos')");
    }
};

TEST_F(WidthCutTest, AnInsertSelectKeepsEveryRowWithItsListedTextsCut)
{
    // Rows in the order the statement gives them, descending here, so that the ids follow it.
    ExecResult r = exec->execute("INSERT INTO W (USUARIO, SUCURSAL, NUMERO, DETALLE) "
                                 "SELECT 'PC1|JUAN', SUCURSAL, NUMERO, DETALLE FROM LINEAS ORDER BY ORDEN DESC");
    EXPECT_EQ(r.rowsAffected, 5);
    // DESC gives ORDEN 5 the ID 1. '00012' becomes 0001, '123456789' becomes 12345678, and nine Ñ
    // become eight, while Ñañá already has four characters and is kept. NULL, 42 and the unlisted
    // columns pass unchanged.
    EXPECT_EQ(rawRows("SELECT ID, USUARIO, SUCURSAL, NUMERO, DETALLE FROM W ORDER BY ID"),
              "1|PC1|JUAN|1||cortos;"
              "2|PC1|JUAN|NULL|42|nulo y número;"
              "3|PC1|JUAN|Ñañá|ÑÑÑÑÑÑÑÑ|acentos: una letra cada uno;"
              "4|PC1|JUAN|0001|12345678|largos;"
              "5|PC1|JUAN|0001|00000001|dentro del ancho");
}

TEST_F(WidthCutTest, ValuesAndParametersAreCutAndBoundInOrder)
{
    exec->execute(
        "INSERT INTO W (DETALLE, NUMERO, SUCURSAL) VALUES (?, ?, ?)",
        {std::string("un detalle más largo que cualquier ancho"), std::string("9876543210"), std::string("SUC-LARGA")});
    // Every row of a multi-row VALUES list is cut, and columns that are not named stay NULL.
    exec->execute("INSERT INTO W (NUMERO) VALUES ('1'), ('123456789')");
    EXPECT_EQ(rawRows("SELECT SUCURSAL, NUMERO, DETALLE FROM W ORDER BY ID"),
              "SUC-|98765432|un detalle más largo que cualquier ancho;NULL|1|NULL;NULL|12345678|NULL");
}

TEST_F(WidthCutTest, TablesWithoutListedWidthsFailAsBefore)
{
    raw("CREATE TABLE C (CODIGO TEXT CONSTRAINT len_CODIGO CHECK (length(CODIGO) <= 4))");
    try {
        exec->execute("INSERT INTO C (CODIGO) SELECT SUCURSAL FROM LINEAS");
        ADD_FAILURE() << "the over-long code went in";
    } catch (const SqlError &e) {
        // The rejected insert surfaces as an SqlError with native number 8152, and the count below
        // shows that no row of the insert-select went in.
        EXPECT_EQ(e.nativeError(), 8152);
    }
    EXPECT_EQ(rawRows("SELECT COUNT(*) FROM C"), "0");
}

TEST_F(WidthCutTest, AProcedureStatementIsCutTooAndADatabaseWithoutTheListIsLeftAlone)
{
    const std::string sql = "INSERT INTO W (USUARIO, NUMERO) SELECT ?1, NUMERO FROM LINEAS WHERE ORDEN = 2";
    // The rewritten text prepares on plain SQLite and keeps ?1 bound to the first parameter. As a
    // result, PC2|ANA goes in whole while NUMERO is cut to 12345678.
    const std::string cut = cutToWidths(db, sql);
    EXPECT_NE(cut, sql);
    sqlite3_stmt *stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, cut.c_str(), -1, &stmt, nullptr), SQLITE_OK);
    sqlite3_bind_text(stmt, 1, "PC2|ANA", -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
    EXPECT_EQ(rawRows("SELECT USUARIO, NUMERO FROM W"), "PC2|ANA|12345678");

    raw("DROP TABLE tsql_cut_widths");
    // Once the width list is gone, the text comes back unchanged.
    EXPECT_EQ(cutToWidths(db, sql), sql);
}

} // namespace
} // namespace tsql::test
