// Decimal: the classic runtime's scaled decimal number, a sign, a 96-bit
// magnitude and a scale of 0 to 28 decimal places (value = magnitude / 10^scale).
// It holds what a JSON number reads as, exactly, where a double would lose
// digits. Reading rounds digits beyond what fits half to even; a magnitude that
// cannot fit even without decimals is the runtime's overflow (6).
#pragma once

#include "platform/runtime/currency.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

class Decimal
{
public:
    using Magnitude = unsigned __int128;
    static constexpr int MaxScale = 28;
    // 2^96 - 1: 79228162514264337593543950335.
    static constexpr Magnitude MaxMagnitude = (Magnitude(1) << 96) - 1;

    constexpr Decimal() = default;
    // Throws 6 when the magnitude needs more than 96 bits, 5 for a scale outside 0..28.
    static Decimal fromParts(bool negative, Magnitude magnitude, int scale);
    static Decimal fromInt(std::int64_t value);
    static Decimal fromCurrency(Currency value);
    // Reads invariant text with the runtime's leniency: blanks around it, a
    // sign, leading zeros, ".5", "2.", an exponent ("1.5E-3", "2e+4"); "." is
    // the only decimal mark. Raises 13 when the text is not such a number and
    // 6 when it does not fit.
    static Decimal parse(std::string_view text);

    bool negative() const { return negative_; }
    Magnitude magnitude() const { return magnitude_; }
    int scale() const { return scale_; }
    bool isZero() const { return magnitude_ == 0; }

    // "-1.5", "0", "123": "." as mark, no grouping, no trailing fractional zeros.
    std::string toInvariantString() const;
    // The same with the regional decimal mark: the runtime's CStr of a Decimal.
    std::string toString() const;
    double toDouble() const;
    // Rounded half to even; 6 when the result does not fit the target.
    Currency toCurrency() const;
    std::int64_t toLongLong() const;

    // By value: 1 and 1.0 are equal.
    friend bool operator==(const Decimal &a, const Decimal &b) { return (a <=> b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b);

private:
    bool negative_ = false;
    Magnitude magnitude_ = 0;
    int scale_ = 0;
};

} // namespace rt
