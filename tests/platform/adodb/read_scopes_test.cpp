// What every read scope (the map of a build that reads most of the file, the
// small cache of one that reads a page here and there) leaves as it was:
// rows written while it lives, enough to spill a small cache into the log,
// are read back and survive reopening; a connection closed inside it stays
// closed.
#include "test_database.h"

#include "platform/adodb/connection.h"
#include "platform/adodb/recordset.h"

#include <gtest/gtest.h>

#include <string>

namespace adodb::test {
namespace {

long long count(Connection &cn)
{
    return cn.execute("SELECT COUNT(*) AS n FROM clientes")["n"].value().toLongLong();
}

template <class Scope> class ReadScope : public ::testing::Test
{
};
using Scopes = ::testing::Types<MappedReads, ScatteredReads>;
TYPED_TEST_SUITE(ReadScope, Scopes);

TYPED_TEST(ReadScope, WritesInTheScopeAreReadBackAndSurviveReopening)
{
    TestDatabase db(SalesSchema);
    Connection cn;
    cn.open(db.sqliteText());
    const long long before = count(cn);
    {
        const TypeParam scope(cn);
        cn.beginTrans();
        for (int i = 0; i < 60000; ++i)
            cn.execute("INSERT INTO clientes (codigo, nombre) VALUES (" + std::to_string(1000 + i) + ", '" +
                       std::string(20, 'x') + "')");
        cn.commitTrans();
        EXPECT_EQ(count(cn), before + 60000);
    }
    cn.close();
    Connection again;
    again.open(db.sqliteText());
    EXPECT_EQ(count(again), before + 60000);
}

TYPED_TEST(ReadScope, AClosedConnectionIsLeftAsItIs)
{
    TestDatabase db(SalesSchema);
    Connection cn;
    {
        const TypeParam scope(cn);
        cn.open(db.sqliteText());
        EXPECT_GE(count(cn), 0);
        cn.close();
    }
    EXPECT_EQ(cn.state(), ObjectState::Closed);
}

} // namespace
} // namespace adodb::test
