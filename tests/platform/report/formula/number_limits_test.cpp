// Number literals at and beyond what a formula can hold: refused as an error
// of the formula (with its position), never as a library exception.
#include "platform/report/formula/expression.h"

#include "platform/errors/error.h"

#include <gtest/gtest.h>

#include <string>

namespace rf = report::formula;

namespace {

TEST(FormulaNumbers, ALiteralBeyondADoubleIsAFormulaError)
{
    const std::string enorme = std::string(309, '9');
    try {
        rf::Expression::parse("{T.F} > " + enorme);
        FAIL() << "parsed";
    } catch (const rt::Error &e) {
        EXPECT_NE(e.number(), 440);
        EXPECT_NE(e.description().find("Number out of range"), std::string::npos) << e.description();
    }
    // What a double holds still parses, and so does a fraction too small to tell from zero.
    EXPECT_NO_THROW(rf::Expression::parse("{T.F} > " + std::string(308, '9')));
    EXPECT_NO_THROW(rf::Expression::parse("{T.F} > 0." + std::string(400, '0') + "1"));
}

} // namespace
