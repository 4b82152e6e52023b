// Serial dates. The day part counts from 30 December 1899; for dates before
// that the serial is negative but the fraction still means the time of day
// forwards (-1.25 is 29 December 1899 at 06:00), as the runtime keeps it.
// Times are rounded to the nearest millisecond when split into parts, because
// a serial built from parts (h/24 + m/1440 ...) is rarely exact; the second
// shown is the one the time is in, so that 23:59:59.997 (a server's last
// datetime of a day) is still that day.
#include "platform/runtime/datetime.h"

#include "platform/errors/error.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace rt {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long long daysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, int &year, int &month, int &day)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

namespace {

// 1899-12-30 counted from 1970-01-01. A constant, not a call: dates built
// while other files' globals are being set up must not see it still zero.
constexpr long long SerialEpoch = -25569;

DateTime fromLocal(bool withTime)
{
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    DateParts p;
    p.year = local.tm_year + 1900;
    p.month = local.tm_mon + 1;
    p.day = local.tm_mday;
    if (withTime) {
        p.hour = local.tm_hour;
        p.minute = local.tm_min;
        p.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    }
    return DateTime::fromParts(p);
}

} // namespace

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

DateTime DateTime::fromParts(const DateParts &p)
{
    if (p.year < 100 || p.year > 9999 || p.month < 1 || p.month > 12 || p.day < 1 ||
        p.day > DaysInMonth(p.year, p.month) || p.hour < 0 || p.hour > 23 || p.minute < 0 || p.minute > 59 ||
        p.second < 0 || p.second > 59 || p.millisecond < 0 || p.millisecond > 999)
        throw Error::runtime(errnum::InvalidProcedureCall);
    long long days = daysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day)) - SerialEpoch;
    double time = p.millisecond == 0
                      ? (p.hour * 3600 + p.minute * 60 + p.second) / 86400.0
                      : ((p.hour * 3600 + p.minute * 60 + p.second) * 1000.0 + p.millisecond) / 86400000.0;
    return DateTime(days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time);
}

DateTime DateTime::fromYmd(int year, int month, int day)
{
    DateParts p;
    p.year = year;
    p.month = month;
    p.day = day;
    return fromParts(p);
}

DateTime DateTime::now()
{
    return fromLocal(true);
}

DateTime DateTime::today()
{
    return fromLocal(false);
}

DateParts DateTime::parts() const
{
    // Outside the years 100..9999 (or not a number at all) a serial has no
    // calendar date; the runtime calls that an overflow.
    if (!(serial_ > -657435.0 && serial_ < 2958466.0))
        throw Error::runtime(errnum::Overflow);
    double whole = std::trunc(serial_);
    auto days = static_cast<long long>(whole);
    auto millis = static_cast<long long>(std::llround(std::fabs(serial_ - whole) * 86400000.0));
    if (millis >= 86400000) {
        // A time a hair below midnight rounds up to the next day.
        millis -= 86400000;
        days += serial_ < 0 ? -1 : 1;
    }
    const long long seconds = millis / 1000;
    DateParts p;
    civilFromDays(days + SerialEpoch, p.year, p.month, p.day);
    p.hour = static_cast<int>(seconds / 3600);
    p.minute = static_cast<int>(seconds / 60 % 60);
    p.second = static_cast<int>(seconds % 60);
    p.millisecond = static_cast<int>(millis % 1000);
    return p;
}

DateTime DateTime::dateOnly() const
{
    DateParts p = parts();
    p.hour = p.minute = p.second = p.millisecond = 0;
    return fromParts(p);
}

std::string DateTime::toIso() const
{
    DateParts p = parts();
    char buf[32];
    if (p.hour == 0 && p.minute == 0 && p.second == 0 && p.millisecond == 0)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day);
    else if (p.millisecond == 0)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                      p.second);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.year, p.month, p.day, p.hour, p.minute,
                      p.second, p.millisecond);
    return buf;
}

namespace {

// The parts of "YYYY-MM-DD", optionally followed by " HH:MM[:SS]" or
// "THH:MM[:SS]" and a fraction of a second, kept to the millisecond; false for any
// other text. The parts are not checked against the calendar.
bool isoParts(const std::string &text, DateParts &p)
{
    if (text.size() < 10)
        return false;
    for (int k : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[k] < '0' || text[k] > '9')
            return false;
    }
    auto two = [&](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    auto digits = [&](std::size_t at) {
        return text[at] >= '0' && text[at] <= '9' && text[at + 1] >= '0' && text[at + 1] <= '9';
    };
    // The forms the database gives every date in, read without sscanf (a
    // ledger's report reads a few hundred thousand): "YYYY-MM-DD" and
    // "YYYY-MM-DD HH:MM:SS".
    if (text[4] == '-' && text[7] == '-' &&
        (text.size() == 10 || (text.size() == 19 && text[10] == ' ' && text[13] == ':' && text[16] == ':' &&
                               digits(11) && digits(14) && digits(17)))) {
        p.year = two(0) * 100 + two(2);
        p.month = two(5);
        p.day = two(8);
        if (text.size() == 19) {
            p.hour = two(11);
            p.minute = two(14);
            p.second = two(17);
        }
        return true;
    }
    int consumed = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &p.year, &p.month, &p.day, &consumed) != 3 || consumed != 10)
        return false;
    std::size_t i = static_cast<std::size_t>(consumed);
    if (i < text.size()) {
        if (text[i] != ' ' && text[i] != 'T')
            return false;
        const char *rest = text.c_str() + i + 1;
        int used = 0;
        if (std::sscanf(rest, "%2d:%2d%n", &p.hour, &p.minute, &used) != 2 || used != 5)
            return false;
        rest += used;
        if (*rest == ':') {
            if (std::sscanf(rest + 1, "%2d%n", &p.second, &used) != 1 || used != 2)
                return false;
            rest += 3;
            if (*rest == '.') {
                // Milliseconds kept, finer digits dropped: the day's last
                // instant stays in its day.
                ++rest;
                for (int scale = 100; *rest >= '0' && *rest <= '9'; ++rest, scale /= 10)
                    p.millisecond += (*rest - '0') * scale;
            }
        }
        if (*rest != '\0')
            return false;
    }
    return true;
}

} // namespace

bool DateTime::parseIso(const std::string &text, DateTime &out)
{
    DateParts p;
    if (!isoParts(text, p))
        return false;
    try {
        out = fromParts(p);
    } catch (const Error &) {
        return false;
    }
    return true;
}

} // namespace rt
