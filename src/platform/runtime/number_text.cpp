#include "platform/runtime/number_text.h"

#include "platform/runtime/regional.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace rt {

DecimalDigits decimalDigits(double value, int significant)
{
    DecimalDigits out;
    out.negative = std::signbit(value) && value != 0.0;
    if (value == 0.0 || !std::isfinite(value))
        return out;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, significant - 1);
    std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    // "d.dddde+XX"
    std::size_t e = text.find('e');
    for (char c : text.substr(0, e)) {
        if (c != '.')
            out.digits += c;
    }
    int exp10 = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exp10);
    while (!out.digits.empty() && out.digits.back() == '0')
        out.digits.pop_back();
    out.exponent = exp10 + 1;
    return out;
}

std::string generalNumberText(double value, int significant, std::string_view decimalMark)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    DecimalDigits d = decimalDigits(value, significant);
    if (d.digits.empty())
        return "0";
    int pointAt = d.exponent; // digits before the decimal mark
    if (pointAt > significant || pointAt < -3) {
        // Scientific, as the runtime: one digit, the fraction, E, a sign and
        // at least two exponent digits.
        std::string text = d.negative ? "-" : "";
        text += d.digits[0];
        if (d.digits.size() > 1) {
            text += decimalMark;
            text += d.digits.substr(1);
        }
        int e = pointAt - 1;
        text += e < 0 ? "E-" : "E+";
        std::string digits = std::to_string(std::abs(e));
        if (digits.size() < 2)
            digits.insert(0, 1, '0');
        return text + digits;
    }
    return plainDigitsText(d, decimalMark);
}

std::string plainDigitsText(const DecimalDigits &d, std::string_view decimalMark)
{
    if (d.digits.empty())
        return "0";
    std::string text = d.negative ? "-" : "";
    const int pointAt = d.exponent; // digits before the decimal mark
    if (pointAt <= 0) {
        text += '0';
        text += decimalMark;
        text.append(static_cast<std::size_t>(-pointAt), '0');
        return text + d.digits;
    }
    if (static_cast<int>(d.digits.size()) <= pointAt)
        return text + d.digits + std::string(static_cast<std::size_t>(pointAt) - d.digits.size(), '0');
    text += d.digits.substr(0, static_cast<std::size_t>(pointAt));
    text += decimalMark;
    return text + d.digits.substr(static_cast<std::size_t>(pointAt));
}

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool startsWith(std::string_view s, std::string_view prefix)
{
    return !prefix.empty() && s.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view s, std::string_view suffix)
{
    return !suffix.empty() && s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// &H / &O integers keep the runtime's types: up to 16 bits they are an
// Integer (so &HFFFF is -1), up to 32 bits a Long.
std::optional<std::string> radixInteger(std::string_view digits, int base)
{
    if (digits.empty() || digits.size() > 22)
        return std::nullopt;
    std::uint64_t v = 0;
    auto res = std::from_chars(digits.data(), digits.data() + digits.size(), v, base);
    if (res.ec != std::errc() || res.ptr != digits.data() + digits.size() || v > 0xFFFFFFFFull)
        return std::nullopt;
    std::int64_t signedValue;
    if (v <= 0xFFFF)
        signedValue = static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    else
        signedValue = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return std::to_string(signedValue);
}

} // namespace

std::optional<std::string> normalizeNumberText(std::string_view text, const RegionalSettings &settings)
{
    std::string_view s = trimmed(text);
    if (s.size() >= 2 && s[0] == '&') {
        char kind = static_cast<char>(s[1] | 0x20);
        if (kind == 'h')
            return radixInteger(s.substr(2), 16);
        if (kind == 'o')
            return radixInteger(s.substr(2), 8);
        return std::nullopt;
    }
    bool negative = false;
    int signs = 0;
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
        negative = true;
        ++signs;
        s = trimmed(s.substr(1, s.size() - 2));
    }
    const std::string &currency = settings.currencySymbol;
    // Sign and currency symbol may come in either order before the digits,
    // and after them too.
    for (int round = 0; round < 2; ++round) {
        if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
            negative = negative != (s.front() == '-');
            ++signs;
            s = trimmed(s.substr(1));
        } else if (startsWith(s, currency)) {
            s = trimmed(s.substr(currency.size()));
        }
    }
    for (int round = 0; round < 2; ++round) {
        if (!s.empty() && (s.back() == '-' || s.back() == '+')) {
            negative = negative != (s.back() == '-');
            ++signs;
            s = trimmed(s.substr(0, s.size() - 1));
        } else if (endsWith(s, currency)) {
            s = trimmed(s.substr(0, s.size() - currency.size()));
        }
    }
    if (signs > 1 || s.empty())
        return std::nullopt;

    const std::string &decimal = settings.decimalSymbol;
    // When both marks are the same character the decimal reading wins.
    const std::string thousands = settings.thousandsSymbol == decimal ? std::string() : settings.thousandsSymbol;
    std::string out = negative ? "-" : "";
    std::size_t i = 0;
    bool digits = false;
    while (i < s.size()) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            out += c;
            digits = true;
            ++i;
        } else if (digits && startsWith(s.substr(i), thousands)) {
            i += thousands.size();
        } else {
            break;
        }
    }
    if (startsWith(s.substr(i), decimal)) {
        i += decimal.size();
        out += '.';
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            out += s[i++];
            digits = true;
        }
    }
    if (!digits)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        ++i;
        std::string exponent = "E";
        if (i < s.size() && (s[i] == '-' || s[i] == '+'))
            exponent += s[i++];
        bool expDigits = false;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            exponent += s[i++];
            expDigits = true;
        }
        if (!expDigits)
            return std::nullopt;
        out += exponent;
    }
    if (i != s.size())
        return std::nullopt;
    return out;
}

std::optional<std::string> normalizeNumberText(std::string_view text)
{
    return normalizeNumberText(text, regional());
}

std::optional<double> invariantToDouble(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double v = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (res.ptr != text.data() + text.size() || text.empty())
        return std::nullopt;
    if (res.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is the caller's overflow.
        bool negative = text.front() == '-';
        std::size_t e = text.find_first_of("eE");
        bool tiny = e != std::string_view::npos && text.substr(e + 1, 1) == "-";
        if (tiny)
            return negative ? -0.0 : 0.0;
        return negative ? -HUGE_VAL : HUGE_VAL;
    }
    if (res.ec != std::errc())
        return std::nullopt;
    return v;
}

} // namespace rt
