/*
 * Checks the runtime's fixed-point Currency, whose raw() value is the amount times 10000, so four
 * decimals are held exactly. It covers parsing and printing, conversion from doubles, arithmetic,
 * rounding to fewer decimals, ordering, and the error numbers raised by bad text, overflow and
 * division by zero. Wherever a result has more than four decimals, a value exactly halfway between
 * two raw units goes to the even one. Each table-driven test wraps its cases in SCOPED_TRACE so
 * that a failure names the input.
 */
#include "platform/runtime/currency.h"

#include "runtime_fixture.h"

#include <limits>
#include <vector>

namespace rt::test {
namespace {

// Shorthand that lets the tables be written as text; a parse error leaves cur, so errorOf can
// catch it around a call.
Currency cur(const char *text)
{
    return Currency::parse(text);
}

TEST(Currency, TenTimesOneTenthIsExactlyOne)
{
    Currency sum;
    for (int i = 0; i < 10; ++i)
        sum += cur("0.1");
    EXPECT_EQ(sum, Currency::fromInt(1));
    // 0.1 is stored exactly as raw 1000, so ten of them sum to exactly 10000.
    EXPECT_EQ(sum.raw(), 10000);

    // The same through doubles drifts, which is why money never uses them.
    double d = 0;
    for (int i = 0; i < 10; ++i)
        d += 0.1;
    EXPECT_NE(d, 1.0);
    Currency fromDoubles;
    // fromDouble rounds 0.1 to raw 1000 at once, so the binary error of the double never
    // accumulates.
    for (int i = 0; i < 10; ++i)
        fromDoubles += Currency::fromDouble(0.1);
    EXPECT_EQ(fromDoubles, Currency::fromInt(1));
}

TEST(Currency, ParseAndPrint)
{
    struct Case
    {
        const char *in;
        std::int64_t raw;
        const char *out;
    };
    // The out column shows that toString drops trailing zeros and a leading plus and adds a
    // leading zero. The last two rows are the int64 limits: the widest range of amounts.
    const std::vector<Case> cases = {
        {"0", 0, "0"},
        {"12.5", 125000, "12.5"},
        {"-12.5", -125000, "-12.5"},
        {"+3", 30000, "3"},
        {"  7.25  ", 72500, "7.25"},
        {".5", 5000, "0.5"},
        {"1234.0001", 12340001, "1234.0001"},
        {"0.00005", 0, "0"},       // half, even neighbour 0
        {"0.00015", 2, "0.0002"},  // half, even neighbour 2
        {"0.000051", 1, "0.0001"}, // beyond half
        {"2.00025", 20002, "2.0002"},
        {"-2.00035", -20004, "-2.0004"},
        {"922337203685477.5807", std::numeric_limits<std::int64_t>::max(), "922337203685477.5807"},
        {"-922337203685477.5808", std::numeric_limits<std::int64_t>::min(), "-922337203685477.5808"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        Currency v = cur(c.in);
        EXPECT_EQ(v.raw(), c.raw);
        EXPECT_EQ(v.toString(), c.out);
    }
}

TEST(Currency, BadTextAndOverflow)
{
    struct Case
    {
        const char *in;
        int error;
    };
    // The first group is text that is no number (error 13): an exponent, a comma mark or an inner
    // space. The last two are out of range (error 6): one raw unit past the maximum, and far past
    // it.
    const std::vector<Case> cases = {
        {"", 13},
        {"abc", 13},
        {"1,5", 13},
        {"1.2.3", 13},
        {"-", 13},
        {"1e3", 13},
        {"12 3", 13},
        {"922337203685477.5808", 6},
        {"99999999999999999999999", 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(errorOf([&] { cur(c.in); }), c.error);
    }
}

TEST(Currency, FromDoubleRoundsHalfToEven)
{
    struct Case
    {
        double in;
        std::int64_t raw;
    };
    // 1.23456 is raw 12345.6 and rounds up. 0.00005 is half a raw unit and goes to 0 on either
    // sign.
    const std::vector<Case> cases = {
        {0.1, 1000},  {1.23456, 12346}, {1.23455, 12346}, // 1.23455 is a hair above in binary
        {0.00005, 0}, {-0.00005, 0},    {2.5, 25000},     {-1234.5678, -12345678},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Currency::fromDouble(c.in).raw(), c.raw);
    }
    // 1e15 lies past the largest amount, about 9.22e14, and so does its negative. NaN raises the
    // same error.
    EXPECT_EQ(errorOf([] { Currency::fromDouble(1e15); }), 6);
    EXPECT_EQ(errorOf([] { Currency::fromDouble(-1e15); }), 6);
    EXPECT_EQ(errorOf([] { Currency::fromDouble(std::numeric_limits<double>::quiet_NaN()); }), 6);
}

TEST(Currency, Arithmetic)
{
    struct Case
    {
        const char *a;
        char op;
        const char *b;
        const char *expected;
    };
    // Each result is rounded back to four decimals. For example 20/3 is 6.66666… and becomes
    // 6.6667, while 0.00025 lies exactly between raw 2 and raw 3 and goes to 2.
    const std::vector<Case> cases = {
        {"100.10", '+', "0.05", "100.15"},
        {"0.01", '-', "0.02", "-0.01"},
        {"19.99", '*', "3", "59.97"},
        {"1.0001", '*', "1.0001", "1.0002"}, // 1.00020001 -> 4 decimals
        {"0.0005", '*', "0.5", "0.0002"},    // 0.00025, half to even
        {"0.0015", '*', "0.5", "0.0008"},    // 0.00075, half to even
        {"-0.0015", '*', "0.5", "-0.0008"},
        {"10", '/', "3", "3.3333"},
        {"20", '/', "3", "6.6667"},
        {"-20", '/', "3", "-6.6667"},
        {"1", '/', "-8", "-0.125"},
        {"0.0001", '/', "2", "0"},      // 0.00005, half to even
        {"0.0003", '/', "2", "0.0002"}, // 0.00015, half to even
        {"1000000000", '*', "1000", "1000000000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + c.op + c.b);
        Currency a = cur(c.a), b = cur(c.b);
        // Any op other than '+', '-' or '*' is taken as division.
        Currency r = c.op == '+' ? a + b : c.op == '-' ? a - b : c.op == '*' ? a * b : a / b;
        EXPECT_EQ(r, cur(c.expected));
    }
}

TEST(Currency, ArithmeticErrors)
{
    Currency max = Currency::fromRaw(std::numeric_limits<std::int64_t>::max());
    Currency min = Currency::fromRaw(std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(errorOf([&] { (void)(max + cur("0.0001")); }), 6);
    EXPECT_EQ(errorOf([&] { (void)(min - cur("0.0001")); }), 6);
    // The int64 minimum has no positive counterpart, so negating it overflows.
    EXPECT_EQ(errorOf([&] { (void)(-min); }), 6);
    EXPECT_EQ(errorOf([&] { (void)(max * cur("2")); }), 6);
    // A default Currency is zero, as the sums above show, so this divides by zero.
    EXPECT_EQ(errorOf([&] { (void)(cur("1") / Currency()); }), 11);
    // Products whose intermediate exceeds 64 bits still come out right.
    EXPECT_EQ(max * cur("1"), max);
    EXPECT_EQ((max / cur("2")).raw(), 4611686018427387904); // 4611686018427387903.5 -> even
}

TEST(Currency, RoundToDecimals)
{
    struct Case
    {
        const char *in;
        int decimals;
        const char *expected;
    };
    // round(n) keeps n decimals, with halves going to the even digit: 0.125 to 2 decimals gives
    // 0.12, but 0.135 gives 0.14. Asking for more decimals than the four held leaves the value as
    // it is.
    const std::vector<Case> cases = {
        {"0.125", 2, "0.12"},   {"0.135", 2, "0.14"},    {"-0.125", 2, "-0.12"},  {"2.5", 0, "2"},
        {"3.5", 0, "4"},        {"-2.5", 0, "-2"},       {"1.2345", 3, "1.234"},  {"1.2355", 3, "1.236"},
        {"1.2346", 3, "1.235"}, {"7.1234", 4, "7.1234"}, {"7.1234", 9, "7.1234"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.in) + " to " + std::to_string(c.decimals));
        EXPECT_EQ(cur(c.in).round(c.decimals), cur(c.expected));
    }
    // A negative count of decimals is error 5.
    EXPECT_EQ(errorOf([] { cur("1").round(-1); }), 5);
}

TEST(Currency, Ordering)
{
    EXPECT_LT(cur("-0.0001"), Currency());
    EXPECT_LT(cur("1.9999"), cur("2"));
    // Equality is by value, so a trailing zero in the text makes no difference.
    EXPECT_EQ(cur("2.50"), cur("2.5"));
    EXPECT_DOUBLE_EQ(cur("-12.3456").toDouble(), -12.3456);
}

} // namespace
} // namespace rt::test
