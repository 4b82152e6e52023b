// Column widths the page layout cannot divide by: refused when the definition is read.
#include "platform/report/definition.h"
#include "platform/report/engine_errors.h"

#include "platform/errors/error.h"

#include <gtest/gtest.h>

#include <string>

namespace report {
namespace {

std::string withWidth(const std::string &width)
{
    return R"({"source": {"tables": [{"name": "T", "columns": {"A": "text"}}]},
               "columns": [{"heading": "A", "value": "{T.A}", "width": )" +
           width + "}]}";
}

TEST(DefinitionLimits, AColumnWidthOfZeroOrLessIsRefused)
{
    for (const char *width : {"0", "-1", "-0.5", "0.0"}) {
        try {
            parseDefinition(withWidth(width), "X.rpt");
            ADD_FAILURE() << "accepted width " << width;
        } catch (const rt::Error &e) {
            EXPECT_EQ(e.number(), errnum::DefinitionInvalid) << width;
            EXPECT_NE(e.description().find("width"), std::string::npos) << e.description();
        }
    }
    EXPECT_EQ(parseDefinition(withWidth("0.5"), "X.rpt").columns.at(0).width, 0.5);
}

} // namespace
} // namespace report
