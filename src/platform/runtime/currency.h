// Currency: the classic runtime's exact money type. A 64-bit integer counting
// ten-thousandths, so that sums of amounts never drift the way doubles do.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace rt {

class Currency
{
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t tenThousandths) { return Currency(tenThousandths); }
    static constexpr Currency fromInt(std::int64_t units) { return Currency(units * Scale); }
    // Rounds to four decimals, halves to even, as the runtime's CCur does.
    // Throws rt::Error 6 (overflow) outside the type's range.
    static Currency fromDouble(double value);
    // Reads "123.4567" / "-0.5" with "." as decimal mark; exact, no double on the way.
    // Extra decimals are rounded half to even. Throws rt::Error 13 on bad text.
    static Currency parse(const std::string &text);

    constexpr std::int64_t raw() const { return value_; }
    double toDouble() const { return static_cast<double>(value_) / Scale; }
    // Plain invariant text: "-12.5", "0", "1234.0001" (no thousands, "." mark).
    std::string toString() const;

    // Exact arithmetic; multiplication and division round half to even to four
    // decimals. Overflow and division by zero throw rt::Error 6 / 11.
    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    Currency operator-() const;
    Currency operator*(Currency o) const;
    Currency operator/(Currency o) const;
    Currency &operator+=(Currency o) { return *this = *this + o; }
    Currency &operator-=(Currency o) { return *this = *this - o; }

    // Round half to even to `decimals` (0..4) places, as the runtime's Round.
    Currency round(int decimals) const;

    constexpr auto operator<=>(const Currency &) const = default;

private:
    constexpr explicit Currency(std::int64_t raw) : value_(raw) {}
    std::int64_t value_ = 0;
};

} // namespace rt
