// The shared module's simpler Oracle adaptation, kept exactly as it was: the
// row condition goes at the very end of the statement.
#include "services/adapta_sql_oracle.h"

#include "platform/errors/error.h"

#include <gtest/gtest.h>

namespace {

// This text and the plain "driver=oracle" of the next test are both taken as Oracle connections.
const std::string Oracle = "Provider=OraOLEDB.Oracle.1;Data Source=VENTAS;";

TEST(AdaptaSQLOracle, TopBecomesARowConditionAtTheEnd)
{
    // TOP n is removed, leaving its spaces behind, and " WHERE ROWNUM <=  n " is added after
    // everything. That includes with(nolock) and, in the next case, a WHERE the statement already
    // has.
    EXPECT_EQ(ModGlobal::AdaptaSQLOracle("Select TOP 1 * from Control_Acceso  with(nolock) ", Oracle),
              "Select  *  from Control_Acceso  with(nolock)  WHERE ROWNUM <=  1 ");
    EXPECT_EQ(ModGlobal::AdaptaSQLOracle("select top 20 * from T where A = 1", "driver=oracle"),
              "select  *  from T where A = 1 WHERE ROWNUM <=  20 ");
}

TEST(AdaptaSQLOracle, OtherTextsAndConnectionsStayAsTheyAre)
{
    const std::string sqlServer = "Provider=SQLOLEDB;Server=CENTRAL;";
    for (const char *texto : {"Select TOP 1 * from Control_Acceso  with(nolock) ", "len", "SELECT A FROM T"})
        EXPECT_EQ(ModGlobal::AdaptaSQLOracle(texto, sqlServer), texto);
    // Only a text that is exactly "len" becomes LENGTH. "ISNULL(" and a LEN( inside a statement
    // stay unchanged.
    EXPECT_EQ(ModGlobal::AdaptaSQLOracle("len", Oracle), "LENGTH");
    EXPECT_EQ(ModGlobal::AdaptaSQLOracle("ISNULL(", Oracle), "ISNULL(");
    EXPECT_EQ(ModGlobal::AdaptaSQLOracle("SELECT LEN(A) FROM T", Oracle), "SELECT LEN(A) FROM T");
}

TEST(AdaptaSQLOracle, TopWithoutAnAsteriskIsAnInvalidArgument)
{
    try {
        // FAIL is reached only if no rt::Error is raised.
        ModGlobal::AdaptaSQLOracle("SELECT TOP 5 A FROM T", Oracle);
        FAIL() << "no error raised";
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), rt::errnum::InvalidProcedureCall);
    }
}

} // namespace
