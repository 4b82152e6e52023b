// A build that reads a few pages here and there reads them page by page into
// a small cache while a ScatteredReads scope lives; a build that reads most
// of the file reads it through the map, and wins where both scopes live.
// Outside every scope the connection keeps its large cache and no map.
#include "test_database.h"

#include "platform/adodb/connection.h"
#include "platform/adodb/recordset.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace adodb::test {
namespace {

struct Reads
{
    bool mapped;
    long long cacheSize; // SQLite's cache_size: negative KiB
    bool operator==(const Reads &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Reads &r)
{
    return out << (r.mapped ? "mapped" : "unmapped") << ", cache_size " << r.cacheSize;
}

constexpr Reads Large{false, -32768};
constexpr Reads Small{false, -2000};
constexpr Reads Map{true, -2000};

// A statement run first: the library maps the file at its next read.
Reads reads(Connection &cn, const TestDatabase &db)
{
    EXPECT_GE(cn.execute("SELECT COUNT(*) AS n FROM clientes")["n"].value().toLongLong(), 0);
    return {mapped(db.file()), cn.execute("SELECT cache_size AS n FROM pragma_cache_size()")["n"].value().toLongLong()};
}

// Scopes opened and closed in the order given: "+S" opens a ScatteredReads,
// "+M" a MappedReads, "-" closes the last one opened; after each step the
// connection reads as `expected` says.
struct Case
{
    const char *name;
    std::vector<std::pair<const char *, Reads>> steps;
};

void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

class ReadPatterns : public ::testing::TestWithParam<Case>
{
};

TEST_P(ReadPatterns, EachStepReadsAsTheScopesOpenSay)
{
    TestDatabase db(SalesSchema);
    Connection cn;
    cn.open(db.sqliteText());
    EXPECT_EQ(reads(cn, db), Large);
    std::vector<std::unique_ptr<ReadsScope>> scopes;
    for (const auto &[step, expected] : GetParam().steps) {
        SCOPED_TRACE(step);
        const std::string s = step;
        if (s == "+S")
            scopes.push_back(std::make_unique<ScatteredReads>(cn));
        else if (s == "+M")
            scopes.push_back(std::make_unique<MappedReads>(cn));
        else
            scopes.pop_back();
        EXPECT_EQ(reads(cn, db), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scopes, ReadPatterns,
    ::testing::Values(Case{"Scattered", {{"+S", Small}, {"-", Large}}},
                      Case{"ScatteredNested", {{"+S", Small}, {"+S", Small}, {"-", Small}, {"-", Large}}},
                      Case{"MappedInsideScattered", {{"+S", Small}, {"+M", Map}, {"-", Small}, {"-", Large}}},
                      Case{"ScatteredInsideMapped", {{"+M", Map}, {"+S", Map}, {"-", Map}, {"-", Large}}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace adodb::test
