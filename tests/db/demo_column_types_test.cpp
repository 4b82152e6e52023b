// The typed arithmetic's declared types by column name, read from the tables
// and, only for a name no table declares, from the views: on the demo's whole
// schema (the suite's objects and the program's own) every name gives what
// one reading of every table's and view's columns gives, so that no view
// gives a table's column name another type.
#include "demo_fixture.h"

#include "platform/tsql/executor.h"
#include "platform/tsql/numeric_type.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace demotest {
namespace {

std::string describe(const tsql::NumericType &t)
{
    return std::to_string(int(t.kind)) + "(" + std::to_string(t.precision) + "," + std::to_string(t.scale) + ")";
}

class DemoColumnTypes : public DemoDbTest
{
};

TEST_F(DemoColumnTypes, ViewsAddOnlyNamesNoTableDeclares)
{
    // The reference: every declaration of every table and view, in the
    // schema's order, merged by name.
    std::map<std::string, tsql::NumericType> whole;
    int fromViews = 0;
    for (const Row &r : db().rows("SELECT lower(c.name), c.type, m.type FROM sqlite_master m, "
                                  "pragma_table_info(m.name) c WHERE m.type IN ('table', 'view')")) {
        if (r[1].text.empty())
            continue;
        const tsql::NumericType t = tsql::parseDeclaredType(r[1].text);
        const auto [it, added] = whole.emplace(r[0].text, t);
        if (!added)
            tsql::mergeDeclaredType(it->second, t);
        fromViews += r[2].text == "view" ? 1 : 0;
    }
    ASSERT_GT(whole.size(), 300u);
    ASSERT_GT(fromViews, 300) << "the views' columns were not read";
    tsql::ColumnTypes types;
    for (const auto &[name, expected] : whole) {
        const tsql::NumericType got = types.typeOf(db().handle(), name);
        EXPECT_EQ(describe(got), describe(expected)) << "column " << name;
    }
    EXPECT_EQ(describe(types.typeOf(db().handle(), "NINGUNA_COLUMNA")), describe(tsql::NumericType{}));
}

// A view's alias is read when asked, and read again after the schema changed;
// a table's column keeps its table's type whatever a view calls so.
TEST(ColumnTypes, AViewsAliasIsReadWhenAskedAndATablesNameKeepsItsType)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    tsql::installFunctions(db);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE t (a MONEY, n INTEGER); "
                           "CREATE VIEW v AS SELECT a AS b, n AS a FROM t",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    tsql::ColumnTypes types;
    const auto kind = [&](const char *name) { return types.typeOf(db, name).kind; };
    EXPECT_EQ(kind("a"), tsql::NumericType::Money);
    EXPECT_EQ(kind("b"), tsql::NumericType::Money);
    EXPECT_EQ(kind("n"), tsql::NumericType::Integer);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE u (b DECIMAL(12,4))", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(kind("b"), tsql::NumericType::Decimal);
    EXPECT_EQ(types.typeOf(db, "b").scale, 4);
    sqlite3_close(db);
}

} // namespace
} // namespace demotest
