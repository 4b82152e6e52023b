#include "platform/runtime/numbers.h"

#include "runtime_fixture.h"

#include <vector>

namespace rt::test {
namespace {

using NumbersTest = RuntimeTest;

TEST_F(NumbersTest, RoundSendsHalvesToTheEvenNeighbour)
{
    struct Case
    {
        double in;
        int decimals;
        double expected;
    };
    const std::vector<Case> cases = {
        {0.125, 2, 0.12}, // 0.125 is exactly a half in binary
        {0.375, 2, 0.38},
        {-0.125, 2, -0.12},
        {2.5, 0, 2},
        {3.5, 0, 4},
        {-2.5, 0, -2},
        {0.5, 0, 0},
        {1.5, 0, 2},
        {0.285, 2, 0.28}, // 28.499999999999996 after scaling: below the half
        {1.005, 2, 1.0},  // likewise
        {1234.5678, 2, 1234.57},
        {1234.5678, 0, 1235},
        {-1234.5678, 3, -1234.568},
        {12.0, 2, 12.0},
        {1e20, 2, 1e20}, // too big for any fraction: unchanged
        {0.1 + 0.2, 2, 0.3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "Round(" << c.in << ", " << c.decimals << ")");
        EXPECT_DOUBLE_EQ(Round(c.in, c.decimals), c.expected);
    }
    EXPECT_EQ(errorOf([] { Round(1.0, -1); }), 5);
}

TEST_F(NumbersTest, RoundKeepsTheVariantType)
{
    Variant c = Round(Variant(Currency::parse("0.125")), 2);
    EXPECT_EQ(c.type(), VarType::Currency);
    EXPECT_EQ(c.toCurrency(), Currency::parse("0.12"));
    EXPECT_EQ(Round(Variant(std::int32_t(7)), 2).type(), VarType::Long);
    EXPECT_EQ(Round(Variant(2.5)).toDouble(), 2.0);
    EXPECT_TRUE(Round(Variant::null(), 2).isNull());
    EXPECT_DOUBLE_EQ(Round(Variant("2,5")).toDouble(), 2.0); // texts read regionally
    EXPECT_DOUBLE_EQ(Round(Variant("0,125"), 2).toDouble(), 0.12);
    EXPECT_EQ(errorOf([] { Round(Variant("abc"), 2); }), 13);
}

TEST_F(NumbersTest, IntFixAbsSgn)
{
    struct Case
    {
        double in;
        double intValue, fixValue, absValue;
        int sign;
    };
    const std::vector<Case> cases = {
        {2.5, 2, 2, 2.5, 1}, {-2.5, -3, -2, 2.5, -1}, {-0.1, -1, 0, 0.1, -1},
        {0.0, 0, 0, 0, 0},   {7.0, 7, 7, 7, 1},       {-7.9, -8, -7, 7.9, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_DOUBLE_EQ(Int(c.in), c.intValue);
        EXPECT_DOUBLE_EQ(Fix(c.in), c.fixValue);
        EXPECT_DOUBLE_EQ(Abs(c.in), c.absValue);
        EXPECT_EQ(Sgn(c.in), c.sign);
        EXPECT_DOUBLE_EQ(Int(Variant(c.in)).toDouble(), c.intValue);
        EXPECT_DOUBLE_EQ(Fix(Variant(c.in)).toDouble(), c.fixValue);
    }
    EXPECT_EQ(Int(Currency::parse("-2.0001")), Currency::fromInt(-3));
    EXPECT_EQ(Fix(Currency::parse("-2.9999")), Currency::fromInt(-2));
    EXPECT_EQ(Int(Currency::parse("-2")), Currency::fromInt(-2));
    EXPECT_EQ(Abs(Currency::parse("-0.5")), Currency::parse("0.5"));
    EXPECT_EQ(Sgn(Currency::parse("-0.0001")), -1);
    EXPECT_TRUE(Int(Variant::null()).isNull());
    EXPECT_EQ(Abs(Variant(std::int16_t(-5))).type(), VarType::Integer);
    EXPECT_EQ(errorOf([] { Abs(Variant(std::int16_t(-32768))); }), 6);
    EXPECT_EQ(errorOf([] { Sgn(Variant::null()); }), 94);
    // Int of a date drops its time and stays a date.
    Variant d = Int(Variant(DateTime(45327.75)));
    EXPECT_EQ(d.type(), VarType::Date);
    EXPECT_DOUBLE_EQ(d.toDouble(), 45327.0);
}

} // namespace
} // namespace rt::test
