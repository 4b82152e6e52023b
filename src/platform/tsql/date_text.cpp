#include "platform/tsql/date_text.h"

#include "platform/runtime/datetime.h"

#include <cstdio>
#include <ctime>

namespace tsql {

namespace {

bool readDigits(std::string_view s, std::size_t &pos, std::size_t count, int &value)
{
    if (pos + count > s.size())
        return false;
    int v = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = s[pos + i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    pos += count;
    value = v;
    return true;
}

// One or two digits (day and month of 'd/m/yyyy').
bool readShort(std::string_view s, std::size_t &pos, int &value)
{
    if (!readDigits(s, pos, 1, value))
        return false;
    int second = 0;
    if (readDigits(s, pos, 1, second))
        value = value * 10 + second;
    return true;
}

bool readTime(std::string_view s, std::size_t pos, DateTime &d)
{
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == 'T'))
        ++pos;
    if (pos >= s.size())
        return true;
    if (!readShort(s, pos, d.hour) || pos >= s.size() || s[pos++] != ':' || !readDigits(s, pos, 2, d.minute))
        return false;
    if (pos < s.size() && s[pos] == ':') {
        ++pos;
        if (!readDigits(s, pos, 2, d.second))
            return false;
        if (pos < s.size() && s[pos] == '.') {
            // Milliseconds kept, finer digits dropped.
            ++pos;
            for (int scale = 100; pos < s.size() && s[pos] >= '0' && s[pos] <= '9'; ++pos, scale /= 10)
                d.millisecond += (s[pos] - '0') * scale;
        }
    }
    d.hasTime = true;
    return d.hour < 24 && d.minute < 60 && d.second < 60;
}

bool valid(const DateTime &d)
{
    return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= rt::DaysInMonth(d.year, d.month);
}

} // namespace

std::optional<DateTime> parseDateText(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    DateTime d;
    std::size_t pos = 0;
    if (s.size() >= 10 && s[4] == '-') {
        if (!readDigits(s, pos, 4, d.year) || s[pos++] != '-' || !readDigits(s, pos, 2, d.month) || s[pos++] != '-' ||
            !readDigits(s, pos, 2, d.day))
            return std::nullopt;
    } else if (s.size() >= 8 && s.find('/') == std::string_view::npos) {
        if (!readDigits(s, pos, 4, d.year) || !readDigits(s, pos, 2, d.month) || !readDigits(s, pos, 2, d.day))
            return std::nullopt;
    } else {
        if (!readShort(s, pos, d.day) || pos >= s.size() || s[pos++] != '/' || !readShort(s, pos, d.month) ||
            pos >= s.size() || s[pos++] != '/' || !readDigits(s, pos, 4, d.year))
            return std::nullopt;
    }
    if (!valid(d) || !readTime(s, pos, d))
        return std::nullopt;
    return d;
}

bool isDateLiteral(std::string_view t)
{
    if (t.size() < 10 || t.front() != '\'' || t.back() != '\'' || t.find('\'', 1) != t.size() - 1)
        return false;
    const std::string_view inner = t.substr(1, t.size() - 2);
    const auto d = parseDateText(inner);
    if (!d)
        return false;
    const bool separated = inner.find_first_of("-/") != std::string_view::npos;
    return separated || d->year >= 1753;
}

long long instantOf(const DateTime &d)
{
    return secondsOf(d) * 1000 + d.millisecond;
}

long long dayNumber(int y, int m, int d)
{
    return rt::daysFromCivil(y, unsigned(m), unsigned(d));
}

DateTime fromDayNumber(long long days)
{
    DateTime d;
    rt::civilFromDays(days, d.year, d.month, d.day);
    return d;
}

int weekday(long long days)
{
    // 1970-01-01 was a Thursday.
    const long long w = (days + 4) % 7;
    return int(w < 0 ? w + 7 : w);
}

long long secondsOf(const DateTime &d)
{
    return dayNumber(d.year, d.month, d.day) * 86400LL + d.hour * 3600LL + d.minute * 60LL + d.second;
}

DateTime fromSeconds(long long secs, bool hasTime)
{
    long long days = secs / 86400, rest = secs % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    DateTime d = fromDayNumber(days);
    d.hour = int(rest / 3600);
    d.minute = int(rest / 60 % 60);
    d.second = int(rest % 60);
    d.hasTime = hasTime;
    return d;
}

std::string isoText(const DateTime &d, bool withTime)
{
    char buf[32];
    if (withTime && d.millisecond != 0)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", d.year, d.month, d.day, d.hour, d.minute,
                      d.second, d.millisecond);
    else if (withTime)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute,
                      d.second);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

DateTime now()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    DateTime d;
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    d.hasTime = true;
    return d;
}

} // namespace tsql
