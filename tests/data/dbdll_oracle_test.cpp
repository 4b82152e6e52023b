// The data-access object hands statements on a connection whose text names
// Oracle to the Oracle runner; the runner itself is tested on its own. A
// SQLite database named so stands in for the server.
#include "dbdll_fixture.h"

namespace dbdlltest {
namespace {

class DbDllOracleTest : public DbDllTest
{
protected:
    void SetUp() override
    {
        DbDllTest::SetUp();
        createDatabase("ORACLE_PRUEBA", "CREATE TABLE T (ID INTEGER PRIMARY KEY, N TEXT);");
        db_.gEsAdmin = true;
        open(db_, "ORACLE_PRUEBA");
        ASSERT_TRUE(db_.gOpenFlag);
    }
};

TEST_F(DbDllOracleTest, BatchRunsPieceByPieceInOneTransaction)
{
    auto &sent = watch(db_);
    long affected = 0;
    std::string batch = "BEGIN TRANSACTION\r\nINSERT INTO T (ID, N) VALUES (1, 'a')\r\n"
                        "INSERT INTO T (ID, N) VALUES (2, 'GO\r\nCOMMIT')\r\nCOMMIT TRANSACTION";
    db_.EjecutaConsultaSQL(batch, &affected);
    EXPECT_TRUE(db_.gCnn.errors().empty());
    EXPECT_EQ(affected, 2);
    // The value with a line break, GO and COMMIT stays one literal.
    adodb::Recordset rs = db_.gCnn.execute("SELECT N FROM T WHERE ID = 2");
    EXPECT_EQ(rs.fields()["N"].value().toString(), "GO\r\nCOMMIT");
    // Each piece went out on its own, never the whole batch.
    for (const auto &s : sent)
        EXPECT_EQ(s.find("BEGIN TRANSACTION"), std::string::npos) << s;
}

TEST_F(DbDllOracleTest, QueriesAreTranslatedBeforeTheyAreSent)
{
    db_.EjecutaConsultaSQL("INSERT INTO T (ID, N) VALUES (1, 'abc')");
    auto &sent = watch(db_);
    adodb::Recordset rs;
    db_.AbrirRecordset("SELECT [N] FROM T with(nolock) WHERE SUBSTRING(N,1,1) = 'a'", rs);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "SELECT \"N\" FROM T  WHERE SUBSTR(N,1,1) = 'a'");
    ASSERT_EQ(rs.state(), adodb::ObjectState::Open);
    EXPECT_EQ(rs.fields()["N"].value().toString(), "abc");
}

TEST_F(DbDllOracleTest, DictionaryTranslatesOnlyOnOracleConnections)
{
    EXPECT_EQ(db_.ORACLE_Dicc("SELECT ISNULL(A,0) FROM T"), "SELECT NVL(A,0) FROM T");
    DB_Dll otra;
    EXPECT_EQ(otra.ORACLE_Dicc("SELECT ISNULL(A,0) FROM T"), "SELECT ISNULL(A,0) FROM T");
}

} // namespace
} // namespace dbdlltest
