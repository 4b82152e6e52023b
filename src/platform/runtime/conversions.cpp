/*
 * Implements the runtime's conversion functions. Most C* functions hand the work to Variant's own
 * conversions; CByte and CSng add their own range checks. Val strips blanks and rebuilds the
 * leading number as invariant text for invariantToDouble, or reads &H and &O integers through
 * radixValue. Str chooses its text by Variant type and then drops a leading zero and adds the sign
 * blank, and Val reads non-text values through Str. Hex and Oct share inBase.
 */
#include "platform/runtime/conversions.h"

#include "platform/errors/error.h"
#include "platform/runtime/date_text.h"
#include "platform/runtime/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace rt {

namespace {

// These are the only characters Val skips, and it removes them everywhere in the text, so " 1 2"
// reads as 12.
bool isValBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Same widths as the runtime's &H literals: up to four hex digits an
// Integer, up to eight a Long.
double radixValue(std::string_view digits, int base)
{
    // Reading stops at the first character that is not a digit of the base. Up to 0xFFFF the value
    // is an Integer's bit pattern and up to 0xFFFFFFFF a Long's: &HFFFF is -1, &H10000 is 65536,
    // &HFFFFFFFF is -1, and a longer value raises Overflow.
    std::uint64_t v = 0;
    std::size_t used = 0;
    for (char c : digits) {
        int d = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                         : 99;
        if (d >= base)
            break;
        v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        if (v > 0xFFFFFFFFull)
            throw Error::runtime(errnum::Overflow);
        ++used;
    }
    // "&H" with no digit after it, or a first character that is not a valid digit, reads as 0.
    if (used == 0)
        return 0;
    if (v <= 0xFFFF)
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

} // namespace

static double valOfText(std::string_view text)
{
    std::string s;
    s.reserve(text.size());
    for (char c : text) {
        if (!isValBlank(c))
            s += c;
    }
    if (s.size() >= 2 && s[0] == '&') {
        // OR-ing with 0x20 lower-cases the letter, so &h and &H are both accepted; any other
        // letter after "&" makes the whole text 0.
        char kind = static_cast<char>(s[1] | 0x20);
        if (kind == 'h')
            return radixValue(std::string_view(s).substr(2), 16);
        if (kind == 'o')
            return radixValue(std::string_view(s).substr(2), 8);
        return 0;
    }
    std::string number;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        number += s[i++];
    bool digits = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        number += s[i++];
        digits = true;
    }
    if (i < s.size() && s[i] == '.') {
        number += s[i++];
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            number += s[i++];
            digits = true;
        }
    }
    // Neither an integer digit nor a decimal digit, as in "-." or "abc", gives 0.
    if (!digits)
        return 0;
    // The trailing point is dropped, so "5." is converted as "5".
    if (number.back() == '.')
        number.pop_back();
    // D is accepted like E and rewritten as E: " 1.5e2x" becomes "1.5E2", which is 150, while "2e"
    // stays "2" because no digit follows the mark.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        // The exponent counts only when a digit follows it.
        std::size_t j = i + 1;
        std::string exponent = "E";
        if (j < s.size() && (s[j] == '-' || s[j] == '+'))
            exponent += s[j++];
        bool expDigits = false;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            exponent += s[j++];
            expDigits = true;
        }
        if (expDigits)
            number += exponent;
    }
    // A number text that invariantToDouble cannot convert gives 0 rather than an error.
    auto v = invariantToDouble(number);
    if (!v)
        return 0;
    // An exponent too large for a double, as in "1e999", raises Overflow instead of returning
    // infinity.
    if (std::isinf(*v))
        throw Error::runtime(errnum::Overflow);
    return *v;
}

double Val(const Variant &value)
{
    if (value.isNull())
        throw Error::runtime(errnum::InvalidUseOfNull);
    if (value.isString())
        return valOfText(value.str());
    // Non-text values go through Str, so Val(True) reads Str's "-1" and returns -1.
    return valOfText(Str(value));
}

std::int16_t CInt(const Variant &value)
{
    return value.toInt();
}

std::int32_t CLng(const Variant &value)
{
    return value.toLong();
}

std::uint8_t CByte(const Variant &value)
{
    // The value is first converted and rounded as CLng, and only then range-checked, so anything
    // outside 0..255 after rounding overflows.
    std::int32_t v = value.toLong();
    if (v < 0 || v > 255)
        throw Error::runtime(errnum::Overflow);
    return static_cast<std::uint8_t>(v);
}

double CDbl(const Variant &value)
{
    return value.toDouble();
}

float CSng(const Variant &value)
{
    double d = value.toDouble();
    // Infinity and NaN pass through unchanged; only a finite value beyond float's range raises
    // Overflow.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
        throw Error::runtime(errnum::Overflow);
    return static_cast<float>(d);
}

Decimal CDec(const Variant &value)
{
    return value.toDecimal();
}

Currency CCur(const Variant &value)
{
    return value.toCurrency();
}

std::string CStr(const Variant &value)
{
    return value.toString();
}

bool CBool(const Variant &value)
{
    return value.toBool();
}

DateTime CDate(const Variant &value)
{
    return value.toDate();
}

bool IsDate(const Variant &value)
{
    // Numbers give false here even when CDate could convert them; only a Date or a text that
    // parseDateText reads gives true.
    if (value.type() == VarType::Date)
        return true;
    if (!value.isString())
        return false;
    DateTime d;
    return parseDateText(value.str(), d);
}

std::string Str(const Variant &value)
{
    if (value.isNull())
        throw Error::runtime(errnum::InvalidUseOfNull);
    std::string text;
    // A Date returns its own text at once, without the zero trimming or the sign blank. Single
    // uses 7 significant digits; every type not listed, Double among them, uses 15.
    switch (value.type()) {
    case VarType::Date:
        return value.toString();
    case VarType::Boolean:
        text = value.toBool() ? "-1" : "0";
        break;
    case VarType::Currency:
        text = value.toCurrency().toString();
        break;
    case VarType::Single:
        text = generalNumberText(value.toDouble(), 7, ".");
        break;
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
    case VarType::LongLong:
        text = std::to_string(value.toLongLong());
        break;
    default:
        text = generalNumberText(value.toDouble(), 15, ".");
        break;
    }
    // Str drops the zero before the decimal mark: Str(0.5) is " .5".
    if (text.rfind("0.", 0) == 0)
        text.erase(0, 1);
    else if (text.rfind("-0.", 0) == 0)
        text.erase(1, 1);
    // Non-negative numbers get the blank where a minus sign would be: 12 becomes " 12" and 0.5
    // becomes " .5".
    return text.front() == '-' ? text : " " + text;
}

namespace {

// Only values within the Long range are printed. to_chars writes lower-case digits, which the loop
// turns to upper case, and 40 bytes hold the eleven octal digits of 32 bits.
std::string inBase(const Variant &value, int base)
{
    if (value.isNull())
        throw Error::runtime(errnum::InvalidUseOfNull);
    std::int64_t v = value.toLongLong();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw Error::runtime(errnum::Overflow);
    // Negative Integers print in 16 bits, negative Longs in 32.
    std::uint32_t bits = v >= std::numeric_limits<std::int16_t>::min() && v < 0 && value.type() == VarType::Integer
                             ? static_cast<std::uint16_t>(v)
                             : static_cast<std::uint32_t>(v);
    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf, bits, base);
    std::string out(buf, res.ptr);
    for (char &c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    }
    return out;
}

} // namespace

std::string Hex(const Variant &value)
{
    return inBase(value, 16);
}

std::string Oct(const Variant &value)
{
    return inBase(value, 8);
}

} // namespace rt
