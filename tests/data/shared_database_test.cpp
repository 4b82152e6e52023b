// A column the program adds to a table through AddField is divided with the
// type it was given, on the same connection, as the server divides it.
#include "dbdll_fixture.h"

#include "platform/adodb/recordset.h"

namespace dbdlltest {
namespace {

double firstValue(DB_Dll &db, const std::string &sql)
{
    adodb::Recordset rs;
    rs.open(sql, db.gCnn);
    return rs[0].value().toDouble();
}

TEST_F(DbDllTest, ADecimalColumnAddedThroughAddFieldDividesAsADecimal)
{
    open(db_);
    // A division of an int first: the connection has read its column types.
    EXPECT_DOUBLE_EQ(firstValue(db_, "SELECT C / 2 FROM T WHERE C = 5"), 2);

    db_.AddField("T", "P", "NUMERIC(18,2)", true);
    ASSERT_TRUE(db_.gCnn.errors().empty());
    db_.EjecutaConsultaSQL("UPDATE T SET P = 10");
    // decimal(18,2) / int: 2.5 on the server, not the whole 2 of an int.
    EXPECT_DOUBLE_EQ(firstValue(db_, "SELECT P / 4 FROM T WHERE C = 5"), 2.5);
    EXPECT_DOUBLE_EQ(firstValue(db_, "SELECT SUM(P) / 8 FROM T"), 3.75);
}

} // namespace
} // namespace dbdlltest
