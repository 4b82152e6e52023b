#include "conformance_cases.h"

#include "dump.h"
#include "platform/runtime/regional.h"
#include "json/json.h"
#include "json/text16.h"

#include <gtest/gtest.h>

namespace json::test {
namespace {

TEST(JsonConformance, EveryRowGivesItsTreeAndErrorText)
{
    rt::RegionalScope regional{rt::RegionalSettings::spanishArgentina()};
    for (const ConformanceCase &c : conformanceCases) {
        SCOPED_TRACE(std::string(c.group) + ": " + c.input);
        Value root = JSON::Analizar(toUtf16(c.input));
        std::string errors = toUtf8(JSON::ErroresAnalisis());
        EXPECT_EQ(dump(root), c.tree);
        EXPECT_EQ(errors, c.errors);
        // The mark of a row must match what the reader does with it.
        bool clean = root.kind() != Kind::Nothing && errors.empty();
        if (c.strict == Strict::Accept)
            EXPECT_EQ(!clean, c.differs);
        else if (c.strict == Strict::Reject)
            EXPECT_EQ(clean, c.differs);
        else
            EXPECT_FALSE(c.differs);
    }
}

// The reader of UTF-8 bytes, on the same rows as they are written here.
TEST(JsonConformance, EveryRowReadAsUtf8GivesTheSameTreeAndErrorText)
{
    rt::RegionalScope regional{rt::RegionalSettings::spanishArgentina()};
    for (const ConformanceCase &c : conformanceCases) {
        SCOPED_TRACE(std::string(c.group) + ": " + c.input);
        Value root = JSON::AnalizarUtf8(c.input);
        EXPECT_EQ(dump(root), c.tree);
        EXPECT_EQ(toUtf8(JSON::ErroresAnalisis()), c.errors);
    }
}

} // namespace
} // namespace json::test
