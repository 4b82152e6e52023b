/*
 * Tests the runtime's Decimal type. It covers parsing invariant text with exponents, rounding to
 * at most 28 decimals or to fewer when the digits would not fit, printing with the regional
 * decimal mark, and comparison by value across scales. It also covers how a Variant holding a
 * Decimal converts to other types and compares with other numbers. Expected errors are written as
 * errnum names.
 */
#include "platform/runtime/decimal.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/variant.h"
#include "runtime_fixture.h"

#include <vector>

namespace rt::test {
namespace {

using DecimalTest = RuntimeTest;

TEST_F(DecimalTest, ReadsInvariantTextExactly)
{
    struct Case
    {
        const char *in;
        const char *invariant; // "" when the text is not a number
        int error;
    };
    // A sign, leading zeros, a bare leading or trailing point and an exponent are all accepted.
    // Zero with any exponent, and a tiny exponent, give 0. Only a point marks decimals, so "1,5"
    // is a type mismatch. In the fitting rows, 7922816251426433759354395033.55 would round to one
    // decimal as .6, which passes the largest value, so it rounds to the whole number 34.
    const std::vector<Case> cases = {
        {"1.50", "1.5", 0},
        {"-0", "0", 0},
        {"007", "7", 0},
        {".5", "0.5", 0},
        {"2.", "2", 0},
        {"+3", "3", 0},
        {" 4 ", "4", 0},
        {"-2e3", "-2000", 0},
        {"1.5E-3", "0.0015", 0},
        {"1e+2", "100", 0},
        {"79228162514264337593543950335", "79228162514264337593543950335", 0},
        {"79228162514264337593543950336", "", errnum::Overflow},
        {"-79228162514264337593543950335", "-79228162514264337593543950335", 0},
        {"1e29", "", errnum::Overflow},
        {"1e999999999999", "", errnum::Overflow},
        {"0e999999999999", "0", 0},
        {"1e-999999999999", "0", 0},
        // 28 decimals at most; beyond, halves go to the even neighbour.
        {"0.00000000000000000000000000015", "0.0000000000000000000000000002", 0},
        {"0.00000000000000000000000000025", "0.0000000000000000000000000002", 0},
        {"0.000000000000000000000000000251", "0.0000000000000000000000000003", 0},
        // Fewer decimals when the magnitude would not fit 96 bits.
        {"7922816251426433759354395033.54", "7922816251426433759354395033.5", 0},
        {"7922816251426433759354395033.55", "7922816251426433759354395034", 0},
        {"7.9228162514264337593543950335", "7.9228162514264337593543950335", 0},
        {"7.92281625142643375935439503355", "7.922816251426433759354395034", 0},
        {"", "", errnum::TypeMismatch},
        {"-", "", errnum::TypeMismatch},
        {".", "", errnum::TypeMismatch},
        {"1-2", "", errnum::TypeMismatch},
        {"1.2.3", "", errnum::TypeMismatch},
        {"1e", "", errnum::TypeMismatch},
        {"e5", "", errnum::TypeMismatch},
        {"1,5", "", errnum::TypeMismatch},
        {"+-1", "", errnum::TypeMismatch},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        // Error rows check only the error number raised. Valid rows compare the invariant text,
        // which drops trailing zeros and the sign of zero.
        if (c.error != 0) {
            EXPECT_EQ(errorOf([&] { Decimal::parse(c.in); }), c.error);
            continue;
        }
        EXPECT_EQ(Decimal::parse(c.in).toInvariantString(), c.invariant);
    }
}

TEST_F(DecimalTest, WritesTheRegionalMarkWithoutGroupingOrTrailingZeros)
{
    // Default settings write a comma and never group thousands, even in the millions.
    EXPECT_EQ(Decimal::parse("1.50").toString(), "1,5");
    EXPECT_EQ(Decimal::parse("-1234567.25").toString(), "-1234567,25");
    EXPECT_EQ(Variant(Decimal::parse("2.5")).toString(), "2,5");
    RegionalScope us(RegionalSettings::englishUnitedStates());
    EXPECT_EQ(Decimal::parse("1.50").toString(), "1.5");
}

TEST_F(DecimalTest, ComparesByValueWhateverTheScale)
{
    // Scale does not matter: 1 equals 1.000, and -0 equals the default Decimal.
    EXPECT_EQ(Decimal::parse("1"), Decimal::parse("1.000"));
    EXPECT_LT(Decimal::parse("-2"), Decimal::parse("-1.5"));
    EXPECT_LT(Decimal::parse("0.0000000000000000000000000001"), Decimal::parse("0.0000000000000000000000000002"));
    EXPECT_GT(Decimal::parse("79228162514264337593543950335"), Decimal::parse("7922816251426433759354395033.5"));
    EXPECT_EQ(Decimal::parse("-0"), Decimal());
}

TEST_F(DecimalTest, VariantHoldsItAndConverts)
{
    Variant v(Decimal::parse("2.5"));
    EXPECT_EQ(v.type(), VarType::Decimal);
    EXPECT_TRUE(v.isNumericType());
    EXPECT_EQ(CLng(v), 2); // half to even
    EXPECT_EQ(CLng(Variant(Decimal::parse("3.5"))), 4);
    // 1.23455 is exact as a Decimal, so raw 12345.5 is a true half and goes to the even 12346.
    EXPECT_EQ(CCur(Variant(Decimal::parse("1.23455"))).raw(), 12346);
    EXPECT_DOUBLE_EQ(CDbl(v), 2.5);
    // 1e20 is beyond Currency's range.
    EXPECT_EQ(errorOf([] { CCur(Variant(Decimal::parse("1e20"))); }), errnum::Overflow);
    // Exact against other exact numbers, even beyond Currency's four decimals.
    EXPECT_TRUE(Variant(Decimal::parse("1.00001")) != Variant(1));
    EXPECT_TRUE(Variant(Decimal::parse("1.0")) == Variant(1));
    // The comparison is exact, so 0.00001 is greater than Currency zero even though four decimals
    // cannot hold it.
    EXPECT_EQ(compare(Variant(Decimal::parse("0.00001")), Variant(Currency::fromRaw(0)), false), 1);
    // CDec reads text with the regional comma, and turns the double 0.1 into exactly 0.1.
    EXPECT_EQ(CDec(Variant("12,5")), Decimal::parse("12.5"));
    EXPECT_EQ(CDec(Variant(0.1)), Decimal::parse("0.1"));
    EXPECT_EQ(errorOf([] { CDec(Variant("x")); }), errnum::TypeMismatch);
}

} // namespace
} // namespace rt::test
