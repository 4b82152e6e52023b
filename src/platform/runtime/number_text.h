// Numbers to and from text without the C library's locale: the program's
// texts follow the regional settings (regional.h), never the host's LANG,
// and the C locale is process-wide state that a GUI toolkit may change.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rt {

struct RegionalSettings;

// The decimal digits of a finite double rounded to `significant` digits:
// value = 0.<digits> x 10^exponent, digits without trailing zeros ("" for 0).
struct DecimalDigits
{
    bool negative = false;
    std::string digits;
    int exponent = 0;
};
DecimalDigits decimalDigits(double value, int significant);

// Plain text as the runtime's CStr writes a number: up to `significant`
// digits, scientific ("1,5E-05", "1E+15") for very small or large values,
// `decimalMark` between the integer and the fraction.
std::string generalNumberText(double value, int significant, std::string_view decimalMark);

// `d` written out whole, never in scientific form ("-0.00005", "1200"), with
// `decimalMark` between the integer and the fraction; "0" without digits.
std::string plainDigitsText(const DecimalDigits &d, std::string_view decimalMark);

// Reads a number written under the regional settings, as the runtime's
// CDbl/IsNumeric do: blanks around it, a sign before or after, parentheses
// for negatives, the currency symbol, thousands marks in the integer part, the
// regional decimal mark, an exponent (E or D), or &H/&O integers. Returns the
// number as invariant text ("-1234.5E3"), or nothing when it is not a number.
std::optional<std::string> normalizeNumberText(std::string_view text, const RegionalSettings &settings);
std::optional<std::string> normalizeNumberText(std::string_view text);

// Invariant text ("-12.5", "1E3") to double; nothing when it is not one.
std::optional<double> invariantToDouble(std::string_view text);

} // namespace rt
