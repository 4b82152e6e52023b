// A build reads the file through a memory map while a MappedReads scope
// lives, and only then: the map shows in the process's own mappings.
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

TEST(MappedReads, TheFileIsMappedWhileAScopeLivesAndScopesNest)
{
    TestDatabase db(SalesSchema);
    Connection cn;
    cn.open(db.sqliteText());
    const long long rows = count(cn);
    EXPECT_FALSE(mapped(db.file()));
    {
        const MappedReads outer(cn);
        EXPECT_EQ(count(cn), rows);
        EXPECT_TRUE(mapped(db.file()));
        {
            const MappedReads inner(cn);
            EXPECT_EQ(count(cn), rows);
        }
        // The inner scope's end leaves the outer one's map.
        EXPECT_EQ(count(cn), rows);
        EXPECT_TRUE(mapped(db.file()));
    }
    EXPECT_EQ(count(cn), rows);
    EXPECT_FALSE(mapped(db.file()));
}

} // namespace
} // namespace adodb::test
