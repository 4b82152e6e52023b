// The page prints a column's values through the column's pattern (the
// definition's "format", or the value's own kind: display_text.h). The
// sheet cannot be handed that pattern: a spreadsheet program has number
// formats of its own, which differ from the runtime's Format in the sign
// character, the sections and the digits they round. So each pattern the
// definitions give is paired here with the number format that shows what
// it prints, and a cell takes the pair whose pattern writes its value as
// the page's text. A cell the page prints through any other pattern (the
// yes/no column's "Sí" and "No", a text the page leaves empty) is that
// text: it never shows a figure the page does not print.
#include "platform/report/sheet_cell.h"

#include "platform/report/display_text.h"
#include "platform/runtime/format.h"
#include "platform/runtime/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <type_traits>

namespace report {
namespace {

// A number form: the engine's pattern, the sheet's, the decimals both
// round to (half away from zero) and the style's id.
struct NumberForm
{
    const char *pattern;
    const char *format;
    int decimals;
    const char *style;
};
constexpr NumberForm NumberForms[] = {
    {"#,##0.00", "#,##0.00", 2, "m"},
    {"0", "0", 0, "i"},
    {"#,##0", "#,##0", 0, "ig"},
    {"0.00", "0.00", 2, "f"},
};

// The date forms a report shows, as the engine writes them and as a sheet's
// number format writes them.
struct DateForm
{
    const char *pattern;
    const char *format;
    const char *style;
};
constexpr DateForm DateForms[] = {
    {"dd/mm/yyyy", "dd/mm/yyyy", "d"},
    {"dd/mm/yyyy hh:nn", "dd/mm/yyyy hh:mm", "dm"},
    {"dd/mm/yyyy hh:nn:ss", "dd/mm/yyyy hh:mm:ss", "dt"},
    {"mm/yyyy", "mm/yyyy", "my"},
    {"dd/mm/yy", "dd/mm/yy", "dy"},
};

// A sheet holds a number as a Double: integers beyond 15 digits do not
// survive it.
constexpr int SheetDigits = 15;

// A spreadsheet program writes a negative number with its own minus sign
// (Gnumeric's is U+2212), and with a minus where the runtime leaves it out
// (a negative that rounds to nothing: "0,00"). A negative section of its
// own, with the page's "-" or without it, writes what the page writes.
std::string styleId(const NumberForm &f, bool signShown, bool bold)
{
    return std::string(bold ? "b" : "") + f.style + (signShown ? "" : "u");
}

// Whether a Double holds the decimal `text` exactly. Its exact expansion is
// written out: 80 decimals hold it for every magnitude that has a half at
// the cents.
bool heldExactly(const std::string &text)
{
    const double nearest = *rt::invariantToDouble(text);
    char buf[512];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(nearest), std::chars_format::fixed, 80);
    std::string exact(buf, r.ptr);
    while (exact.back() == '0')
        exact.pop_back();
    if (exact.back() == '.')
        exact.pop_back();
    return exact == (text[0] == '-' ? text.substr(1) : text);
}

// The number the cell holds: the value's digits as the page rounds them.
// A value at a half of the digits shown (1.005 under "#,##0.00") the page
// rounds away from zero, on its digits; a spreadsheet program rounds the
// Double it reads, which lies a hair either side of such a half, and which
// way it then goes is its own (Gnumeric shows 62.945 as "62,94" and 1.115
// as "1,12"). Such a value, unless a Double holds it exactly, is written
// one unit of its fifteenth digit further from zero, beyond any reader's
// doubt and far below a ten-thousandth of an amount: the sheet rounds it
// as the page does. (A value of fifteen digits or more has no digit left
// for it, and no Double holds it whole anyway.)
std::string numberData(const rt::DecimalDigits &d, int decimals)
{
    const std::string text = rt::plainDigitsText(d, ".");
    const int keep = d.exponent + decimals;
    const bool half = keep >= 0 && int(d.digits.size()) == keep + 1 && d.digits.back() == '5';
    if (!half || int(d.digits.size()) >= SheetDigits || heldExactly(text))
        return text;
    rt::DecimalDigits further = d;
    further.digits.resize(std::size_t(SheetDigits), '0');
    further.digits.back() = '1';
    return rt::plainDigitsText(further, ".");
}

SheetCell textCell(const std::string &text, bool bold)
{
    const std::string style = bold ? "b" : "";
    if (text.empty())
        return {nullptr, {}, style};
    return {"String", text, style};
}

SheetCell numberCell(const rt::Variant &value, const std::string &text, bool bold)
{
    for (const NumberForm &f : NumberForms) {
        if (display(value, f.pattern) != text)
            continue;
        bool zero = false;
        const rt::DecimalDigits d = rt::numberDigits(value, zero);
        if (d.exponent > SheetDigits)
            break;
        const bool negative = d.negative && !d.digits.empty();
        return {"Number", numberData(d, f.decimals),
                styleId(f, !negative || text.find('-') != std::string::npos, bold)};
    }
    return textCell(text, bold);
}

std::string dateTimeText(const rt::DateTime &d)
{
    rt::DateParts p = d.parts();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.000", p.year, p.month, p.day, p.hour, p.minute,
                  p.second);
    return buf;
}

// A date outside the sheet's calendar, or shown in a form no number format
// gives, is the text shown.
SheetCell dateCell(const rt::Variant &value, const rt::DateTime &date, const std::string &text, bool bold)
{
    if (date.year() >= 1900)
        for (const DateForm &f : DateForms)
            if (display(value, f.pattern) == text)
                return {"DateTime", dateTimeText(date), f.style};
    return textCell(text, bold);
}

} // namespace

SheetCell sheetCell(const rt::Variant &value, const std::string &text, bool bold)
{
    return std::visit(
        [&](const auto &x) -> SheetCell {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, rt::DateTime>)
                return dateCell(value, x, text, bold);
            else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>)
                return std::isfinite(double(x)) ? numberCell(value, text, bold) : textCell(text, bold);
            else if constexpr (std::is_same_v<T, rt::Currency> || std::is_same_v<T, rt::Decimal> ||
                               (std::is_integral_v<T> && !std::is_same_v<T, bool>))
                return numberCell(value, text, bold);
            else
                return textCell(text, bold);
        },
        value.storage());
}

const std::vector<SheetStyle> &sheetCellStyles()
{
    static const std::vector<SheetStyle> styles = [] {
        std::vector<SheetStyle> out{{"b", true, {}}};
        for (const NumberForm &f : NumberForms)
            for (bool bold : {false, true}) {
                out.push_back({styleId(f, true, bold), bold, f.format + std::string(";-") + f.format});
                out.push_back({styleId(f, false, bold), bold, f.format + std::string(";") + f.format});
            }
        for (const DateForm &f : DateForms)
            out.push_back({f.style, false, f.format});
        return out;
    }();
    return styles;
}

} // namespace report
