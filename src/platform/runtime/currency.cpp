// Currency arithmetic on the raw count of ten-thousandths. Products and
// quotients go through 128-bit intermediates so that no amount the type can
// hold loses a digit on the way; every rounding is half to even, as the
// runtime's own currency arithmetic.
#include "platform/runtime/currency.h"

#include "platform/errors/error.h"

#include <cmath>
#include <limits>

namespace rt {

namespace {

using Wide = __int128;

// Bounds of the raw count; checked() narrows every 128-bit result to them and raises Overflow
// outside them.
constexpr std::int64_t MaxRaw = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t MinRaw = std::numeric_limits<std::int64_t>::min();

std::int64_t checked(Wide v)
{
    if (v > MaxRaw || v < MinRaw)
        throw Error::runtime(errnum::Overflow);
    return static_cast<std::int64_t>(v);
}

// numerator / denominator rounded half to even (denominator > 0).
Wide divideHalfEven(Wide numerator, Wide denominator)
{
    // C++ division truncates toward zero, so r takes the numerator's sign; twice |r| is compared
    // with the denominator. For 25/10, q = 2 and r = 5, a tie with q even, so the result stays 2.
    // For 35/10 it becomes 4, and for -35/10 it becomes -4.
    Wide q = numerator / denominator;
    Wide r = numerator % denominator;
    if (r == 0)
        return q;
    Wide twice = (r < 0 ? -r : r) * 2;
    bool away = twice > denominator || (twice == denominator && (q % 2 != 0));
    if (away)
        q += (numerator < 0) ? -1 : 1;
    return q;
}

} // namespace

Currency Currency::fromDouble(double value)
{
    if (std::isnan(value))
        throw Error::runtime(errnum::Overflow);
    // nearbyint rounds in the default mode, to nearest with halves to even.
    double scaled = std::nearbyint(value * static_cast<double>(Scale));
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!(scaled < 9223372036854775808.0) || scaled < -9223372036854775808.0)
        throw Error::runtime(errnum::Overflow);
    return Currency(static_cast<std::int64_t>(scaled));
}

Currency Currency::parse(const std::string &text)
{
    // Blanks and tabs are trimmed at both ends; thousands separators are not accepted and raise
    // TypeMismatch at the end.
    std::size_t i = 0, n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    while (n > i && (text[n - 1] == ' ' || text[n - 1] == '\t'))
        --n;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    Wide units = 0;
    bool anyDigit = false;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        units = units * 10 + (text[i] - '0');
        // The check runs on each digit, so `units` stays at most MaxRaw and units * Scale cannot
        // overflow the 128-bit value; checked() rejects the scaled total later.
        if (units > Wide(MaxRaw))
            throw Error::runtime(errnum::Overflow);
        anyDigit = true;
        ++i;
    }
    Wide fraction = 0; // ten-thousandths
    int fractionDigits = 0;
    // Keeping the fifth decimal and whether any later decimal is non-zero is enough to round half
    // to even. "0.00005" stays 0 (a tie, and raw is even), "0.00015" becomes 0.0002 (raw 1 is
    // odd), and "0.000051" becomes 0.0001.
    int firstDropped = -1;
    bool restNonZero = false;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            int d = text[i] - '0';
            if (fractionDigits < 4)
                fraction = fraction * 10 + d;
            else if (fractionDigits == 4)
                firstDropped = d;
            else if (d != 0)
                restNonZero = true;
            ++fractionDigits;
            anyDigit = true;
            ++i;
        }
    }
    // A lone "." or "-" has no digit and is rejected. ".5" and "5." are both accepted, because a
    // digit on either side of the mark counts.
    if (!anyDigit || i != n)
        throw Error::runtime(errnum::TypeMismatch);
    // The fraction is padded out to four digits: ".5" gives 5, then 5000.
    for (int k = fractionDigits; k < 4; ++k)
        fraction *= 10;
    Wide raw = units * Scale + fraction;
    // Digits beyond the fourth decimal: halves go to the even neighbour.
    if (firstDropped > 5 || (firstDropped == 5 && (restNonZero || raw % 2 != 0)))
        ++raw;
    return Currency(checked(negative ? -raw : raw));
}

std::string Currency::toString() const
{
    // Working in 128 bits lets the smallest amount be negated without overflow.
    Wide v = value_;
    bool negative = v < 0;
    if (negative)
        v = -v;
    std::string text = std::to_string(static_cast<unsigned long long>(v / Scale));
    auto fraction = static_cast<int>(v % Scale);
    if (fraction != 0) {
        // Adding Scale and then dropping the leading "1" keeps the leading zeros: a fraction of 1
        // becomes "10001", then "0001". Trailing zeros are then removed, so 5000 prints as ".5".
        std::string digits = std::to_string(fraction + Scale).substr(1);
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        text += '.' + digits;
    }
    return negative ? '-' + text : text;
}

Currency Currency::operator+(Currency o) const
{
    return Currency(checked(Wide(value_) + o.value_));
}

Currency Currency::operator-(Currency o) const
{
    return Currency(checked(Wide(value_) - o.value_));
}

Currency Currency::operator-() const
{
    return Currency(checked(-Wide(value_)));
}

Currency Currency::operator*(Currency o) const
{
    // The product of two raws has eight decimals; dividing by Scale brings it back to four, half
    // to even. For example, 1.5 × 0.0001 is 15000 × 1 / 10000 = 1.5, which becomes 2, that is
    // 0.0002.
    return Currency(checked(divideHalfEven(Wide(value_) * o.value_, Scale)));
}

Currency Currency::operator/(Currency o) const
{
    if (o.value_ == 0)
        throw Error::runtime(errnum::DivisionByZero);
    // The numerator is scaled first, so the quotient comes out in ten-thousandths. The sign is
    // moved to the numerator because divideHalfEven needs a positive denominator.
    Wide numerator = Wide(value_) * Scale;
    Wide denominator = o.value_;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return Currency(checked(divideHalfEven(numerator, denominator)));
}

Currency Currency::round(int decimals) const
{
    if (decimals < 0)
        throw Error::runtime(errnum::InvalidProcedureCall);
    if (decimals >= 4)
        return *this;
    // The step is 10^(4 - decimals). With round(2), 1.2350 (raw 12350) divided by 100 is a tie at
    // 123, which is odd, so it becomes 124 and the result is 1.24. With 1.2250 the tie is at 122,
    // which is even, so the result is 1.22.
    Wide step = 1;
    for (int k = decimals; k < 4; ++k)
        step *= 10;
    return Currency(checked(divideHalfEven(value_, step) * step));
}

} // namespace rt
