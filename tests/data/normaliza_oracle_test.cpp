// The batch runner of an Oracle connection, run for real on an SQLite test
// database whose connection text says "ORACLE": how a batch is cut, what
// each piece does to the data, the row count and the transaction, and what
// the batch variable holds when a piece fails.
#include "case_name.h"
#include "data/normaliza_oracle.h"

#include "platform/adodb/connection.h"
#include "platform/adodb/recordset.h"
#include "platform/adodb/test_database.h"
#include "platform/errors/error.h"

#include <gtest/gtest.h>

#include <vector>

namespace data {
namespace {

// One rewrite: a batch as written and the text normalizaLoteOracle must return for it.
struct Normalizacion
{
    const char *entrada;
    const char *salida;
};

// Lets a failing case print as its input only.
void PrintTo(const Normalizacion &c, std::ostream *os)
{
    testsupport::printCase(c.entrada, os);
}

class NormalizaLote : public ::testing::TestWithParam<Normalizacion>
{
};

TEST_P(NormalizaLote, RewritesSeparatorsAndTransactionsOutsideLiterals)
{
    EXPECT_EQ(normalizaLoteOracle(GetParam().entrada), GetParam().salida);
}

// Both spellings of begin, commit and rollback map to SET TRANSACTION, COMMIT and ROLLBACK. CR LF
// and a lone CR become spaces. SET NOCOUNT and GO disappear outside literals. Inside quotes, line
// breaks and keywords survive untouched. A lone LF stays.
const Normalizacion Normalizaciones[] = {
    {"BEGIN TRANSACTION\r\nDELETE FROM T\r\nROLLBACK TRANS", "SET TRANSACTION DELETE FROM T ROLLBACK"},
    {"begin trans\rDELETE FROM T\r\ncommit transaction", "SET TRANSACTION DELETE FROM T COMMIT"},
    {"SET NOCOUNT ON\r\nDELETE FROM T GO DELETE FROM U\r\nSET NOCOUNT OFF", " DELETE FROM T DELETE FROM U "},
    // A value keeps its line breaks and words.
    {"INSERT INTO T VALUES ('a\r\nGO\r\nb COMMIT TRANSACTION')",
     "INSERT INTO T VALUES ('a\r\nGO\r\nb COMMIT TRANSACTION')"},
    // Comments go, apostrophes in them included; a GO alone on the last line too.
    {"-- nota: don't\r\nDELETE FROM T /* y 'esto' */", "  DELETE FROM T  "},
    {"DELETE FROM T\nGO", "DELETE FROM T\n "},
};

// Each instance is named from its input text and index.
INSTANTIATE_TEST_SUITE_P(Lotes, NormalizaLote, ::testing::ValuesIn(Normalizaciones),
                         [](const auto &info) { return testsupport::caseName(info.param.entrada, info.index); });

// BACKDROP contains DROP, to show that cuts happen only on whole words. DUAL's single row lets the
// rewritten conditional, which selects FROM DUAL, insert on SQLite.
const char *const Esquema = R"sql(
CREATE TABLE T (ID INTEGER PRIMARY KEY, NOMBRE VARCHAR(60));
CREATE TABLE BACKDROP (ID INTEGER);
CREATE TABLE DUAL (DUMMY VARCHAR(1));
INSERT INTO DUAL VALUES ('X');
)sql";

class NormalizaOracleTest : public ::testing::Test
{
protected:
    // The connection text carries ORACLE, so the runner treats this SQLite database as Oracle.
    NormalizaOracleTest() : db_(Esquema, "ORACLE_PRUEBA")
    {
        cn_.open(db_.sqliteText());
        // envia records every piece the runner sends, in order.
        pasos_.envia = [this](const std::string &sql) { enviadas_.push_back(sql); };
    }

    // lote is rewritten in place to what is left to run (empty once everything ran). filas_
    // receives the affected-row count.
    void corre(std::string &lote) { NormalizaOracle(cn_, db_.sqliteText(), lote, &filas_, pasos_); }
    void corre(const std::string &texto)
    {
        std::string lote = texto;
        corre(lote);
    }

    // Read on a connection of its own: only what was committed counts.
    long cuenta(const std::string &where = {})
    {
        adodb::Connection otra;
        otra.open(db_.sqliteText());
        adodb::Recordset rs = otra.execute("SELECT COUNT(*) FROM T" + where);
        return rs[0].value().toLong();
    }

    rt::Error errorDe(const std::string &texto)
    {
        try {
            corre(texto);
        } catch (const rt::Error &e) {
            return e;
        }
        ADD_FAILURE() << "no error raised";
        return rt::Error(0, "");
    }

    adodb::test::TestDatabase db_;
    adodb::Connection cn_;
    PasosOracle pasos_;
    std::vector<std::string> enviadas_;
    // Starts at 5 so tests can see that counts are added: two inserts give 7.
    long filas_ = 5;
};

TEST_F(NormalizaOracleTest, CommittedBatchAddsItsRowsToTheCount)
{
    std::string lote = "BEGIN TRANSACTION\r\nINSERT INTO T (ID) VALUES (1)\r\nINSERT INTO T (ID) VALUES (2)\r\n"
                       "COMMIT TRANSACTION";
    // The transaction words are not sent as pieces; only the two inserts go out, and both are
    // committed.
    corre(lote);
    EXPECT_EQ(cuenta(), 2);
    EXPECT_EQ(filas_, 7);
    EXPECT_EQ(lote, "");
    EXPECT_EQ(enviadas_, (std::vector<std::string>{"INSERT INTO T (ID) VALUES (1)", "INSERT INTO T (ID) VALUES (2)"}));
    // The transaction is closed: another one can begin.
    EXPECT_NO_THROW(cn_.beginTrans());
    cn_.rollbackTrans();
}

TEST_F(NormalizaOracleTest, RolledBackBatchLeavesNoRow)
{
    // Both inserts are sent, but the rollback leaves none for another connection to count.
    corre("BEGIN TRANSACTION\r\nINSERT INTO T (ID) VALUES (1)\r\nINSERT INTO T (ID) VALUES (2)\r\n"
          "ROLLBACK TRANSACTION");
    EXPECT_EQ(cuenta(), 0);
    EXPECT_EQ(enviadas_.size(), 2u);
}

TEST_F(NormalizaOracleTest, NocountBatchRunsItsStatementsAndALoneQueryRunsNothing)
{
    // Four statements each touch one row, so the count grows by 4. The last piece is sent without
    // its semicolon.
    corre("SET NOCOUNT ON\r\nINSERT INTO T (ID) VALUES (1)\r\nUPDATE T SET NOMBRE = 'x' WHERE ID = 1\r\n"
          "DELETE FROM T WHERE ID = 1\r\nINSERT INTO T (ID) VALUES (2);");
    EXPECT_EQ(cuenta(), 1);
    EXPECT_EQ(filas_, 5 + 4);
    EXPECT_EQ(enviadas_.back(), "INSERT INTO T (ID) VALUES (2)");

    enviadas_.clear();
    std::string consulta = "SELECT * FROM T WHERE NOMBRE = 'INSERT '";
    // A query alone sends nothing and the batch text stays as given.
    corre(consulta);
    EXPECT_TRUE(enviadas_.empty());
    EXPECT_EQ(consulta, "SELECT * FROM T WHERE NOMBRE = 'INSERT '");
}

TEST_F(NormalizaOracleTest, CutsOnlyOnWholeKeywordsOutsideLiterals)
{
    const std::string valor = "baja\r\nGO\r\nDROP COMMIT";
    // The comment and the trailing GO send nothing, so three pieces remain. The value with GO and
    // DROP COMMIT is stored intact.
    corre("-- altas\r\nDELETE FROM BACKDROP WHERE ID = 0\r\nINSERT INTO T (ID, NOMBRE) VALUES (1, '" + valor +
          "')\r\nGO\r\nINSERT INTO T (ID) VALUES (2) /* dos */\r\nGO");
    ASSERT_EQ(enviadas_.size(), 3u);
    EXPECT_EQ(enviadas_[0], "DELETE FROM BACKDROP WHERE ID = 0");
    adodb::Recordset rs = cn_.execute("SELECT NOMBRE FROM T WHERE ID = 1");
    EXPECT_EQ(rs[0].value().toString(), valor);
    EXPECT_EQ(cuenta(), 2);
    EXPECT_TRUE(cn_.errors().empty());
}

TEST_F(NormalizaOracleTest, ConditionalInsertRunsAsOneGuardedStatement)
{
    const std::string lote = "IF NOT EXISTS (SELECT * FROM T WHERE ID=1) INSERT INTO T (ID) VALUES (1)";
    // The guarded insert becomes INSERT ... SELECT ... FROM DUAL WHERE NOT EXISTS. Both runs send
    // it, but only the first adds a row, so the count is 5 + 1.
    corre(lote);
    corre(lote);
    EXPECT_EQ(cuenta(), 1);
    EXPECT_EQ(filas_, 5 + 1);
    ASSERT_EQ(enviadas_.size(), 2u);
    EXPECT_EQ(enviadas_[0], "INSERT INTO T (ID) SELECT 1 FROM DUAL WHERE NOT EXISTS (SELECT * FROM T WHERE ID=1)");

    // The IF EXISTS form works the same way, and INSERT T gains INTO.
    corre("IF EXISTS(SELECT * FROM T WHERE ID = 1) INSERT T VALUES (2, 'hay uno')");
    EXPECT_EQ(enviadas_.back(),
              "INSERT INTO T SELECT 2, 'hay uno' FROM DUAL WHERE EXISTS (SELECT * FROM T WHERE ID = 1)");
    EXPECT_EQ(cuenta(), 2);
}

TEST_F(NormalizaOracleTest, AnyOtherConditionalFailsAndNeverRunsUnguarded)
{
    cn_.execute("INSERT INTO T (ID) VALUES (1)");
    const char *const condicionales[] = {
        "IF EXISTS (SELECT * FROM T) DELETE FROM T",
        "IF NOT EXISTS (SELECT * FROM T WHERE ID=1) INSERT INTO T (ID) VALUES (1) ELSE UPDATE T SET NOMBRE='b'",
        "IF (SELECT COUNT(*) FROM T) = 0 INSERT INTO T (ID) VALUES (9)",
        "IF NOT EXISTS (SELECT * FROM T WHERE ID=3) INSERT INTO T (ID) SELECT 3",
        "IF NOT EXISTS (SELECT * FROM T WHERE ID=3) BEGIN INSERT INTO T (ID) VALUES (3) END",
    };
    // Every other conditional throws with native error 102 before sending anything. Its batch
    // still starts with IF, and T keeps its one row with a Null name.
    for (const char *texto : condicionales) {
        SCOPED_TRACE(texto);
        std::string lote = texto;
        EXPECT_THROW(corre(lote), rt::Error);
        ASSERT_EQ(cn_.errors().count(), 1);
        EXPECT_EQ(cn_.errors()[0].nativeError(), 102);
        EXPECT_EQ(lote.rfind("IF", 0), 0u) << lote;
    }
    EXPECT_TRUE(enviadas_.empty());
    EXPECT_EQ(cuenta(), 1);
    adodb::Recordset rs = cn_.execute("SELECT NOMBRE FROM T WHERE ID = 1");
    EXPECT_TRUE(rs[0].value().isNull());
}

TEST_F(NormalizaOracleTest, RetryAfterAFailingPieceGoesOnWithIt)
{
    std::string lote =
        "INSERT INTO T (ID) VALUES (1)\r\nINSERT INTO FALTA (ID) VALUES (1)\r\nINSERT INTO T (ID) VALUES (2)";
    // The first insert is already committed when the second fails. The batch keeps the failing
    // piece onward, joined by a space.
    EXPECT_THROW(corre(lote), rt::Error);
    EXPECT_EQ(lote, "INSERT INTO FALTA (ID) VALUES (1) INSERT INTO T (ID) VALUES (2)");
    EXPECT_EQ(cuenta(), 1);

    cn_.execute("CREATE TABLE FALTA (ID INTEGER)");
    // Rerunning once the table exists finishes the rest: 1 row before plus 2 now gives 5 + 3.
    corre(lote);
    EXPECT_EQ(lote, "");
    EXPECT_EQ(cuenta(), 2);
    EXPECT_EQ(filas_, 5 + 3);
}

TEST_F(NormalizaOracleTest, ALoneWarningIsClearedAndOtherErrorsStay)
{
    // Warning 265929 alone is cleared after a batch. Alongside any other error, both stay in the
    // list.
    cn_.errors().assign({adodb::Error(265929, 0, {}, "aviso", "prueba")});
    corre("SELECT 1");
    EXPECT_TRUE(cn_.errors().empty());

    cn_.errors().assign({adodb::Error(265929, 0, {}, "aviso", "prueba"), adodb::Error(1, 0, {}, "otro", "prueba")});
    corre("SELECT 1");
    EXPECT_EQ(cn_.errors().count(), 2);
}

} // namespace
} // namespace data
