#include "case_name.h"
#include "platform/errors/error.h"
#include "platform/report/definition.h"
#include "platform/report/engine_errors.h"
#include "report_test_support.h"

#include <gtest/gtest.h>

namespace report {
namespace {

TEST(Definition, FoundIgnoringLetterCase)
{
    test::Workspace ws;
    ws.write("rp_ctacte2.RPT", test::LedgerDefinition);
    Definition d = loadDefinition(ws.programFolder() + "/RP_CTACTE2.rpt");
    EXPECT_EQ(d.title, "Mayor de prueba");
    ASSERT_EQ(d.source.tables.size(), 2u);
    EXPECT_EQ(d.source.tables[1].join, SourceTable::Join::Inner);
    EXPECT_EQ(d.columns.size(), 5u);
    EXPECT_EQ(d.columns[3].total, Aggregate::Sum);
}

TEST(Definition, MissingFileIsAnError)
{
    test::Workspace ws;
    try {
        loadDefinition(ws.programFolder() + "/NO_EXISTE.rpt");
        FAIL();
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), errnum::DefinitionNotFound);
    }
}

struct Malformed
{
    const char *name;
    const char *json;
};

void PrintTo(const Malformed &c, std::ostream *os)
{
    testsupport::printCase(c.name, os);
}

class DefinitionShape : public ::testing::TestWithParam<Malformed>
{
};

TEST_P(DefinitionShape, IsRefused)
{
    try {
        parseDefinition(GetParam().json, "X.rpt");
        FAIL() << "accepted";
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), errnum::DefinitionInvalid);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DefinitionShape,
    ::testing::Values(
        Malformed{"not_json", "{ nope"}, Malformed{"no_source", R"({"columns": []})"},
        Malformed{"unknown_member",
                  R"({"source": {"tables": [{"name": "T", "columns": {"A": "text"}}]}, "pagebreak": 1})"},
        Malformed{"bracket_in_name", R"({"source": {"tables": [{"name": "T]x", "columns": {"A": "text"}}]}})"},
        Malformed{"unknown_type", R"({"source": {"tables": [{"name": "T", "columns": {"A": "money"}}]}})"},
        Malformed{"join_without_on",
                  R"({"source": {"tables": [{"name": "T", "columns": {"A": "text"}},
                                            {"name": "U", "join": "inner", "columns": {"B": "text"}}]}})"},
        Malformed{"as_detail_without_collapsed",
                  R"({"source": {"tables": [{"name": "T", "columns": {"A": "text"}}]},
                      "groups": [{"key": "{T.A}", "asDetail": true}]})"},
        Malformed{"subreport_group_missing",
                  R"({"source": {"tables": [{"name": "T", "columns": {"A": "text"}}]},
                      "subreports": [{"name": "S", "placement": "groupFooter", "group": 2}]})"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace report
