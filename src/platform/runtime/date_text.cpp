// Reading dates the permissive way the runtime does. The text is cut into
// numbers and words; the words may be month names (regional or English),
// "de" of "5 de febrero de 2024", weekday names (ignored) and AM/PM; the
// numbers are assigned to day, month and year in the regional order, then in
// the other orders the runtime falls back to.
#include "platform/runtime/date_text.h"

#include "platform/runtime/format.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/strings.h"

#include <cmath>
#include <optional>
#include <vector>

namespace rt {

namespace {

struct Piece
{
    bool number = false;
    int value = 0;
    int digits = 0;
    std::string word; // lower case
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isWordByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (static_cast<unsigned char>(c) >= 0x80);
}

bool validDate(int y, int m, int d)
{
    if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1)
        return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= (m == 2 && leap ? 29 : days[m - 1]);
}

// Two-digit years fall in 1930..2029, the workstation's default window.
int fullYear(const Piece &p)
{
    if (p.digits <= 2)
        return p.value < 30 ? 2000 + p.value : 1900 + p.value;
    return p.value;
}

int monthFromWord(const std::string &word)
{
    static const char *english[] = {"january", "february", "march",     "april",   "may",      "june",
                                    "july",    "august",   "september", "october", "november", "december"};
    const RegionalSettings &r = regional();
    for (int m = 0; m < 12; ++m) {
        if (word == LCase(r.monthNames[static_cast<std::size_t>(m)]) || word == english[m])
            return m + 1;
    }
    // Abbreviations: the regional ones, or the first three letters of either name.
    for (int m = 0; m < 12; ++m) {
        if (word == LCase(r.monthAbbrevs[static_cast<std::size_t>(m)]))
            return m + 1;
        if (word.size() >= 3 && (LCase(r.monthNames[static_cast<std::size_t>(m)]).rfind(word, 0) == 0 ||
                                 std::string(english[m]).rfind(word, 0) == 0))
            return m + 1;
    }
    return 0;
}

bool isWeekdayWord(const std::string &word)
{
    static const char *english[] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday",
                                    "sun",    "mon",    "tue",     "wed",       "thu",      "fri",    "sat"};
    const RegionalSettings &r = regional();
    for (std::size_t k = 0; k < 7; ++k) {
        if (word == LCase(r.dayNames[k]) || word == LCase(r.dayAbbrevs[k]))
            return true;
    }
    for (const char *e : english) {
        if (word == e)
            return true;
    }
    return false;
}

int currentYear()
{
    return DateTime::today().year();
}

// Day, month and year from the date part of the text.
bool readDate(const std::vector<Piece> &pieces, bool dotsOnly, DateParts &out)
{
    std::vector<Piece> numbers;
    int namedMonth = 0;
    for (const Piece &p : pieces) {
        if (p.number) {
            numbers.push_back(p);
            continue;
        }
        // Month names first: "mar" is March before it is Tuesday.
        int m = monthFromWord(p.word);
        if (m == 0 && (p.word == "de" || p.word == "of" || isWeekdayWord(p.word)))
            continue;
        if (m == 0 || namedMonth != 0)
            return false;
        namedMonth = m;
    }
    if (namedMonth != 0) {
        // "5 de febrero de 2024", "feb 5, 2024", "febrero 2024", "5-feb".
        if (numbers.size() == 2) {
            int a = 0, b = 1;
            if (numbers[0].digits > 2 || numbers[0].value > 31)
                std::swap(a, b); // year first
            out = {fullYear(numbers[static_cast<std::size_t>(b)]), namedMonth,
                   numbers[static_cast<std::size_t>(a)].value};
        } else if (numbers.size() == 1) {
            const Piece &n = numbers[0];
            if (n.digits > 2 || n.value > 31)
                out = {fullYear(n), namedMonth, 1};
            else
                out = {currentYear(), namedMonth, n.value};
        } else {
            return false;
        }
        return validDate(out.year, out.month, out.day);
    }
    if (numbers.size() == 2) {
        // "05/02" day and month of this year, "02/2024" month and year; a
        // lone dot between two numbers is a decimal number, not a date.
        if (dotsOnly)
            return false;
        const Piece &a = numbers[0], &b = numbers[1];
        if (b.digits > 2 || b.value > 31) {
            out = {fullYear(b), a.value, 1};
            return validDate(out.year, out.month, out.day);
        }
        DateOrder order = regional().dateOrder();
        int y = currentYear();
        if (order == DateOrder::MonthDayYear || order == DateOrder::YearMonthDay) {
            out = {y, a.value, b.value};
            if (!validDate(y, a.value, b.value))
                out = {y, b.value, a.value};
        } else {
            out = {y, b.value, a.value};
            if (!validDate(y, b.value, a.value))
                out = {y, a.value, b.value};
        }
        return validDate(out.year, out.month, out.day);
    }
    if (numbers.size() != 3)
        return false;
    const Piece &a = numbers[0], &b = numbers[1], &c = numbers[2];
    // A leading year (four digits or beyond 31) means year, month, day.
    if (a.digits > 2 || a.value > 31) {
        out = {fullYear(a), b.value, c.value};
        return validDate(out.year, out.month, out.day);
    }
    int y = fullYear(c);
    DateOrder order = regional().dateOrder();
    if (order == DateOrder::MonthDayYear) {
        out = {y, a.value, b.value};
        if (!validDate(y, a.value, b.value))
            out = {y, b.value, a.value};
    } else if (order == DateOrder::YearMonthDay) {
        out = {fullYear(a), b.value, c.value};
    } else {
        out = {y, b.value, a.value};
        if (!validDate(y, b.value, a.value))
            out = {y, a.value, b.value};
    }
    return validDate(out.year, out.month, out.day);
}

// "hh:mm[:ss[.fff]]" with an optional AM/PM marker after it.
bool readTime(std::string_view s, int &hour, int &minute, int &second)
{
    std::vector<int> parts;
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    while (true) {
        std::size_t start = i;
        int v = 0;
        while (i < s.size() && isDigit(s[i]) && i - start < 3)
            v = v * 10 + (s[i++] - '0');
        if (i == start || i - start > 2)
            return false;
        parts.push_back(v);
        if (i < s.size() && s[i] == ':' && parts.size() < 3) {
            ++i;
            continue;
        }
        break;
    }
    if (i < s.size() && s[i] == '.' && parts.size() == 3) {
        ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
    }
    std::string rest = LCase(Trim(s.substr(i)));
    int ampm = 0;
    if (rest == "am" || rest == "a.m." || rest == "a" || rest == "a. m.")
        ampm = 1;
    else if (rest == "pm" || rest == "p.m." || rest == "p" || rest == "p. m.")
        ampm = 2;
    else if (!rest.empty())
        return false;
    if (parts.size() < 2 && ampm == 0)
        return false;
    hour = parts[0];
    minute = parts.size() > 1 ? parts[1] : 0;
    second = parts.size() > 2 ? parts[2] : 0;
    if (ampm != 0) {
        if (hour < 1 || hour > 12)
            return false;
        hour = hour % 12 + (ampm == 2 ? 12 : 0);
    }
    return hour <= 23 && minute <= 59 && second <= 59;
}

} // namespace

bool parseDateText(std::string_view text, DateTime &out)
{
    std::string s = Trim(std::string(text));
    while (!s.empty() && (s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.pop_back();
    if (s.empty())
        return false;
    if (DateTime::parseIso(s, out))
        return true;

    // The time starts at the number right before the first ":"; a bare
    // "3 PM" has none and is read as a time as well.
    std::string datePart = s, timePart;
    std::size_t colon = s.find(':');
    if (colon != std::string::npos) {
        std::size_t start = colon;
        while (start > 0 && isDigit(s[start - 1]))
            --start;
        datePart = s.substr(0, start);
        timePart = s.substr(start);
        // ISO's "T" between date and time.
        if (!datePart.empty() && (datePart.back() == 'T' || datePart.back() == 't') && datePart.size() > 1 &&
            isDigit(datePart[datePart.size() - 2]))
            datePart.pop_back();
    }

    DateParts parts;
    bool haveDate = false;
    std::vector<Piece> pieces;
    bool dotsOnly = true; // no "/" nor "-" between the parts
    for (std::size_t i = 0; i < datePart.size();) {
        char c = datePart[i];
        if (isDigit(c)) {
            Piece p;
            p.number = true;
            while (i < datePart.size() && isDigit(datePart[i])) {
                if (p.digits < 6)
                    p.value = p.value * 10 + (datePart[i] - '0');
                ++p.digits;
                ++i;
            }
            if (p.digits > 4)
                return false;
            pieces.push_back(p);
        } else if (isWordByte(c)) {
            std::size_t start = i;
            while (i < datePart.size() && isWordByte(datePart[i]))
                ++i;
            Piece p;
            p.word = LCase(datePart.substr(start, i - start));
            pieces.push_back(p);
            if (i < datePart.size() && datePart[i] == '.')
                ++i; // "feb." and "sept." abbreviations
        } else if (c == '/' || c == '-' || c == '.' || c == ',' || c == ' ') {
            if (c == '/' || c == '-')
                dotsOnly = false;
            ++i;
        } else {
            return false;
        }
    }
    if (timePart.empty() && pieces.size() >= 2 && !pieces.back().number &&
        (pieces.back().word == "am" || pieces.back().word == "pm") && pieces[pieces.size() - 2].number) {
        // An hour with only its marker ("3 PM"), perhaps after a date.
        timePart = std::to_string(pieces[pieces.size() - 2].value) + " " + pieces.back().word;
        pieces.resize(pieces.size() - 2);
    }
    // A bare number is not a date.
    if (pieces.size() == 1 && pieces[0].number)
        return false;
    if (!pieces.empty()) {
        if (!readDate(pieces, dotsOnly, parts))
            return false;
        haveDate = true;
    }
    int hour = 0, minute = 0, second = 0;
    if (!timePart.empty() && !readTime(timePart, hour, minute, second))
        return false;
    if (!haveDate && timePart.empty())
        return false;
    double time = (hour * 3600 + minute * 60 + second) / 86400.0;
    if (!haveDate) {
        out = DateTime(time);
        return true;
    }
    parts.hour = hour;
    parts.minute = minute;
    parts.second = second;
    out = DateTime::fromParts(parts);
    return true;
}

std::string dateToText(DateTime value)
{
    const RegionalSettings &r = regional();
    double whole = std::trunc(value.serial());
    DateParts p = value.parts();
    bool hasTime = p.hour != 0 || p.minute != 0 || p.second != 0;
    if (whole == 0.0 && std::fabs(value.serial()) < 1.0)
        return formatDate(value, r.longTime);
    if (!hasTime)
        return formatDate(value, r.shortDate);
    return formatDate(value, r.shortDate) + " " + formatDate(value, r.longTime);
}

} // namespace rt
