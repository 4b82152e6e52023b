// Variant conversions and comparisons, each as the runtime does it.
// Decisions kept in one place:
//  - Booleans print "True"/"False" (RegionalSettings::trueText) as the
//    English runtime does, whatever the workstation's language.
//  - Text to number follows the regional settings, thousands marks included:
//    under Spanish (Argentina) CDbl("12,5") is 12.5 and CDbl("1.250") is
//    1250, which is what the program saw on its workstations.
//  - A number compared with a text compares as numbers when the text reads
//    as one (what happens when a field is compared with a typed value);
//    otherwise the number sorts before the text, as the runtime orders a
//    numeric Variant against a String Variant.
#include "platform/runtime/variant.h"

#include "platform/errors/error.h"
#include "platform/runtime/date_text.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/strings.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace rt {

namespace {

using Wide = __int128;

[[noreturn]] void fail(std::int32_t number)
{
    throw Error::runtime(number);
}

template <class... F> struct Overload : F...
{
    using F::operator()...;
};
template <class... F> Overload(F...) -> Overload<F...>;

double textToDouble(const std::string &text)
{
    auto normalized = normalizeNumberText(text);
    if (!normalized)
        fail(errnum::TypeMismatch);
    auto v = invariantToDouble(*normalized);
    if (!v)
        fail(errnum::TypeMismatch);
    if (std::isinf(*v))
        fail(errnum::Overflow);
    return *v;
}

// Rounds half to even into [lo, hi] or raises overflow.
std::int64_t roundedInteger(double d, std::int64_t lo, std::int64_t hi)
{
    if (std::isnan(d))
        fail(errnum::Overflow);
    double r = std::nearbyint(d);
    if (r < static_cast<double>(lo) || r >= static_cast<double>(hi) + 1.0)
        fail(errnum::Overflow);
    return static_cast<std::int64_t>(r);
}

std::int64_t inRange(Wide v, std::int64_t lo, std::int64_t hi)
{
    if (v < lo || v > hi)
        fail(errnum::Overflow);
    return static_cast<std::int64_t>(v);
}

// Converts to an integer type's range with the runtime's rounding; texts
// holding plain integers are read exactly (no detour through double).
std::int64_t toInteger(const Variant::Storage &v, std::int64_t lo, std::int64_t hi)
{
    return std::visit(
        Overload{
            [&](std::monostate) -> std::int64_t { return 0; },
            [&](NullTag) -> std::int64_t { fail(errnum::InvalidUseOfNull); },
            [&](bool b) -> std::int64_t { return b ? -1 : 0; },
            [&](std::uint8_t x) -> std::int64_t { return inRange(x, lo, hi); },
            [&](std::int16_t x) -> std::int64_t { return inRange(x, lo, hi); },
            [&](std::int32_t x) -> std::int64_t { return inRange(x, lo, hi); },
            [&](std::int64_t x) -> std::int64_t { return inRange(x, lo, hi); },
            [&](float x) -> std::int64_t { return roundedInteger(x, lo, hi); },
            [&](double x) -> std::int64_t { return roundedInteger(x, lo, hi); },
            [&](Currency c) -> std::int64_t { return inRange(c.round(0).raw() / Currency::Scale, lo, hi); },
            [&](const Decimal &d) -> std::int64_t { return inRange(d.toLongLong(), lo, hi); },
            [&](DateTime d) -> std::int64_t { return roundedInteger(d.serial(), lo, hi); },
            [&](const std::string &s) -> std::int64_t {
                auto normalized = normalizeNumberText(s);
                if (!normalized)
                    fail(errnum::TypeMismatch);
                if (normalized->find_first_of(".E") == std::string::npos) {
                    std::int64_t exact = 0;
                    auto res = std::from_chars(normalized->data(), normalized->data() + normalized->size(), exact);
                    if (res.ec == std::errc::result_out_of_range)
                        fail(errnum::Overflow);
                    return inRange(exact, lo, hi);
                }
                auto d = invariantToDouble(*normalized);
                if (!d)
                    fail(errnum::TypeMismatch);
                return roundedInteger(*d, lo, hi);
            },
        },
        v);
}

// The runtime's range of dates: 1 January 100 to 31 December 9999.
constexpr double MinSerial = -657434.0;
constexpr double MaxSerial = 2958465.999988426;

DateTime serialToDate(double d)
{
    if (std::isnan(d) || d < MinSerial || d > MaxSerial + 1e-9)
        fail(errnum::Overflow);
    return DateTime(d);
}

enum class Kind { Empty, Number, Date, Text };

Kind kindOf(const Variant &v)
{
    if (v.isEmpty())
        return Kind::Empty;
    if (v.isString())
        return Kind::Text;
    if (v.type() == VarType::Date)
        return Kind::Date;
    return Kind::Number;
}

bool isExact(const Variant &v)
{
    auto t = v.type();
    return t != VarType::Single && t != VarType::Double && t != VarType::Date;
}

// Exact numbers scaled to ten-thousandths, so Currency and integers compare
// without rounding.
Wide scaledExact(const Variant &v)
{
    if (v.type() == VarType::Currency)
        return std::get<Currency>(v.storage()).raw();
    return Wide(v.toLongLong()) * Currency::Scale;
}

template <class T> int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareNumbers(const Variant &a, const Variant &b)
{
    // A Decimal may carry more decimals than Currency's four.
    if (isExact(a) && isExact(b) && (a.type() == VarType::Decimal || b.type() == VarType::Decimal))
        return threeWay(a.toDecimal(), b.toDecimal());
    if (isExact(a) && isExact(b))
        return threeWay(scaledExact(a), scaledExact(b));
    return threeWay(a.toDouble(), b.toDouble());
}

int compareTexts(const std::string &a, const std::string &b, bool textCompare)
{
    if (!textCompare)
        return threeWay(a, b);
    return threeWay(LCase(a), LCase(b));
}

// A number or date against a text: as numbers when the text reads as the
// other side's kind, otherwise the number sorts first.
int compareWithText(const Variant &value, const std::string &text)
{
    if (value.type() == VarType::Date) {
        DateTime d;
        if (parseDateText(text, d))
            return threeWay(value.toDate().serial(), d.serial());
    }
    if (!normalizeNumberText(text))
        return -1;
    return compareNumbers(value, Variant(text).toDouble());
}

} // namespace

VarType Variant::type() const
{
    return std::visit(Overload{
                          [](std::monostate) { return VarType::Empty; },
                          [](NullTag) { return VarType::Null; },
                          [](bool) { return VarType::Boolean; },
                          [](std::uint8_t) { return VarType::Byte; },
                          [](std::int16_t) { return VarType::Integer; },
                          [](std::int32_t) { return VarType::Long; },
                          [](std::int64_t) { return VarType::LongLong; },
                          [](float) { return VarType::Single; },
                          [](double) { return VarType::Double; },
                          [](Currency) { return VarType::Currency; },
                          [](const Decimal &) { return VarType::Decimal; },
                          [](DateTime) { return VarType::Date; },
                          [](const std::string &) { return VarType::String; },
                      },
                      v_);
}

bool Variant::isNumericType() const
{
    switch (type()) {
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
    case VarType::LongLong:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Boolean:
    case VarType::Decimal:
        return true;
    default:
        return false;
    }
}

bool Variant::isNumeric() const
{
    if (isEmpty() || isNumericType())
        return true;
    if (isString())
        return normalizeNumberText(str()).has_value();
    return false;
}

std::string Variant::toString() const
{
    const RegionalSettings &r = regional();
    return std::visit(Overload{
                          [](std::monostate) { return std::string(); },
                          [](NullTag) -> std::string { fail(errnum::InvalidUseOfNull); },
                          [&](bool b) { return b ? r.trueText : r.falseText; },
                          [](std::uint8_t x) { return std::to_string(x); },
                          [](std::int16_t x) { return std::to_string(x); },
                          [](std::int32_t x) { return std::to_string(x); },
                          [](std::int64_t x) { return std::to_string(x); },
                          [&](float x) { return generalNumberText(x, 7, r.decimalSymbol); },
                          [&](double x) { return generalNumberText(x, 15, r.decimalSymbol); },
                          [&](Currency c) {
                              std::string text = c.toString();
                              auto dot = text.find('.');
                              if (dot != std::string::npos)
                                  text.replace(dot, 1, r.decimalSymbol);
                              return text;
                          },
                          [](const Decimal &d) { return d.toString(); },
                          [](DateTime d) { return dateToText(d); },
                          [](const std::string &s) { return s; },
                      },
                      v_);
}

double Variant::toDouble() const
{
    return std::visit(Overload{
                          [](std::monostate) { return 0.0; },
                          [](NullTag) -> double { fail(errnum::InvalidUseOfNull); },
                          [](bool b) { return b ? -1.0 : 0.0; },
                          [](std::uint8_t x) { return double(x); },
                          [](std::int16_t x) { return double(x); },
                          [](std::int32_t x) { return double(x); },
                          [](std::int64_t x) { return double(x); },
                          [](float x) { return double(x); },
                          [](double x) { return x; },
                          [](Currency c) { return c.toDouble(); },
                          [](const Decimal &d) { return d.toDouble(); },
                          [](DateTime d) { return d.serial(); },
                          [](const std::string &s) { return textToDouble(s); },
                      },
                      v_);
}

std::int32_t Variant::toLong() const
{
    return static_cast<std::int32_t>(
        toInteger(v_, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int16_t Variant::toInt() const
{
    return static_cast<std::int16_t>(
        toInteger(v_, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

std::int64_t Variant::toLongLong() const
{
    return toInteger(v_, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
}

Currency Variant::toCurrency() const
{
    return std::visit(
        Overload{
            [](std::monostate) { return Currency(); },
            [](NullTag) -> Currency { fail(errnum::InvalidUseOfNull); },
            [](bool b) { return Currency::fromInt(b ? -1 : 0); },
            [](std::uint8_t x) { return Currency::fromInt(x); },
            [](std::int16_t x) { return Currency::fromInt(x); },
            [](std::int32_t x) { return Currency::fromInt(x); },
            [](std::int64_t x) {
                inRange(Wide(x) * Currency::Scale, std::numeric_limits<std::int64_t>::min(),
                        std::numeric_limits<std::int64_t>::max());
                return Currency::fromInt(x);
            },
            // A Single carries 7 digits; reading it through its
            // text keeps 0.1f as 0.1 and not 0.100000001.
            [](float x) { return Currency::fromDouble(*invariantToDouble(generalNumberText(x, 7, "."))); },
            [](double x) { return Currency::fromDouble(x); },
            [](Currency c) { return c; },
            [](const Decimal &d) { return d.toCurrency(); },
            [](DateTime d) { return Currency::fromDouble(d.serial()); },
            [](const std::string &s) {
                auto normalized = normalizeNumberText(s);
                if (!normalized)
                    fail(errnum::TypeMismatch);
                if (normalized->find('E') == std::string::npos)
                    return Currency::parse(*normalized);
                return Currency::fromDouble(textToDouble(s));
            },
        },
        v_);
}

Decimal Variant::toDecimal() const
{
    return std::visit(Overload{
                          [](std::monostate) { return Decimal(); },
                          [](NullTag) -> Decimal { fail(errnum::InvalidUseOfNull); },
                          [](bool b) { return Decimal::fromInt(b ? -1 : 0); },
                          [](std::uint8_t x) { return Decimal::fromInt(x); },
                          [](std::int16_t x) { return Decimal::fromInt(x); },
                          [](std::int32_t x) { return Decimal::fromInt(x); },
                          [](std::int64_t x) { return Decimal::fromInt(x); },
                          // Through the digits the runtime prints, so 0.1 stays 0.1.
                          [](float x) { return Decimal::parse(generalNumberText(x, 7, ".")); },
                          [](double x) { return Decimal::parse(generalNumberText(x, 15, ".")); },
                          [](Currency c) { return Decimal::fromCurrency(c); },
                          [](const Decimal &d) { return d; },
                          [](DateTime d) { return Decimal::parse(generalNumberText(d.serial(), 15, ".")); },
                          [](const std::string &s) {
                              auto normalized = normalizeNumberText(s);
                              if (!normalized)
                                  fail(errnum::TypeMismatch);
                              return Decimal::parse(*normalized);
                          },
                      },
                      v_);
}

bool Variant::toBool() const
{
    if (isString()) {
        const RegionalSettings &r = regional();
        std::string folded = LCase(Trim(str()));
        if (folded == LCase(r.trueText) || folded == "true")
            return true;
        if (folded == LCase(r.falseText) || folded == "false")
            return false;
        return textToDouble(str()) != 0.0;
    }
    if (isNull())
        fail(errnum::InvalidUseOfNull);
    if (type() == VarType::Date)
        return std::get<DateTime>(v_).serial() != 0.0;
    return toDouble() != 0.0;
}

DateTime Variant::toDate() const
{
    if (isNull())
        fail(errnum::InvalidUseOfNull);
    if (type() == VarType::Date)
        return std::get<DateTime>(v_);
    if (isString()) {
        DateTime d;
        if (!parseDateText(str(), d))
            fail(errnum::TypeMismatch);
        return d;
    }
    return serialToDate(toDouble());
}

Variant concat(const Variant &a, const Variant &b)
{
    if (a.isNull() && b.isNull())
        return Variant::null();
    std::string left = a.isNull() ? std::string() : a.toString();
    std::string right = b.isNull() ? std::string() : b.toString();
    return Variant(left + right);
}

bool Variant::operator==(const Variant &o) const
{
    if (isNull() || o.isNull())
        return false;
    return compare(*this, o, false) == 0;
}

int compare(const Variant &a, const Variant &b, bool textCompare)
{
    if (a.isNull() || b.isNull())
        fail(errnum::InvalidUseOfNull);
    Kind ka = kindOf(a), kb = kindOf(b);
    if (ka == Kind::Empty && kb == Kind::Empty)
        return 0;
    // Empty takes the other side's kind: "" against a text, 0 otherwise.
    if (ka == Kind::Empty)
        return kb == Kind::Text ? compareTexts(std::string(), b.str(), textCompare) : -compareNumbers(b, Variant(0));
    if (kb == Kind::Empty)
        return ka == Kind::Text ? compareTexts(a.str(), std::string(), textCompare) : compareNumbers(a, Variant(0));
    if (ka == Kind::Text && kb == Kind::Text)
        return compareTexts(a.str(), b.str(), textCompare);
    if (ka == Kind::Text)
        return -compareWithText(b, a.str());
    if (kb == Kind::Text)
        return compareWithText(a, b.str());
    return compareNumbers(a, b);
}

} // namespace rt
