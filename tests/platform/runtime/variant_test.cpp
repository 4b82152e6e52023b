/*
 * Checks the runtime's Variant through the type each value reports and which values count as
 * numeric, then how Empty converts to zero-like results while every conversion of Null raises
 * error 94. It also covers equality and ordering across mixed types, concatenation that lets Null
 * drop out, and conversions that raise 6 on overflow and 13 on non-numeric text. Several
 * expectations assume a comma decimal mark, '.' as thousands mark and day-first dates.
 */
#include "platform/runtime/variant.h"

#include "runtime_fixture.h"

#include <vector>

namespace rt::test {
namespace {

using VariantTest = RuntimeTest;

TEST_F(VariantTest, TypesAndTests)
{
    // Each case pairs a value with the type tag it must report and the result IsNumeric must give
    // for it.
    struct Case
    {
        Variant v;
        VarType type;
        bool numeric;
    };
    // Empty counts as numeric and Null does not, and a date is not numeric though it converts to a
    // day number. Both "12,5" and "12.5" are numeric text, the second because '.' reads as a
    // thousands mark, while "" is not numeric.
    const std::vector<Case> cases = {
        {Variant(), VarType::Empty, true},
        {Variant::null(), VarType::Null, false},
        {true, VarType::Boolean, true},
        {std::uint8_t(1), VarType::Byte, true},
        {std::int16_t(1), VarType::Integer, true},
        {std::int32_t(1), VarType::Long, true},
        {std::int64_t(1), VarType::LongLong, true},
        {1.5f, VarType::Single, true},
        {1.5, VarType::Double, true},
        {Currency::fromInt(1), VarType::Currency, true},
        {at(2024, 1, 1), VarType::Date, false},
        {"12,5", VarType::String, true},
        {"12.5", VarType::String, true}, // thousands mark under the regional default
        {"abc", VarType::String, false},
        {"", VarType::String, false},
    };
    for (const Case &c : cases) {
        // The trace prints the expected type's number, so a failure shows which case it came from.
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(c.v.type(), c.type);
        EXPECT_EQ(IsNumeric(c.v), c.numeric);
    }
    // Empty, the empty string and Null are three separate states: only a default-constructed
    // Variant is Empty, only Variant::null() is Null, and 0 is neither.
    EXPECT_TRUE(IsEmpty(Variant()));
    EXPECT_FALSE(IsEmpty(Variant("")));
    EXPECT_FALSE(IsEmpty(Variant::null()));
    EXPECT_TRUE(IsNull(Variant::null()));
    EXPECT_FALSE(IsNull(Variant("")));
    EXPECT_FALSE(IsNull(Variant(0)));
}

TEST_F(VariantTest, EmptyConvertsToNothingNullRaises94)
{
    // An Empty value converts to the zero of each target: empty text, 0, a zero Currency, False
    // and date serial 0.
    Variant empty;
    EXPECT_EQ(empty.toString(), "");
    EXPECT_EQ(empty.toDouble(), 0.0);
    EXPECT_EQ(empty.toLong(), 0);
    EXPECT_EQ(empty.toCurrency(), Currency());
    EXPECT_FALSE(empty.toBool());
    EXPECT_EQ(empty.toDate().serial(), 0.0);

    // Null never converts to a default: text, numbers, booleans and dates alike raise runtime
    // error 94.
    Variant null = Variant::null();
    EXPECT_EQ(errorOf([&] { null.toString(); }), 94);
    EXPECT_EQ(errorOf([&] { null.toDouble(); }), 94);
    EXPECT_EQ(errorOf([&] { null.toLong(); }), 94);
    EXPECT_EQ(errorOf([&] { null.toInt(); }), 94);
    EXPECT_EQ(errorOf([&] { null.toLongLong(); }), 94);
    EXPECT_EQ(errorOf([&] { null.toCurrency(); }), 94);
    EXPECT_EQ(errorOf([&] { null.toBool(); }), 94);
    EXPECT_EQ(errorOf([&] { null.toDate(); }), 94);
}

TEST_F(VariantTest, EqualityAcrossTypes)
{
    // Each pair is checked in both orders below, so equality must be symmetric.
    struct Case
    {
        Variant a, b;
        bool equal;
    };
    // Null is unequal to everything, itself included. Empty equals whichever zero suits the other
    // side, but not "0" or 0.5. A number against numeric text compares as numbers, so "1.250" is
    // 1250. The Currency 0.3 differs from the double 0.1 + 0.2 because the double is not rounded
    // to Currency's scale.
    const std::vector<Case> cases = {
        {Variant::null(), Variant::null(), false}, // Null is never equal, not even to Null
        {Variant::null(), Variant(), false},
        {Variant::null(), "", false},
        {Variant::null(), 0, false},
        {Variant(), Variant(), true},
        {Variant(), "", true}, // Empty is "" against a text
        {Variant(), 0, true},  // and 0 against a number
        {Variant(), false, true},
        {Variant(), "0", false},
        {Variant(), 0.5, false},
        {"", 0, false},
        {1, 1.0, true},
        {std::int16_t(1), Currency::fromInt(1), true},
        {Currency::parse("0.1"), 0.1, true},
        {Currency::parse("0.3"), 0.1 + 0.2, false}, // doubles stay doubles
        {true, -1, true},
        {true, 1, false},
        {"abc", "abc", true},
        {"abc", "ABC", false}, // binary comparison
        {"abc ", "abc", false},
        {1, "1", true}, // a number against a numeric text: as numbers
        {12.5, "12,5", true},
        {1250, "1.250", true},
        {1, "uno", false},
        {at(2024, 2, 5), "05/02/2024", true},
        {at(2024, 2, 5), 45327, true},
        {at(2024, 2, 5), at(2024, 2, 5, 0, 0, 1), false},
    };
    for (const Case &c : cases) {
        // Null cannot be turned into text (it raises 94), so the trace writes "Null" by hand
        // instead of calling toString.
        SCOPED_TRACE(testing::Message() << (c.a.isNull() ? "Null" : c.a.toString()) << " = "
                                        << (c.b.isNull() ? "Null" : c.b.toString()));
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
    }
}

TEST_F(VariantTest, OrderingAsTheRuntime)
{
    // expected is the sign compare must return for a against b; textCompare selects the comparison
    // that ignores letter case.
    struct Case
    {
        Variant a, b;
        int expected;
        bool textCompare;
    };
    // 9007199254740993 as a double rounds to 9007199254740992, so that pair ties, while two 64-bit
    // integers keep the difference. Empty sorts as zero (below 1, above -1) and below any text,
    // and a number sorts before non-numeric text.
    const std::vector<Case> cases = {
        {1, 2, -1, false},
        {2.5, std::int16_t(2), 1, false},
        {Currency::parse("-0.0001"), 0, -1, false},
        {std::int64_t(9007199254740993), 9007199254740992.0, 0, false},             // the double cannot tell them apart
        {std::int64_t(9007199254740993), std::int64_t(9007199254740992), 1, false}, // exact types can
        {"abc", "abd", -1, false},
        {"B", "a", -1, false}, // binary: capitals first
        {"B", "a", 1, true},   // text comparison ignores case
        {"Ñ", "ñ", 0, true},
        {Variant(), 1, -1, false},
        {Variant(), -1, 1, false},
        {Variant(), "a", -1, false},
        {"a", Variant(), 1, false},
        {10, "9", 1, false},         // numeric text compares as a number
        {"10", "9", -1, false},      // two texts compare as texts
        {1000000, "abc", -1, false}, // a number sorts before a non-numeric text
        {"abc", 1000000, 1, false},
        {at(2024, 2, 5), at(2024, 2, 6), -1, false},
        {at(2024, 2, 5), "06/02/2024", -1, false},
        {at(2024, 2, 5), 45328.0, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.toString() << " vs " << c.b.toString());
        EXPECT_EQ(compare(c.a, c.b, c.textCompare), c.expected);
        // Swapping the operands must negate the result, and a tie must stay 0 both ways.
        EXPECT_EQ(compare(c.b, c.a, c.textCompare), -c.expected);
    }
    // Ordering against Null raises 94 whichever side it is on.
    EXPECT_EQ(errorOf([] { compare(Variant::null(), 1); }), 94);
    EXPECT_EQ(errorOf([] { compare("a", Variant::null()); }), 94);
}

TEST_F(VariantTest, Concatenation)
{
    // Null acts as an empty string next to text, but two Nulls give Null. Numbers, dates and
    // booleans are written as text first: 1 & 2 is "12", 12.5 is "12,5" and True is "True".
    EXPECT_EQ(concat("a", Variant::null()).toString(), "a");
    EXPECT_EQ(concat(Variant(), "b").toString(), "b");
    EXPECT_TRUE(concat(Variant::null(), Variant::null()).isNull());
    EXPECT_EQ(concat("Total: ", 12.5).toString(), "Total: 12,5");
    EXPECT_EQ(concat(1, 2).toString(), "12");
    EXPECT_EQ(concat("", at(2024, 2, 5)).toString(), "05/02/2024");
    EXPECT_EQ(concat(true, "").toString(), "True");
}

TEST_F(VariantTest, ConversionsBetweenTypes)
{
    // "1.234,56" reads with '.' as thousands mark and ',' as decimal. A date's double is its
    // serial day plus the fraction of the day, so noon on 2024-02-05 is 45327.5.
    EXPECT_EQ(Variant("1.234,56").toCurrency(), Currency::parse("1234.56"));
    EXPECT_EQ(Variant(at(2024, 2, 5, 12)).toDouble(), 45327.5);
    EXPECT_EQ(Variant(45327.5).toDate().toIso(), "2024-02-05 12:00:00");
    EXPECT_EQ(Variant("05/02/2024").toDate().toIso(), "2024-02-05");
    // Currency to Integer rounds halves to even: 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(Variant(Currency::parse("2.5")).toInt(), 2);
    EXPECT_EQ(Variant(Currency::parse("3.5")).toInt(), 4);
    EXPECT_EQ(Variant(std::int64_t(3000000000)).toLongLong(), 3000000000);
    // 3e9 exceeds a 32-bit Long and 2^62 exceeds Currency's range, so both raise 6; text that is
    // not a number raises 13.
    EXPECT_EQ(errorOf([] { Variant(std::int64_t(3000000000)).toLong(); }), 6);
    EXPECT_EQ(errorOf([] { Variant(std::int64_t(1) << 62).toCurrency(); }), 6);
    EXPECT_EQ(errorOf([] { Variant("abc").toDouble(); }), 13);
    // Any nonzero date is True, and True converts to -1.
    EXPECT_TRUE(Variant(at(2024, 1, 1)).toBool());
    EXPECT_EQ(Variant(true).toDouble(), -1.0);
}

} // namespace
} // namespace rt::test
