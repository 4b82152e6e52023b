/*
 * Checks singleSourceTable on query texts. A bare or qualified name (brackets dropped), or a
 * SELECT reading one table, must give that table's name parts; the SELECT may use an alias, a lock
 * hint, TOP, a subquery in its list or FROM inside a string. Joins, comma lists, DISTINCT, GROUP
 * BY, UNION, derived tables and EXEC must give no value.
 */
#include "case_name.h"
#include "platform/adodb/row_writer.h"

#include <gtest/gtest.h>

namespace adodb::detail {
namespace {

struct SourceCase
{
    const char *sql;
    std::vector<std::string> table; // empty: not a single table
};

// gtest uses this overload to show a failing parameter, so the report names the case by its SQL
// text through printCase.
void PrintTo(const SourceCase &c, std::ostream *os)
{
    testsupport::printCase(c.sql, os);
}

class SingleSourceTable : public ::testing::TestWithParam<SourceCase>
{
};

TEST_P(SingleSourceTable, FindsTheOneTableAQueryReads)
{
    auto found = singleSourceTable(GetParam().sql);
    if (GetParam().table.empty())
        EXPECT_FALSE(found.has_value()) << GetParam().sql;
    else
        EXPECT_EQ(found.value_or(std::vector<std::string>{}), GetParam().table) << GetParam().sql;
}

// Each case's test name is built by caseName from its SQL text and its index.
INSTANTIATE_TEST_SUITE_P(
    Queries, SingleSourceTable,
    ::testing::Values(SourceCase{"TA_USUARIOS", {"TA_USUARIOS"}}, SourceCase{"dbo.[Mi Tabla]", {"dbo", "Mi Tabla"}},
                      SourceCase{"SELECT * FROM clientes", {"clientes"}},
                      SourceCase{"select a, (select max(x) from otra) from T1 where a = 'FROM x, y'", {"T1"}},
                      SourceCase{"SELECT * FROM dbo.MA_CUENTAS with(nolock) WHERE Codigo = 1", {"dbo", "MA_CUENTAS"}},
                      SourceCase{"SELECT c.* FROM clientes AS c ORDER BY c.nombre", {"clientes"}},
                      SourceCase{"SELECT TOP 1 * FROM AUX_MV_CPTE ", {"AUX_MV_CPTE"}},
                      SourceCase{"SELECT c.* FROM clientes c WHERE c.x = 1", {"clientes"}},
                      SourceCase{"SELECT * FROM a JOIN b ON a.id = b.id", {}}, SourceCase{"SELECT * FROM a, b", {}},
                      SourceCase{"SELECT DISTINCT x FROM a", {}},
                      SourceCase{"SELECT x, COUNT(*) FROM a GROUP BY x", {}},
                      SourceCase{"SELECT x FROM a UNION SELECT x FROM b", {}},
                      SourceCase{"SELECT * FROM (SELECT 1 AS x) q", {}}, SourceCase{"EXEC sp_algo 1", {}}),
    [](const auto &info) { return testsupport::caseName(info.param.sql, info.index); });

} // namespace
} // namespace adodb::detail
