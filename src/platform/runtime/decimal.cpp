// The scaled decimal: reading keeps every digit that fits in 96 bits and
// rounds the rest once, half to even, from the digits as written (never
// digit by digit, which would round twice).
#include "platform/runtime/decimal.h"

#include "platform/errors/error.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/regional.h"

#include <limits>

namespace rt {

namespace {

using Magnitude = Decimal::Magnitude;

[[noreturn]] void fail(std::int32_t number)
{
    throw Error::runtime(number);
}

Magnitude pow10(int n)
{
    Magnitude p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// value / divisor rounded half to even.
Magnitude divideHalfEven(Magnitude value, Magnitude divisor)
{
    Magnitude q = value / divisor;
    Magnitude r = value % divisor;
    Magnitude twice = r * 2;
    // A remainder of exactly half rounds to the even quotient: 25/10 gives 2, 35/10 gives 4.
    if (twice > divisor || (twice == divisor && (q & 1) != 0))
        ++q;
    return q;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The digits of `digits` (no leading zeros) with the last `drop` of them
// removed and rounded half to even; "" stands for zero.
std::string roundDropped(const std::string &digits, std::size_t drop)
{
    if (drop == 0)
        return digits;
    if (drop > digits.size())
        return {};
    std::string kept = digits.substr(0, digits.size() - drop);
    char first = digits[digits.size() - drop];
    // Any nonzero digit after the first dropped one breaks a tie upwards.
    bool restNonZero = digits.find_first_not_of('0', digits.size() - drop + 1) != std::string::npos;
    // With nothing kept the last digit counts as an even zero, so "5" dropped entirely rounds to
    // "" and "6" to "1".
    bool lastOdd = !kept.empty() && ((kept.back() - '0') % 2 != 0);
    // "1250" dropping 2 keeps "12" (a tie, 2 is even); "1350" gives "14"; "995" dropping 1 carries
    // to "100".
    bool up = first > '5' || (first == '5' && (restNonZero || lastOdd));
    if (!up)
        return kept;
    std::size_t i = kept.size();
    // The carry turns trailing nines into zeros; all nines gain a leading 1, so the kept digits
    // can grow one longer.
    while (i > 0 && kept[i - 1] == '9')
        kept[--i] = '0';
    if (i == 0)
        kept.insert(kept.begin(), '1');
    else
        ++kept[i - 1];
    return kept;
}

// The magnitude of a digit string when it fits in 96 bits.
bool magnitudeOf(const std::string &digits, Magnitude &out)
{
    // 29 digits is the most any 96-bit value has, so longer strings are refused before
    // accumulating.
    if (digits.size() > 29)
        return false;
    Magnitude m = 0;
    for (char c : digits)
        m = m * 10 + Magnitude(c - '0');
    if (m > Decimal::MaxMagnitude)
        return false;
    out = m;
    return true;
}

std::string magnitudeDigits(Magnitude m)
{
    if (m == 0)
        return "0";
    std::string out;
    while (m != 0) {
        out.insert(out.begin(), char('0' + int(m % 10)));
        m /= 10;
    }
    return out;
}

} // namespace

Decimal Decimal::fromParts(bool negative, Magnitude magnitude, int scale)
{
    if (scale < 0 || scale > MaxScale)
        fail(errnum::InvalidProcedureCall);
    if (magnitude > MaxMagnitude)
        fail(errnum::Overflow);
    Decimal d;
    // Zero is never negative, so "-0" prints as zero and comparison can decide on the sign first.
    d.negative_ = negative && magnitude != 0;
    d.magnitude_ = magnitude;
    d.scale_ = scale;
    return d;
}

Decimal Decimal::fromInt(std::int64_t value)
{
    // Negating value + 1 avoids overflow at the minimum: -9223372036854775808 gives
    // 9223372036854775807, then 1 is added back.
    Magnitude m = value < 0 ? Magnitude(-(value + 1)) + 1 : Magnitude(value);
    return fromParts(value < 0, m, 0);
}

Decimal Decimal::fromCurrency(Currency value)
{
    std::int64_t raw = value.raw();
    Magnitude m = raw < 0 ? Magnitude(-(raw + 1)) + 1 : Magnitude(raw);
    // Raw counts ten-thousandths: raw 12345 becomes 1.2345.
    return fromParts(raw < 0, m, 4);
}

Decimal Decimal::parse(std::string_view text)
{
    std::size_t i = 0, n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    while (n > i && isBlank(text[n - 1]))
        --n;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    std::string digits; // significant digits, leading zeros dropped
    bool anyDigit = false;
    long long fractionDigits = 0;
    for (; i < n && isDigit(text[i]); ++i) {
        anyDigit = true;
        if (!digits.empty() || text[i] != '0')
            digits += text[i];
    }
    if (i < n && text[i] == '.') {
        for (++i; i < n && isDigit(text[i]); ++i) {
            anyDigit = true;
            // Every fraction digit raises the scale, zeros included: "0.050" keeps digits "50"
            // with three fraction digits, so scale 3.
            ++fractionDigits;
            if (!digits.empty() || text[i] != '0')
                digits += text[i];
        }
    }
    // Text with no digit at all ("", "-", ".") is a type mismatch.
    if (!anyDigit)
        fail(errnum::TypeMismatch);
    long long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '-' || text[i] == '+'))
            negativeExponent = text[i++] == '-';
        bool expDigits = false;
        // Saturates: beyond a million the outcome (overflow or zero) is settled.
        for (; i < n && isDigit(text[i]); ++i) {
            expDigits = true;
            if (exponent < 1000000)
                exponent = exponent * 10 + (text[i] - '0');
        }
        if (!expDigits)
            fail(errnum::TypeMismatch);
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != n)
        fail(errnum::TypeMismatch);
    // All zeros, whatever their sign, scale or exponent, give the default Decimal.
    if (digits.empty())
        return Decimal();

    // "1.5e3" has digits "15", one fraction digit and exponent 3, so power 2; the zeros are
    // appended and the scale becomes 0.
    long long power = exponent - fractionDigits; // value = digits x 10^power
    if (power >= 0) {
        // More than 29 digits is at least 10^29, beyond 96 bits.
        if (static_cast<long long>(digits.size()) + power > 29)
            fail(errnum::Overflow);
        digits.append(static_cast<std::size_t>(power), '0');
        power = 0;
    }
    long long scale = -power;
    // Fewer decimals until the magnitude fits; an integer part that does not
    // fit is an overflow.
    long long drop = scale > MaxScale ? scale - MaxScale : 0;
    for (;;) {
        // Each pass rounds from the original digits, never from the previous pass's result; if the
        // rounded digits still do not fit, one more decimal is dropped.
        std::string kept = roundDropped(digits, static_cast<std::size_t>(drop));
        Magnitude m = 0;
        if (magnitudeOf(kept, m))
            return fromParts(negative, m, static_cast<int>(scale - drop));
        // Once no decimals remain, the integer part itself is too large.
        if (scale - drop == 0)
            fail(errnum::Overflow);
        ++drop;
    }
}

std::string Decimal::toInvariantString() const
{
    std::string digits = magnitudeDigits(magnitude_);
    if (scale_ > 0) {
        // Zeros are padded so one stands before the point: magnitude 5 at scale 3 becomes "0005",
        // then "0.005".
        if (digits.size() <= static_cast<std::size_t>(scale_))
            digits.insert(0, static_cast<std::size_t>(scale_) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(scale_), ".");
        // Trailing zeros go, then a bare point: 1500 at scale 3 prints "1.5", so the scale itself
        // is not shown.
        while (digits.back() == '0')
            digits.pop_back();
        if (digits.back() == '.')
            digits.pop_back();
    }
    return negative_ ? "-" + digits : digits;
}

std::string Decimal::toString() const
{
    std::string text = toInvariantString();
    auto dot = text.find('.');
    if (dot != std::string::npos)
        text.replace(dot, 1, regional().decimalSymbol);
    return text;
}

double Decimal::toDouble() const
{
    return *invariantToDouble(toInvariantString());
}

Currency Decimal::toCurrency() const
{
    constexpr int CurrencyScale = 4;
    // Brought to four places: 1.23456 (123456, scale 5) becomes divideHalfEven(123456, 10), 12346.
    Magnitude m = scale_ <= CurrencyScale ? magnitude_ * pow10(CurrencyScale - scale_)
                                          : divideHalfEven(magnitude_, pow10(scale_ - CurrencyScale));
    constexpr Magnitude MaxRaw = Magnitude(std::numeric_limits<std::int64_t>::max());
    // A negative value may reach one more than the int64 maximum, the minimum's magnitude.
    if (m > MaxRaw + (negative_ ? 1 : 0))
        fail(errnum::Overflow);
    // Negating in 128 bits lets 2^63 become the int64 minimum.
    std::int64_t raw = negative_ ? static_cast<std::int64_t>(-static_cast<__int128>(m)) : static_cast<std::int64_t>(m);
    return Currency::fromRaw(raw);
}

std::int64_t Decimal::toLongLong() const
{
    // Rounds half to even: 2.5 gives 2 and 3.5 gives 4.
    Magnitude m = scale_ == 0 ? magnitude_ : divideHalfEven(magnitude_, pow10(scale_));
    constexpr Magnitude MaxValue = Magnitude(std::numeric_limits<std::int64_t>::max());
    if (m > MaxValue + (negative_ ? 1 : 0))
        fail(errnum::Overflow);
    return negative_ ? static_cast<std::int64_t>(-static_cast<__int128>(m)) : static_cast<std::int64_t>(m);
}

std::strong_ordering operator<=>(const Decimal &a, const Decimal &b)
{
    // The sign decides first, which holds because zero is never marked negative.
    if (a.negative_ != b.negative_)
        return a.negative_ ? std::strong_ordering::less : std::strong_ordering::greater;
    // Whole parts, then fractions brought to 28 places (below 10^28, which fits).
    Magnitude wholeA = a.magnitude_ / pow10(a.scale_), wholeB = b.magnitude_ / pow10(b.scale_);
    // 1.5 against 1.25: wholes are both 1, fractions 5 and 25 become 50.. and 25.. at MaxScale
    // places, so 1.5 is greater.
    Magnitude fracA = (a.magnitude_ % pow10(a.scale_)) * pow10(Decimal::MaxScale - a.scale_);
    Magnitude fracB = (b.magnitude_ % pow10(b.scale_)) * pow10(Decimal::MaxScale - b.scale_);
    std::strong_ordering byMagnitude =
        wholeA != wholeB ? (wholeA < wholeB ? std::strong_ordering::less : std::strong_ordering::greater)
        : fracA != fracB ? (fracA < fracB ? std::strong_ordering::less : std::strong_ordering::greater)
                         : std::strong_ordering::equal;
    if (!a.negative_)
        return byMagnitude;
    // For negatives the larger magnitude is the smaller value, so the order is reversed.
    return 0 <=> byMagnitude;
}

} // namespace rt
