/*
 * Produces the text a report shows for a value, with Null and Empty giving an empty text. With a
 * pattern, the amount pattern on a Currency of whole cents and the day pattern on a date-only day
 * of year 1000 or later are written straight from the value's parts; every other case goes to
 * rt::Format. Without a pattern, the value's type picks the form: dates as a day or a day with
 * time; Currency, Decimal, Double and Single by the amount pattern; anything else by CStr.
 */
#include "platform/report/display_text.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/runtime/regional.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace report {
namespace {

constexpr const char *AmountPattern = "#,##0.00";
constexpr const char *DayPattern = "dd/mm/yyyy";

// An amount of whole cents in "#,##0.00"; none for any other (its rounding
// is the runtime's to decide).
std::optional<std::string> wholeCents(const rt::Currency &amount)
{
    const std::int64_t raw = amount.raw(); // ten-thousandths
    // A remainder means a fraction finer than a cent, which is left to the runtime's formatting.
    if (raw % 100 != 0)
        return std::nullopt;
    const rt::RegionalSettings &r = rt::regional();
    // raw 12345600 gives 123456 cents, whole "1234" and cents 56, so "1,234.56" when the regional
    // symbols are "," and ".".
    std::uint64_t cents = raw < 0 ? std::uint64_t(-(raw / 100)) : std::uint64_t(raw / 100);
    const std::string whole = std::to_string(cents / 100);
    std::string out;
    out.reserve(whole.size() + whole.size() / 3 + 6);
    if (raw < 0)
        out += '-';
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A thousands symbol goes before each group of three digits counted from the right.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            out += r.thousandsSymbol;
        out += whole[i];
    }
    out += r.decimalSymbol;
    out += char('0' + cents % 100 / 10);
    out += char('0' + cents % 10);
    return out;
}

std::string day(const rt::DateTime &d)
{
    const rt::DateParts p = d.parts();
    char text[16];
    text[0] = char('0' + p.day / 10);
    text[1] = char('0' + p.day % 10);
    text[2] = '/';
    text[3] = char('0' + p.month / 10);
    text[4] = char('0' + p.month % 10);
    text[5] = '/';
    // Writes exactly four year digits from the right; isDay keeps years below 1000 out.
    for (int i = 9, y = p.year; i >= 6; --i, y /= 10)
        text[i] = char('0' + y % 10);
    return std::string(text, 10);
}

bool isAmount(const rt::Variant &v)
{
    return v.type() == rt::VarType::Currency;
}

// A date without a time of day, of a four-digit year ("yyyy" writes the
// years before 1000 without leading zeros).
bool isDay(const rt::Variant &v)
{
    return v.type() == rt::VarType::Date && v.toDate().dateOnly() == v.toDate() && v.toDate().year() >= 1000;
}

} // namespace

std::string display(const rt::Variant &v, const std::string &pattern)
{
    if (v.isNull() || v.isEmpty())
        return {};
    if (!pattern.empty()) {
        if (pattern == AmountPattern && isAmount(v))
            if (auto text = wholeCents(v.toCurrency()))
                return *text;
        if (pattern == DayPattern && isDay(v))
            return day(v.toDate());
        return rt::Format(v, pattern);
    }
    switch (v.type()) {
    case rt::VarType::Date:
        if (isDay(v))
            return day(v.toDate());
        // Reached for dates with a time of day, and for days before year 1000.
        return rt::formatDate(v.toDate(), v.toDate().dateOnly() == v.toDate() ? DayPattern : "dd/mm/yyyy hh:nn");
    case rt::VarType::Currency:
        if (auto text = wholeCents(v.toCurrency()))
            return *text;
        return rt::formatNumber(v.toCurrency(), AmountPattern);
    case rt::VarType::Decimal:
        return rt::formatNumber(v.toCurrency(), AmountPattern);
    case rt::VarType::Double:
    case rt::VarType::Single:
        return rt::formatNumber(v.toDouble(), AmountPattern);
    default:
        return rt::CStr(v);
    }
}

} // namespace report
