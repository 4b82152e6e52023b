// Format patterns. A pattern is first cut into tokens (placeholders, the
// decimal point, literals, date parts), then the value is rendered into them.
// Numbers are rendered from their decimal digits (15 significant for a
// Double, exact for Currency and integers) and rounded half away from zero
// on those digits, as the runtime's Format does: Format(0.125, "0.00") is
// "0,13" even though Round(0.125, 2) is 0.12.
#include "platform/runtime/format.h"

#include "platform/runtime/date_text.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/parsed_once.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/strings.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace rt {

namespace {

// Folds only the ASCII letters A to Z; every other byte, including those of multibyte text, passes
// through unchanged, so all case-insensitive matching in this file is ASCII-only.
char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    // Different lengths can never match, and checking them first keeps the loop within both views.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

bool startsNoCase(std::string_view s, std::string_view prefix)
{
    // Compares only the first prefix.size() characters, so "AM/PM extra" starts with "am/pm".
    return s.size() >= prefix.size() && equalsNoCase(s.substr(0, prefix.size()), prefix);
}

std::string twoDigits(int v)
{
    // Pads a single digit with one zero: 7 gives "07", while 12 stays "12".
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

// Splits a pattern at ";" outside quotes and escapes.
std::vector<std::string> sections(std::string_view pattern)
{
    // Starts with one empty section, so an empty pattern yields one empty section and "0;;" yields
    // three, the last two empty.
    std::vector<std::string> out(1);
    bool quoted = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // Quote marks toggle the state and are kept in the section text, because the section
        // parsers later use them to find literals.
        if (c == '"')
            quoted = !quoted;
        // An escaped character is copied with its backslash, so "0\;x" stays one section while
        // "0;(0)" splits into "0" and "(0)".
        if (!quoted && c == '\\' && i + 1 < pattern.size()) {
            out.back() += c;
            out.back() += pattern[++i];
            continue;
        }
        if (!quoted && c == ';') {
            out.emplace_back();
            continue;
        }
        out.back() += c;
    }
    return out;
}

// ---------------------------------------------------------------- dates

bool isDatePattern(std::string_view pattern)
{
    // Quoted text and escaped characters never count, so in "\d0" the escaped d is skipped and the
    // 0 makes it a number pattern.
    bool quoted = false;
    bool dateLetter = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c == '\\') {
            ++i;
            continue;
        }
        // Any unquoted digit placeholder makes it a number pattern, even one that comes after date
        // letters: "dd 0" is not a date pattern.
        if (c == '0' || c == '#')
            return false;
        switch (lower(c)) {
        case 'd':
        case 'm':
        case 'y':
        case 'h':
        case 'n':
        case 's':
        case 'w':
        case 'q':
        case 'c':
        case 't':
            dateLetter = true;
            break;
        default:
            break;
        }
    }
    return dateLetter;
}

int weekdayOf(const DateParts &p)
{
    double serial = DateTime::fromYmd(p.year, p.month, p.day).serial();
    auto days = static_cast<long long>(serial);
    // Takes the day serial plus 6, mod 7 twice so that negative serials also land in 0..6, then
    // adds 1: serial 0 gives 7 and serial 1 gives 1.
    return static_cast<int>(((days + 6) % 7 + 7) % 7) + 1; // Sunday 1
}

int dayOfYear(const DateParts &p)
{
    // The difference of the two day serials plus one, so January 1 is day 1 and December 31 of a
    // leap year is day 366.
    return static_cast<int>(DateTime::fromYmd(p.year, p.month, p.day).serial() -
                            DateTime::fromYmd(p.year, 1, 1).serial()) +
           1;
}

std::string renderDate(const DateTime &value, std::string_view pattern, int depth);

std::string generalDate(const DateTime &value)
{
    return dateToText(value);
}

std::string renderDate(const DateTime &value, std::string_view pattern, int depth)
{
    const RegionalSettings &r = regional();
    DateParts p = value.parts();
    // A 12-hour clock when the pattern asks for AM/PM anywhere.
    bool twelveHour = false;
    // Scans every position of the pattern, so a marker anywhere switches all hour tokens to the
    // 12-hour clock.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (startsNoCase(pattern.substr(i), "am/pm") || startsNoCase(pattern.substr(i), "a/p") ||
            startsNoCase(pattern.substr(i), "ampm"))
            twelveHour = true;
    }
    int hour = p.hour;
    if (twelveHour) {
        // Hours 0 and 12 both become 12, and 13 becomes 1; the AM/PM marker still reads p.hour,
        // which stays on the 24-hour clock.
        hour = p.hour % 12;
        if (hour == 0)
            hour = 12;
    }
    std::string out;
    // Set after each date token to whether that token was an hour. Literals such as ":" do not
    // clear it, so in "hh:mm" the "mm" is read as minutes.
    bool lastWasHour = false;
    for (std::size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        if (c == '"') {
            // An unclosed quote takes the rest of the pattern as text; end + 1 then passes the end
            // and stops the loop.
            std::size_t end = pattern.find('"', i + 1);
            if (end == std::string_view::npos)
                end = pattern.size();
            out.append(pattern.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        if (c == '\\') {
            // A trailing backslash writes nothing.
            if (i + 1 < pattern.size())
                out += pattern[i + 1];
            i += 2;
            continue;
        }
        std::string_view rest = pattern.substr(i);
        if (startsNoCase(rest, "am/pm") || startsNoCase(rest, "a/p")) {
            // For "AM/PM" at 14:00 the marker is the pattern's characters 3 and 4, "PM"; for "a/p"
            // in the morning it is character 0, "a".
            bool full = startsNoCase(rest, "am/pm");
            bool pm = p.hour >= 12;
            // Letter case of the pattern's own marker decides the output's.
            std::string_view marker = rest.substr(pm ? (full ? 3 : 2) : 0, full ? 2 : 1);
            out.append(marker);
            i += full ? 5 : 3;
            continue;
        }
        if (startsNoCase(rest, "ampm")) {
            // The "ampm" form always writes upper case and uses no regional text.
            out += p.hour >= 12 ? "PM" : "AM";
            i += 4;
            continue;
        }
        char l = lower(c);
        // Counts repeats of the letter regardless of case, so "dDdD" is a run of four. For
        // non-letters the run is ignored, because the default branch steps by one.
        std::size_t run = 1;
        while (i + run < pattern.size() && lower(pattern[i + run]) == l)
            ++run;
        bool dateToken = true;
        switch (l) {
        case 'd':
            // d and dd give the day, ddd and dddd the regional weekday names indexed Sunday first,
            // ddddd the short date and six or more the long date. Those last two expand only at
            // depth 0, so the nested regional pattern cannot recurse, and it writes nothing for
            // them.
            if (run == 1)
                out += std::to_string(p.day);
            else if (run == 2)
                out += twoDigits(p.day);
            else if (run == 3)
                out += r.dayAbbrevs[weekdayOf(p) - 1];
            else if (run == 4)
                out += r.dayNames[weekdayOf(p) - 1];
            else if (depth == 0 && run == 5)
                out += renderDate(value.dateOnly(), r.shortDate, 1);
            else if (depth == 0)
                out += renderDate(value.dateOnly(), r.longDate, 1);
            break;
        case 'm':
            // m or mm right after an hour token means minutes. Otherwise m and mm are the month,
            // mmm its abbreviation and four or more the full name, so mmm after an hour still
            // gives the month.
            if (lastWasHour && run <= 2) {
                out += run == 1 ? std::to_string(p.minute) : twoDigits(p.minute);
            } else if (run == 1)
                out += std::to_string(p.month);
            else if (run == 2)
                out += twoDigits(p.month);
            else if (run == 3)
                out += r.monthAbbrevs[p.month - 1];
            else
                out += r.monthNames[p.month - 1];
            break;
        case 'y':
            // A single y is the day of the year, yy the year modulo 100 padded to two digits, and
            // three or more the full year.
            if (run == 1)
                out += std::to_string(dayOfYear(p));
            else if (run == 2)
                out += twoDigits(p.year % 100);
            else
                out += std::to_string(p.year);
            break;
        case 'h':
            out += run == 1 ? std::to_string(hour) : twoDigits(hour);
            break;
        case 'n':
            out += run == 1 ? std::to_string(p.minute) : twoDigits(p.minute);
            break;
        case 's':
            out += run == 1 ? std::to_string(p.second) : twoDigits(p.second);
            break;
        case 'w':
            // w is the weekday from 1 to 7, Sunday first; ww and longer runs give the week of the
            // year.
            if (run == 1) {
                out += std::to_string(weekdayOf(p));
            } else {
                DateParts first{p.year, 1, 1, 0, 0, 0};
                // Weeks begin on Sunday, and the week holding January 1 is week 1. If January 1 is
                // a Saturday (weekday 7), January 1 gives (1 + 7 - 2) / 7 + 1 = 1 and Sunday,
                // January 2 gives (2 + 5) / 7 + 1 = 2.
                out += std::to_string((dayOfYear(p) + weekdayOf(first) - 2) / 7 + 1);
            }
            break;
        case 'q':
            // Months 1 to 3 give quarter 1, and months 10 to 12 give quarter 4.
            out += std::to_string((p.month - 1) / 3 + 1);
            break;
        case 'c':
            // At depth 1, "c" writes nothing.
            if (depth == 0)
                out += generalDate(value);
            break;
        case 't':
            // Only "ttttt" at depth 0 expands, into the time of day in the regional long-time
            // pattern. The fraction is taken as an absolute value, so a negative serial still
            // yields a forward time. Any other run of t is copied as written.
            if (run == 5 && depth == 0) {
                DateTime timeOnly(std::fabs(value.serial() - std::trunc(value.serial())));
                out += renderDate(timeOnly, r.longTime, 1);
            } else {
                out.append(rest.substr(0, run));
            }
            break;
        default:
            dateToken = false;
            // "/" becomes the regional date separator; every other character, ":" included, is
            // copied as it is.
            if (c == '/')
                out += r.dateSeparator();
            else
                out += c;
            i += 1;
            continue;
        }
        if (dateToken) {
            // Only date tokens reach this point, because the default branch has already moved on
            // by one character.
            lastWasHour = l == 'h';
            i += run;
        }
    }
    return out;
}

// ---------------------------------------------------------------- numbers

enum class Tok { Zero, Hash, Point, Literal, Percent, Exponent };

// One piece of a number pattern. For an Exponent token the text is the exponent letter as written,
// "E" or "e", which is echoed back so the output keeps its case.
struct Token
{
    Tok kind;
    std::string text; // literal text, or "+"/"-" and the exponent's digits
};

// Counts collected while cutting a number pattern. For "#,##0.00" these are four integer places
// with one of them required, grouping on, and two decimals, both required.
struct NumberPattern
{
    std::vector<Token> tokens;
    bool grouping = false;
    // scaleThousands is the number of commas right before the point, or at the end of the integer
    // part; each one divides the value by 1000.
    int scaleThousands = 0;
    bool percent = false;
    bool hasPoint = false;
    int intPlaces = 0, minIntDigits = 0;
    // minDecDigits is the position of the last "0" after the point: "0.#0" requires two decimals
    // and "0.0#" requires one.
    int decPlaces = 0, minDecDigits = 0;
    bool scientific = false;
    // expMinDigits counts the "0"s after E+ or E-, which is the smallest number of exponent digits
    // written.
    int expMinDigits = 0;
    bool expPlus = false;
};

NumberPattern parseNumberPattern(std::string_view s)
{
    NumberPattern p;
    bool seenPoint = false, seenExp = false;
    bool sawDigitBefore = false;
    int pendingCommas = 0; // commas after the last integer placeholder
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            // A quoted run becomes one literal token without its quotes. An unclosed run goes to
            // the end, and i = end lets the loop's increment finish it.
            std::size_t end = s.find('"', i + 1);
            if (end == std::string_view::npos)
                end = s.size();
            p.tokens.push_back({Tok::Literal, std::string(s.substr(i + 1, end - i - 1))});
            i = end;
            continue;
        }
        if (c == '\\') {
            // A trailing backslash adds nothing.
            if (i + 1 < s.size())
                p.tokens.push_back({Tok::Literal, std::string(1, s[++i])});
            continue;
        }
        // "E" or "e" is an exponent only when a sign follows; a bare "E" falls through to the
        // literal case. Only the first exponent counts.
        if (!seenExp && (c == 'E' || c == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
            seenExp = true;
            p.scientific = true;
            p.expPlus = s[i + 1] == '+';
            std::size_t j = i + 2;
            Token t{Tok::Exponent, std::string(1, c)};
            // Digit placeholders after the sign are consumed here. The "#" ones allow more digits
            // but are not counted as required.
            while (j < s.size() && (s[j] == '0' || s[j] == '#')) {
                if (s[j] == '0')
                    ++p.expMinDigits;
                ++j;
            }
            p.tokens.push_back(t);
            i = j - 1;
            continue;
        }
        // Everything after the exponent, placeholders and points included, is plain text.
        if (seenExp) {
            p.tokens.push_back({Tok::Literal, std::string(1, c)});
            continue;
        }
        if (c == '0' || c == '#') {
            if (!seenPoint) {
                // A comma between integer placeholders asks for grouping.
                if (pendingCommas > 0 && sawDigitBefore)
                    p.grouping = true;
                // pendingCommas resets at every integer placeholder, so only the commas that end
                // the integer part can scale the value.
                pendingCommas = 0;
                // In "#0#" the places count 3 and the required digits 2: the leading "#" adds
                // none, while the "0" and every later placeholder add one each.
                ++p.intPlaces;
                // Every placeholder from the first "0" on must show a digit.
                if (c == '0' || p.minIntDigits > 0)
                    ++p.minIntDigits;
                sawDigitBefore = true;
            } else {
                ++p.decPlaces;
                if (c == '0')
                    p.minDecDigits = p.decPlaces;
            }
            p.tokens.push_back({c == '0' ? Tok::Zero : Tok::Hash, {}});
            continue;
        }
        // Commas after the point fall through and are written as literal commas.
        if (c == ',' && !seenPoint) {
            ++pendingCommas;
            continue;
        }
        // Only the first point is the decimal mark; any later point is a literal.
        if (c == '.' && !seenPoint) {
            seenPoint = true;
            p.hasPoint = true;
            // "0,." scales by 1000 and "#,##0,,." by a million; commas with no placeholder before
            // them never scale.
            if (sawDigitBefore)
                p.scaleThousands = pendingCommas;
            pendingCommas = 0;
            p.tokens.push_back({Tok::Point, {}});
            continue;
        }
        if (c == '%') {
            // The percent sign is written where it stands, and the value is multiplied by 100 only
            // once, however many signs appear.
            p.percent = true;
            p.tokens.push_back({Tok::Percent, {}});
            continue;
        }
        p.tokens.push_back({Tok::Literal, std::string(1, c)});
    }
    // Without a point, trailing commas scale instead: "0," shows 12345 as 12. Literals do not
    // reset pendingCommas, so "0, kg" scales too.
    if (!seenPoint && sawDigitBefore)
        p.scaleThousands = pendingCommas;
    return p;
}

// A receipt or a report formats thousands of amounts with the same few
// patterns, and parsing one cost more than rendering with it.
const NumberPattern &numberPattern(std::string_view s)
{
    // parseNumberPattern depends only on its text, so an earlier result for the same text renders
    // exactly as a fresh parse would.
    return parsedOnce(s, [](std::string_view text) { return parseNumberPattern(text); });
}

// Rounds the digits half away from zero so that `decimals` remain after the
// point; returns the integer and fraction digit texts.
void splitRounded(DecimalDigits d, int decimals, std::string &integer, std::string &fraction)
{
    // DecimalDigits reads as 0.digits × 10^exponent. For example, 1.2345 is "12345" with exponent
    // 1, so with two decimals keep is 3.
    int keep = d.exponent + decimals; // digits to keep from the front
    if (keep < 0) {
        // Nothing survives when the first kept position lies beyond the last digit: 0.0009 with
        // two decimals has exponent -3 and keep -1, so it renders as zero without rounding up.
        d.digits.clear();
    } else if (static_cast<int>(d.digits.size()) > keep) {
        // Rounds half away from zero, since the digits carry no sign and only the first dropped
        // digit is looked at: 0.125 to two places keeps "12", sees "5" and makes "13".
        bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
        d.digits.resize(static_cast<std::size_t>(keep));
        if (up) {
            int k = keep - 1;
            while (k >= 0 && d.digits[static_cast<std::size_t>(k)] == '9')
                d.digits[static_cast<std::size_t>(k--)] = '0';
            if (k >= 0) {
                ++d.digits[static_cast<std::size_t>(k)];
            } else {
                // When all the kept digits are nines the carry adds a digit: 9.99 to one decimal
                // becomes "100" with exponent 2, read as 10.0.
                d.digits.insert(0, 1, '1');
                ++d.exponent;
            }
        }
    }
    integer.clear();
    fraction.clear();
    // Integer positions past the kept digits are zeros, so "12" with exponent 4 is 1200.
    for (int pos = 0; pos < d.exponent; ++pos)
        integer += pos < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(pos)] : '0';
    // Negative positions are the zeros between the point and the first digit: 0.05 is "5" with
    // exponent -1, which gives the fraction "05".
    for (int pos = d.exponent; pos < d.exponent + decimals; ++pos)
        fraction +=
            (pos >= 0 && pos < static_cast<int>(d.digits.size())) ? d.digits[static_cast<std::size_t>(pos)] : '0';
    // Leading zeros are dropped, and a zero integer part becomes empty, which leaves it to the
    // pattern's required digits whether a "0" shows.
    std::size_t nz = integer.find_first_not_of('0');
    integer = nz == std::string::npos ? std::string() : integer.substr(nz);
}

std::string group(const std::string &digits, const std::string &mark)
{
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // Puts a mark before each digit that has a multiple of three digits after it: "1234567"
        // gives 1,234,567 with a comma as the mark.
        if (i > 0 && (n - i) % 3 == 0)
            out += mark;
        out += digits[static_cast<std::size_t>(i)];
    }
    return out;
}

std::string renderNumber(DecimalDigits d, const NumberPattern &p, bool showSign)
{
    const RegionalSettings &r = regional();
    // Moving the exponent multiplies by 100 for a percent, or divides by 1000 for each scaling
    // comma, without touching the digits.
    if (p.percent)
        d.exponent += 2;
    d.exponent -= 3 * p.scaleThousands;
    int exponent10 = 0;
    int lead = p.intPlaces > 0 ? p.intPlaces : 1;
    if (p.scientific && !d.digits.empty()) {
        // Moves the point behind the first lead digits and makes the shift the exponent. 12345
        // under "0.00E+00" becomes 1.2345 with exponent 4, shown as 1.23E+04. Zero has no digits
        // and keeps exponent 0.
        exponent10 = d.exponent - lead;
        d.exponent = lead;
    }
    std::string integer, fraction;
    splitRounded(d, p.decPlaces, integer, fraction);
    // d is still unrounded here, because splitRounded works on a copy, so the retry rounds the
    // original digits again with the point one place further left: 9.996 becomes 0.9996, which
    // rounds to 1.00 with exponent 1.
    if (p.scientific && static_cast<int>(integer.size()) > lead) {
        // Rounding carried into a new digit (9.996 -> 10.00): one more power.
        ++exponent10;
        d.exponent = lead - 1;
        splitRounded(d, p.decPlaces, integer, fraction);
    }
    // Optional decimals ("#") are dropped when they are trailing zeros.
    while (static_cast<int>(fraction.size()) > p.minDecDigits && fraction.back() == '0')
        fraction.pop_back();
    // A negative value that rounds to zero, such as -0.001 under "0.00", shows no minus sign.
    bool allZero = integer.empty() && fraction.find_first_not_of('0') == std::string::npos;
    std::string sign = showSign && d.negative && !allZero ? "-" : "";

    std::string intText = integer;
    // Pads the integer digits to the required count, so 7 under "000" becomes "007".
    if (static_cast<int>(intText.size()) < p.minIntDigits)
        intText.insert(0, static_cast<std::size_t>(p.minIntDigits) - intText.size(), '0');

    std::string out;
    // The sign goes just before the first placeholder, point or exponent, after any literal that
    // comes before them: -5 under "\"$\"0" gives "$-5".
    bool signDone = sign.empty();
    int intSeen = 0;
    std::size_t fracPos = 0;
    bool inFraction = false;
    for (const Token &t : p.tokens) {
        switch (t.kind) {
        case Tok::Zero:
        case Tok::Hash:
            if (!signDone) {
                out += sign;
                signDone = true;
            }
            if (!inFraction) {
                ++intSeen;
                if (p.grouping) {
                    // The whole grouped integer goes out at the first integer placeholder and
                    // later ones add nothing, so extra places matter only through minIntDigits.
                    if (intSeen == 1)
                        out += group(intText, r.thousandsSymbol);
                } else {
                    // Digits fill the placeholders from the right; the first
                    // placeholder takes whatever does not fit.
                    int remaining = p.intPlaces - intSeen; // placeholders after this one
                    int len = static_cast<int>(intText.size());
                    if (intSeen == 1) {
                        // With "000" and 12345 the first placeholder takes "123" and the others
                        // take "4" and "5". With "##0" and 7 the first two write nothing and the
                        // last writes "7".
                        int take = len - remaining;
                        if (take > 0)
                            out += intText.substr(0, static_cast<std::size_t>(take));
                    } else {
                        int idx = len - remaining - 1;
                        if (idx >= 0)
                            out += intText[static_cast<std::size_t>(idx)];
                    }
                }
            } else {
                // Decimal placeholders whose digits were trimmed above stay empty.
                if (fracPos < fraction.size())
                    out += fraction[fracPos];
                ++fracPos;
            }
            break;
        case Tok::Point:
            if (!signDone) {
                out += sign;
                signDone = true;
            }
            // With no integer placeholders, as in ".00", the integer digits still appear before
            // the mark, so 12.5 gives 12.50. The mark itself is written even when every decimal
            // was trimmed.
            if (p.intPlaces == 0 && !intText.empty())
                out += intText;
            inFraction = true;
            out += r.decimalSymbol;
            break;
        case Tok::Percent:
            out += '%';
            break;
        case Tok::Literal:
            out += t.text;
            break;
        case Tok::Exponent: {
            if (!signDone) {
                out += sign;
                signDone = true;
            }
            out += t.text;
            // Writes a minus for negative exponents, and a plus only when the pattern says E+.
            if (exponent10 < 0)
                out += '-';
            else if (p.expPlus)
                out += '+';
            std::string e = std::to_string(std::abs(exponent10));
            if (static_cast<int>(e.size()) < p.expMinDigits)
                e.insert(0, static_cast<std::size_t>(p.expMinDigits) - e.size(), '0');
            out += e;
            break;
        }
        }
    }
    // A pattern with no placeholder, point or exponent gets the sign in front of everything.
    if (!signDone)
        out.insert(0, sign);
    return out;
}

DecimalDigits digitsOf(Currency c)
{
    DecimalDigits d;
    // The raw count is in ten-thousandths, so raw 15000 is 1.5.
    std::int64_t raw = c.raw();
    d.negative = raw < 0;
    // Negates in unsigned arithmetic so that the most negative raw value does not overflow.
    unsigned long long mag =
        d.negative ? 0ULL - static_cast<unsigned long long>(raw) : static_cast<unsigned long long>(raw);
    std::string all = std::to_string(mag);
    // Zero returns with no digits.
    if (mag == 0)
        return d;
    // The last four digits are the fraction: "15000" gives exponent 1, and raw 5 gives "5" with
    // exponent -3, that is 0.0005.
    d.exponent = static_cast<int>(all.size()) - 4;
    while (!all.empty() && all.back() == '0')
        all.pop_back();
    d.digits = all;
    return d;
}

std::string namedNumberPattern(std::string_view name, bool &found)
{
    const RegionalSettings &r = regional();
    found = true;
    // The regional count of currency decimals sets how many required zeros follow the point; a
    // count of zero gives no point at all.
    std::string decimals =
        r.currencyDecimals > 0 ? "." + std::string(static_cast<std::size_t>(r.currencyDecimals), '0') : "";
    if (equalsNoCase(name, "Fixed"))
        return "0.00";
    if (equalsNoCase(name, "Standard"))
        return "#,##0.00";
    if (equalsNoCase(name, "Percent"))
        return "0.00%";
    if (equalsNoCase(name, "Scientific"))
        return "0.00E+00";
    // There are two sections, and the second writes its own "-" literal because a chosen negative
    // section suppresses the automatic sign. With the symbol "$" and two decimals this gives "\"$
    // \"#,##0.00;-\"$ \"#,##0.00".
    if (equalsNoCase(name, "Currency"))
        return "\"" + r.currencySymbol + " \"#,##0" + decimals + ";-\"" + r.currencySymbol + " \"#,##0" + decimals;
    found = false;
    return {};
}

std::string formatDigits(const DecimalDigits &d, bool isZero, std::string_view pattern)
{
    std::vector<std::string> parts = sections(pattern);
    std::size_t index = 0;
    // A negative nonzero value uses the second section when it is present and nonempty, and zero
    // uses the third. Everything else uses the first, including negatives when there is no second
    // section. Sections past the third are not used here.
    if (d.negative && !isZero && parts.size() > 1 && !parts[1].empty())
        index = 1;
    else if (isZero && parts.size() > 2 && !parts[2].empty())
        index = 2;
    // A negative section writes its own sign (or none), as the runtime.
    bool showSign = index == 0;
    return renderNumber(d, numberPattern(parts[index]), showSign);
}

std::string booleanNamed(bool b, std::string_view name, bool &found)
{
    found = true;
    // The words are fixed English, not regional.
    if (equalsNoCase(name, "Yes/No"))
        return b ? "Yes" : "No";
    if (equalsNoCase(name, "True/False"))
        return b ? "True" : "False";
    if (equalsNoCase(name, "On/Off"))
        return b ? "On" : "Off";
    found = false;
    return {};
}

std::string namedDatePattern(std::string_view name, bool &found)
{
    const RegionalSettings &r = regional();
    found = true;
    // "General Date" becomes "c". The medium forms are fixed patterns, and the other forms come
    // from the regional settings.
    if (equalsNoCase(name, "General Date"))
        return "c";
    if (equalsNoCase(name, "Long Date"))
        return r.longDate;
    if (equalsNoCase(name, "Medium Date"))
        return "dd-mmm-yy";
    if (equalsNoCase(name, "Short Date"))
        return r.shortDate;
    if (equalsNoCase(name, "Long Time"))
        return r.longTime;
    if (equalsNoCase(name, "Medium Time"))
        return "hh:mm AMPM";
    if (equalsNoCase(name, "Short Time"))
        return r.shortTime;
    found = false;
    return {};
}

std::string formatText(const std::string &text, std::string_view pattern)
{
    // The text patterns: "<" lower case, ">" upper case, "@"/"&" placeholders.
    bool toLower = false, toUpper = false;
    std::size_t placeholders = 0;
    // "!" fills placeholders from the left instead of from the right.
    bool leftToRight = false;
    for (char c : pattern) {
        if (c == '<')
            toLower = true;
        else if (c == '>')
            toUpper = true;
        else if (c == '!')
            leftToRight = true;
        else if (c == '@' || c == '&')
            ++placeholders;
    }
    // "<" and ">" may appear anywhere in the pattern; when both appear, upper case wins.
    std::string value = toUpper ? UCase(text) : toLower ? LCase(text) : text;
    if (placeholders == 0)
        return value;
    // Characters fill "@" placeholders from the right (blank when missing),
    // "&" ones only when there is a character; literals stay in place.
    std::vector<std::string> chars;
    // Takes one character per Mid call, so placeholders count characters the way Len does.
    for (long k = 1; k <= Len(value); ++k)
        chars.push_back(Mid(value, k, 1));
    // Characters beyond the placeholder count are not lost: right-to-left they go before the first
    // placeholder, and left-to-right after the last.
    std::size_t extra = chars.size() > placeholders ? chars.size() - placeholders : 0;
    std::string out;
    std::size_t slot = 0;
    // Right-to-left starts so that the last character meets the last placeholder: "ab" under "@@@"
    // starts at -1 and gives " ab", while with "!" it starts at 0 and gives "ab ".
    long next = leftToRight ? 0 : static_cast<long>(chars.size()) - static_cast<long>(placeholders);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '<' || c == '>' || c == '!')
            continue;
        if (c == '@' || c == '&') {
            if (slot == 0 && !leftToRight)
                for (std::size_t k = 0; k < extra; ++k)
                    out += chars[k];
            // An "&" with no character left writes nothing, and an "@" writes a blank.
            if (next >= 0 && next < static_cast<long>(chars.size()))
                out += chars[static_cast<std::size_t>(next)];
            else if (c == '@')
                out += ' ';
            ++next;
            ++slot;
            if (leftToRight && slot == placeholders)
                for (std::size_t k = static_cast<std::size_t>(next); k < chars.size(); ++k)
                    out += chars[k];
            continue;
        }
        out += c;
    }
    return out;
}

bool isTextPattern(std::string_view pattern)
{
    bool quoted = false;
    // A quoted or escaped "@", "&", "<" or ">" does not make a text pattern.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == '\\')
            ++i;
        else if (!quoted && (c == '@' || c == '&' || c == '<' || c == '>'))
            return true;
    }
    return false;
}

} // namespace

std::string formatDate(DateTime value, std::string_view pattern)
{
    bool found = false;
    // A named form is swapped for its pattern first. An empty pattern, whether given or produced
    // by that swap, falls back to the general date text.
    std::string named = namedDatePattern(pattern, found);
    if (found)
        pattern = named;
    if (pattern.empty())
        return generalDate(value);
    return renderDate(value, pattern, 0);
}

std::string formatNumber(double value, std::string_view pattern)
{
    // Both overloads go through Format with a Variant, so section choice and rounding follow the
    // same rules as for any Variant.
    return Format(Variant(value), pattern);
}

std::string formatNumber(Currency value, std::string_view pattern)
{
    return Format(Variant(value), pattern);
}

DecimalDigits numberDigits(const Variant &value, bool &zero)
{
    DecimalDigits digits;
    // Every branch sets zero, which lets formatDigits pick the zero section; a Variant Empty
    // formats as zero with no digits.
    zero = false;
    switch (value.type()) {
    case VarType::Currency: {
        Currency c = value.toCurrency();
        digits = digitsOf(c);
        zero = c.raw() == 0;
        break;
    }
    case VarType::Empty:
        zero = true;
        break;
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
    case VarType::LongLong:
    case VarType::Boolean: {
        std::int64_t v = value.toLongLong();
        // Integers below 10^15 go through double exactly; larger ones
        // through Currency would overflow, so take their digits directly.
        std::string text = std::to_string(v < 0 ? -(v + 1) : v);
        if (v < 0) {
            // |v| = -(v + 1) + 1 without overflowing at the minimum.
            int k = static_cast<int>(text.size()) - 1;
            // For example, -120 gives "119", which becomes "120", and -100 gives "99", which
            // carries to "100".
            while (k >= 0 && text[static_cast<std::size_t>(k)] == '9')
                text[static_cast<std::size_t>(k--)] = '0';
            if (k >= 0)
                ++text[static_cast<std::size_t>(k)];
            else
                text.insert(0, 1, '1');
        }
        digits.negative = v < 0;
        zero = v == 0;
        if (!zero) {
            // The exponent is the digit count and trailing zeros are dropped, so 1200 is "12" with
            // exponent 4.
            digits.exponent = static_cast<int>(text.size());
            while (text.back() == '0')
                text.pop_back();
            digits.digits = text;
        }
        break;
    }
    case VarType::Single: {
        double d = value.toDouble();
        digits = decimalDigits(d, 7);
        zero = d == 0.0;
        break;
    }
    default: {
        double d = value.toDouble();
        digits = decimalDigits(d, 15);
        zero = d == 0.0;
        break;
    }
    }
    return digits;
}

std::string Format(const Variant &value, std::string_view pattern)
{
    if (value.isNull()) {
        std::vector<std::string> parts = sections(pattern);
        // A Null uses only a fourth section, rendered with no digits and no sign, so
        // "0;-0;0;\"n/a\"" gives n/a. Without a fourth section, or under a date pattern, the
        // result is empty.
        return parts.size() > 3 && !isDatePattern(pattern) ? renderNumber({}, numberPattern(parts[3]), false)
                                                           : std::string();
    }
    bool found = false;
    std::string named;
    // "General Number" behaves as no pattern, which gives the value's own text.
    if (equalsNoCase(pattern, "General Number"))
        pattern = {};
    if (value.type() == VarType::Boolean) {
        // Boolean names apply only to Boolean values, and unmatched names fall through, so a
        // Boolean under a number pattern is formatted as its integer value.
        std::string b = booleanNamed(value.toBool(), pattern, found);
        if (found)
            return b;
    }
    // A pattern that has a date letter as well as a text marker is treated as a date pattern.
    if (isTextPattern(pattern) && !isDatePattern(pattern))
        return formatText(value.toString(), pattern);
    if (pattern.empty())
        return value.toString();

    // Named number formats first: "Standard" is no date pattern for all its "d".
    bool datePattern = false;
    named = namedNumberPattern(pattern, found);
    if (!found) {
        named = namedDatePattern(pattern, found);
        // datePattern is true for a named date form, or for any unnamed pattern that isDatePattern
        // accepts.
        datePattern = found || isDatePattern(pattern);
        if (!found)
            named = std::string(pattern);
    }
    if (datePattern) {
        DateTime d;
        if (value.isString()) {
            // Strings are tried as date text first, then as a numeric serial; text that is neither
            // comes back unchanged.
            if (!parseDateText(value.str(), d)) {
                if (!value.isNumeric())
                    return value.str();
                d = value.toDate();
            }
        } else if (value.type() == VarType::Date) {
            d = value.toDate();
        } else {
            // Other values are taken as day serials through their double value.
            d = Variant(value.toDouble()).toDate();
        }
        return formatDate(d, named);
    }
    // Under a number pattern, non-numeric text is returned as it is.
    if (value.isString() && !value.isNumeric())
        return value.str();
    if (value.type() == VarType::Date)
        return Format(Variant(value.toDouble()), named);

    bool zero = false;
    // Numeric strings and all other values go through their decimal digits and the section rules.
    const DecimalDigits digits = numberDigits(value, zero);
    return formatDigits(digits, zero, named);
}

} // namespace rt
