/*
 * Tests the runtime's conversion functions under the RuntimeTest fixture, mostly as tables of
 * inputs and expected results. Each table is checked in a loop, with SCOPED_TRACE naming the
 * failing case. Val and Str always use "." as the decimal mark. CInt, CDbl, CCur, CStr and
 * IsNumeric follow the regional settings, where "," is the decimal mark and "." the thousands
 * mark. errorOf returns the runtime error number a call raises: 6 for overflow, 13 for type
 * mismatch and 94 for Null, as the case groups below show.
 */
#include "platform/runtime/conversions.h"

#include "runtime_fixture.h"

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace rt::test {
namespace {

using ConversionsTest = RuntimeTest;

TEST_F(ConversionsTest, ValReadsOnlyThePointAndStopsAtTheFirstNonNumber)
{
    struct Case
    {
        const char *text;
        double expected;
    };
    // Worked example: "1 2 3" skips its blanks and reads as 123. "&HFFFF" has four hex digits, so
    // it is an Integer and reads as -1, whereas "&H10000" has five and reads as 65536.
    const std::vector<Case> cases = {
        {"12,5", 12}, // the comma ends the number, whatever the region
        {" 1.5e2x", 150},
        {"12.5", 12.5},
        {"", 0},
        {"abc", 0},
        {"  -3.25abc", -3.25},
        {"+7", 7},
        {"1 2 3", 123}, // blanks anywhere are skipped
        {"\t1\n0", 10},
        {".5", 0.5},
        {"-.5", -0.5},
        {"5.", 5},
        {"1.2.3", 1.2},
        {"1e", 1}, // an exponent needs a digit
        {"1e+", 1},
        {"2E-2", 0.02},
        {"2d3", 2000}, // D is an exponent too
        {"1,234.5", 1},
        {"--5", 0},
        {"$5", 0},
        {"&HFF", 255},
        {"&hff", 255},
        {"&HFFFF", -1}, // four hex digits are an Integer
        {"&H8000", -32768},
        {"&H10000", 65536},
        {"&HFFFFFFFF", -1}, // eight are a Long
        {"&O17", 15},
        {"&H", 0},
        {"&HFG", 15}, // stops at the first non-digit
        {"0001234", 1234},
        {"Atención 3", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(Val(c.text), c.expected);
    }
    // A numeric Variant is first turned into text by Str, so it carries a "." and reads back
    // exactly.
    EXPECT_DOUBLE_EQ(Val(Variant(12.5)), 12.5); // a number reads through Str: "." whatever the region
    EXPECT_DOUBLE_EQ(Val(Variant(std::int32_t(-7))), -7);
    EXPECT_EQ(errorOf([] { Val(Variant::null()); }), 94);
    // "1e999" exceeds the range of a double and raises overflow rather than returning infinity.
    EXPECT_EQ(errorOf([] { Val("1e999"); }), 6);
}

TEST_F(ConversionsTest, WholeNumbersRoundHalvesToEven)
{
    struct Case
    {
        double in;
        int expected;
    };
    // Halves go to the even neighbour: 2.5 becomes 2, 3.5 becomes 4 and -32768.5 becomes -32768,
    // which keeps it inside Integer range.
    const std::vector<Case> cases = {
        {2.5, 2},    {3.5, 4},    {-2.5, -2}, {-3.5, -4},       {0.5, 0},           {1.5, 2},
        {2.4999, 2}, {2.5001, 3}, {-0.5, 0},  {32767.4, 32767}, {-32768.5, -32768},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(CInt(c.in), c.expected);
        // Every case fits an Integer, so CInt and CLng must give the same result.
        EXPECT_EQ(CLng(c.in), c.expected);
    }
    EXPECT_EQ(CLng(2147483647.4), 2147483647);
    // Currency halves round to even as well: 2.5 becomes 2 and -3.5 becomes -4.
    EXPECT_EQ(CLng(Currency::parse("2.5")), 2);
    EXPECT_EQ(CLng(Currency::parse("-3.5")), -4);
    // The text is read with the regional comma as 2.5, then rounded to even, giving 2.
    EXPECT_EQ(CInt("2,5"), 2); // regional decimal mark in texts
    EXPECT_EQ(CInt("3,5"), 4);
    EXPECT_EQ(CInt(true), -1);
    EXPECT_EQ(CInt(Variant()), 0);
    // Hex text keeps its Integer width even through CLng, so four digits give -1 rather than
    // 65535.
    EXPECT_EQ(CLng("&HFFFF"), -1);
    EXPECT_EQ(CByte(255.4), 255);
}

TEST_F(ConversionsTest, OverflowTypeMismatchAndNull)
{
    struct Case
    {
        const char *what;
        std::function<void()> call;
        int error;
    };
    // The boundary cases overflow because of half-even rounding: 32767.5 rounds to 32768 and
    // 2147483647.5 rounds to 2147483648, both just past their type's range.
    const std::vector<Case> cases = {
        {"CInt(32767.5)", [] { CInt(32767.5); }, 6},
        {"CInt(-32768.6)", [] { CInt(-32768.6); }, 6},
        {"CInt(40000 long)", [] { CInt(std::int32_t(40000)); }, 6},
        {"CInt(\"40000\")", [] { CInt("40000"); }, 6},
        {"CLng(2147483647.5)", [] { CLng(2147483647.5); }, 6},
        {"CLng(-2147483649)", [] { CLng(-2147483649.0); }, 6},
        {"CLng(\"99999999999\")", [] { CLng("99999999999"); }, 6},
        {"CLng(\"99999999999999999999999\")", [] { CLng("99999999999999999999999"); }, 6},
        {"CByte(-1)", [] { CByte(-1.0); }, 6},
        {"CByte(256)", [] { CByte(256.0); }, 6},
        {"CCur(1e16)", [] { CCur(1e16); }, 6},
        {"CSng(1e300)", [] { CSng(1e300); }, 6},
        {"CDate(1e10)", [] { CDate(1e10); }, 6},
        {"CInt(NaN)", [] { CInt(std::numeric_limits<double>::quiet_NaN()); }, 6},
        {"CDbl(\"1e999\")", [] { CDbl("1e999"); }, 6},
        {"CInt(\"abc\")", [] { CInt("abc"); }, 13},
        {"CLng(\"\")", [] { CLng(""); }, 13},
        {"CDbl(\"12,5x\")", [] { CDbl("12,5x"); }, 13},
        {"CDbl(\"1,2,3\")", [] { CDbl("1,2,3"); }, 13},
        {"CCur(\"abc\")", [] { CCur("abc"); }, 13},
        {"CBool(\"quizás\")", [] { CBool("quizás"); }, 13},
        {"CDate(\"abc\")", [] { CDate("abc"); }, 13},
        {"CDbl(\"05/02/2024\")", [] { CDbl("05/02/2024"); }, 13},
        {"CInt(Null)", [] { CInt(Variant::null()); }, 94},
        {"CLng(Null)", [] { CLng(Variant::null()); }, 94},
        {"CDbl(Null)", [] { CDbl(Variant::null()); }, 94},
        {"CCur(Null)", [] { CCur(Variant::null()); }, 94},
        {"CStr(Null)", [] { CStr(Variant::null()); }, 94},
        {"CBool(Null)", [] { CBool(Variant::null()); }, 94},
        {"CDate(Null)", [] { CDate(Variant::null()); }, 94},
        {"Str(Null)", [] { Str(Variant::null()); }, 94},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOf(c.call), c.error);
    }
}

TEST_F(ConversionsTest, TextsReadUnderTheRegionalSettings)
{
    struct Case
    {
        const char *text;
        double expected;
    };
    // Worked example: "12.5" treats "." as a thousands mark and reads as 125. "(3,25)" and "3,25-"
    // are accounting and trailing-sign forms of -3.25.
    const std::vector<Case> cases = {
        {"12,5", 12.5},
        {"1.234,5", 1234.5},
        {"1.234", 1234}, // "." is the thousands mark in Spanish
                         // (Argentina)
        {"12.5", 125},
        {" -3,25 ", -3.25},
        {"3,25-", -3.25},  // trailing sign
        {"(3,25)", -3.25}, // accounting negative
        {"$ 1.000,50", 1000.5},
        {"1,5E3", 1500},
        {"1,5e-1", 0.15},
        {"&H10", 16},
        {",5", 0.5},
        {"+0", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(CDbl(c.text), c.expected);
        EXPECT_TRUE(IsNumeric(c.text));
    }
    // ".5" is rejected because "." is the thousands mark here, while ",5" above is accepted. "1 2"
    // is rejected even though Val would skip the blank.
    const std::vector<const char *> notNumbers = {"",    " ",  "abc", ".",   ",",  "1,2,3",
                                                  "--1", "1e", "(1",  "1-2", ".5", "1 2"};
    for (const char *text : notNumbers) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(IsNumeric(text));
    }
    // The United States settings apply until the scope ends with the test, making "." the decimal
    // mark.
    RegionalScope us(RegionalSettings::englishUnitedStates());
    EXPECT_DOUBLE_EQ(CDbl("12.5"), 12.5);
    EXPECT_DOUBLE_EQ(CDbl("1,234.5"), 1234.5);
    EXPECT_EQ(errorOf([] { CDbl("12.5.1"); }), 13);
}

TEST_F(ConversionsTest, CurrencyFromTextIsExact)
{
    EXPECT_EQ(CCur("0,1"), Currency::parse("0.1"));
    EXPECT_EQ(CCur("1.234.567,8901"), Currency::parse("1234567.8901"));
    EXPECT_EQ(CCur("922.337.203.685.477,5807").raw(), std::numeric_limits<std::int64_t>::max());
    // 0,00005 lies halfway below the fourth decimal place and rounds to the even 0. The long text
    // above reaches exactly the largest raw value a Currency holds.
    EXPECT_EQ(CCur("0,00005"), Currency());           // half to even
    EXPECT_EQ(CCur("1,5E2"), Currency::fromInt(150)); // exponent through double
    EXPECT_EQ(CCur(0.1f), Currency::parse("0.1"));    // a Single's digits, not its binary noise
    EXPECT_EQ(CCur(true), Currency::fromInt(-1));
}

TEST_F(ConversionsTest, NumbersToText)
{
    struct Case
    {
        Variant v;
        const char *cstr;
        const char *str;
    };
    // CStr uses the regional comma and no leading space. Str uses ".", puts a space before
    // non-negative numbers and drops a leading zero, so 0.1 becomes " .1". Doubles keep 15
    // significant digits and switch to exponent form at 1e15 and below 0.0001.
    const std::vector<Case> cases = {
        {12.5, "12,5", " 12.5"},
        {-12.5, "-12,5", "-12.5"},
        {0.0, "0", " 0"},
        {0.1, "0,1", " .1"},
        {1.0 / 3, "0,333333333333333", " .333333333333333"},
        {10.0 / 3, "3,33333333333333", " 3.33333333333333"}, // its second character is the decimal mark
        {1e15, "1E+15", " 1E+15"},
        {123456789012345.0, "123456789012345", " 123456789012345"},
        {0.0001, "0,0001", " .0001"},
        {0.00001, "1E-05", " 1E-05"},
        {-1.5e-7, "-1,5E-07", "-1.5E-07"},
        {1.7976931348623157e308, "1,79769313486232E+308", " 1.79769313486232E+308"},
        {std::int32_t(42), "42", " 42"},
        {std::int16_t(-7), "-7", "-7"},
        {std::int64_t(9007199254740993), "9007199254740993", " 9007199254740993"},
        {3.14159274f, "3,141593", " 3.141593"},
        {Currency::parse("1234.5"), "1234,5", " 1234.5"},
        {Currency::parse("-0.0001"), "-0,0001", "-.0001"},
        {true, "True", "-1"},
        {false, "False", " 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cstr);
        EXPECT_EQ(CStr(c.v), c.cstr);
        EXPECT_EQ(Str(c.v), c.str);
    }
    EXPECT_EQ(CStr(Variant()), "");
    EXPECT_EQ(CStr("texto"), "texto");
}

TEST_F(ConversionsTest, Booleans)
{
    struct Case
    {
        Variant v;
        bool expected;
    };
    // Text is matched without regard to case or surrounding blanks. Numeric text follows the
    // regional mark, so "0,5" is non-zero and true, and Empty is false.
    const std::vector<Case> cases = {
        {"True", true}, {"true", true}, {" FALSE ", false}, {"0", false},       {"-1", true},
        {"0,5", true},  {1.0, true},    {0.0, false},       {Variant(), false}, {Currency::parse("0.0001"), true},
    };
    for (const Case &c : cases) {
        // CStr(True) gives "True", so boolean cases trace by name.
        SCOPED_TRACE(CStr(c.v));
        EXPECT_EQ(CBool(c.v), c.expected);
    }
}

TEST_F(ConversionsTest, HexAndOct)
{
    // Fractions are rounded half-to-even before conversion, so 0.5 gives "0" and 1.5 gives "2".
    // Negative integers are shown at their own width: an Int16 -1 prints as four digits and an
    // Int32 -1 as eight.
    EXPECT_EQ(Hex(255.0), "FF");
    EXPECT_EQ(Hex(std::int16_t(-1)), "FFFF");
    EXPECT_EQ(Hex(std::int32_t(-1)), "FFFFFFFF");
    EXPECT_EQ(Oct(8.0), "10");
    EXPECT_EQ(Hex(0.5), "0");
    EXPECT_EQ(Hex(1.5), "2");
}

} // namespace
} // namespace rt::test
