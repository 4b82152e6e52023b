// Date arithmetic. Serial days count from 30 December 1899 and the fraction
// is the time of day, read forwards even for negative serials; so every
// computation splits a date into its day number and its seconds, works on
// those, and composes the serial back.
#include "platform/runtime/dates.h"

#include "platform/errors/error.h"
#include "platform/runtime/strings.h"

#include <cmath>
#include <string>

namespace rt {

namespace {

// Error 5; being noreturn, it can end the interval chains below without a return value.
[[noreturn]] void invalidCall()
{
    throw Error::runtime(errnum::InvalidProcedureCall);
}

struct DayAndSeconds
{
    long long day = 0;     // serial of the day at midnight
    long long seconds = 0; // into that day
    int millisecond = 0;   // into that second: kept by the arithmetic, as a server's datetime keeps it
};

DayAndSeconds split(DateTime d)
{
    DateParts p = d.parts();
    DayAndSeconds s;
    s.day = static_cast<long long>(DateTime::fromYmd(p.year, p.month, p.day).serial());
    s.seconds = p.hour * 3600LL + p.minute * 60LL + p.second;
    s.millisecond = p.millisecond;
    return s;
}

constexpr long long MinDay = -657434; // 1 January 100
constexpr long long MaxDay = 2958465; // 31 December 9999

DateTime compose(long long day, long long seconds, int millisecond = 0)
{
    // Floor division carries whole days out of the seconds either way: -1 second becomes day -1,
    // and 90000 seconds day +1 with 3600 left.
    day += seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    seconds = ((seconds % 86400) + 86400) % 86400;
    if (day < MinDay || day > MaxDay)
        invalidCall();
    double time = static_cast<double>(seconds * 1000 + millisecond) / 86400000.0;
    // A negative day subtracts its time, since the fraction runs forwards: day -1 with 21600
    // seconds gives -1.25.
    return DateTime(day >= 0 ? static_cast<double>(day) + time : static_cast<double>(day) - time);
}

// Rounds toward minus infinity, unlike C++ division: floorDiv(-1, 12) is -1, not 0, so month total
// -1 splits into year -1, December.
long long floorDiv(long long a, long long b)
{
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Trimmed and lower-cased so " YYYY" and "yyyy" name the same interval.
std::string intervalOf(std::string_view interval)
{
    return LCase(Trim(interval));
}

int weekdayOfDay(long long day, int firstDayOfWeek)
{
    // Serial 1 (31 December 1899) was a Sunday.
    int sundayBased = static_cast<int>(((day - 1) % 7 + 7) % 7); // 0 = Sunday
    // Shifts the Sunday-based index so the chosen first day is 1: serial 45292 (1 January 2024) is
    // Monday, so with firstDayOfWeek 2 it returns 1.
    return (sundayBased - (firstDayOfWeek - 1) + 7) % 7 + 1;
}

void checkFirstDay(int firstDayOfWeek)
{
    if (firstDayOfWeek < 1 || firstDayOfWeek > 7)
        invalidCall();
}

} // namespace

DateTime DateSerial(int year, int month, int day)
{
    if (year >= 0 && year < 30)
        year += 2000;
    else if (year >= 30 && year < 100)
        year += 1900;
    // Year and month fold into one month count so any month rolls over: year 2024, month 13 gives
    // 24300, which splits into 2025 and January.
    long long months = static_cast<long long>(year) * 12 + (month - 1);
    long long y = floorDiv(months, 12);
    int m = static_cast<int>(months - y * 12) + 1;
    if (y < 100 || y > 9999)
        invalidCall();
    long long first = static_cast<long long>(DateTime::fromYmd(static_cast<int>(y), m, 1).serial());
    // The day is an offset from the 1st, so day 0 lands on the previous month's last day; compose
    // raises error 5 when the offset leaves the supported days.
    return compose(first + (day - 1), 0);
}

DateTime TimeSerial(int hour, int minute, int second)
{
    long long total = hour * 3600LL + minute * 60LL + second;
    // A negative total rolls back into day -1: TimeSerial(-1, 0, 0) is day -1 at 23:00.
    return compose(0, total);
}

DateTime DateAdd(std::string_view interval, double number, DateTime date)
{
    std::string what = intervalOf(interval);
    // The bound keeps n x 12 and n x 3600 well inside 64 bits; NaN and infinities are refused too.
    if (!std::isfinite(number) || std::fabs(number) > 1e9)
        invalidCall();
    auto n = static_cast<long long>(std::trunc(number));
    // Splitting first means a date outside the years 100..9999 raises Overflow before the interval
    // is even checked.
    DayAndSeconds s = split(date);
    if (what == "yyyy" || what == "q" || what == "m") {
        long long months = n * (what == "yyyy" ? 12 : what == "q" ? 3 : 1);
        DateParts p = date.parts();
        long long total = static_cast<long long>(p.year) * 12 + (p.month - 1) + months;
        long long y = floorDiv(total, 12);
        int m = static_cast<int>(total - y * 12) + 1;
        if (y < 100 || y > 9999)
            invalidCall();
        // Clamping the day: 31 January 2024 plus one month gives total 24289, February 2024, and
        // min(31, 29) is 29.
        int d = std::min(p.day, DaysInMonth(static_cast<int>(y), m));
        long long day = static_cast<long long>(DateTime::fromYmd(static_cast<int>(y), m, d).serial());
        return compose(day, s.seconds, s.millisecond);
    }
    if (what == "d" || what == "y" || what == "w")
        return compose(s.day + n, s.seconds, s.millisecond);
    if (what == "ww")
        return compose(s.day + 7 * n, s.seconds, s.millisecond);
    if (what == "h")
        return compose(s.day, s.seconds + n * 3600, s.millisecond);
    if (what == "n")
        return compose(s.day, s.seconds + n * 60, s.millisecond);
    if (what == "s")
        return compose(s.day, s.seconds + n, s.millisecond);
    invalidCall();
}

std::int64_t DateDiff(std::string_view interval, DateTime from, DateTime to, int firstDayOfWeek)
{
    checkFirstDay(firstDayOfWeek);
    std::string what = intervalOf(interval);
    DayAndSeconds a = split(from), b = split(to);
    DateParts pa = from.parts(), pb = to.parts();
    // Calendar fields only: 31 December to 1 January counts one year, 1 January to 31 December
    // none.
    if (what == "yyyy")
        return pb.year - pa.year;
    if (what == "q")
        return (pb.year * 4LL + (pb.month - 1) / 3) - (pa.year * 4LL + (pa.month - 1) / 3);
    if (what == "m")
        return (pb.year * 12LL + pb.month) - (pa.year * 12LL + pa.month);
    if (what == "d" || what == "y")
        return b.day - a.day;
    // C++ division truncates toward zero, so 13 days back gives -1, not -2.
    if (what == "w")
        return (b.day - a.day) / 7;
    if (what == "ww") {
        // Both dates move back to the first day of their week, so the difference is an exact
        // multiple of seven.
        long long startA = a.day - (weekdayOfDay(a.day, firstDayOfWeek) - 1);
        long long startB = b.day - (weekdayOfDay(b.day, firstDayOfWeek) - 1);
        return (startB - startA) / 7;
    }
    // Absolute seconds with floor division count the hour and minute boundaries crossed: 10:59:59
    // to 11:00:00 is one hour; milliseconds take no part.
    long long ta = a.day * 86400 + a.seconds, tb = b.day * 86400 + b.seconds;
    if (what == "h")
        return floorDiv(tb, 3600) - floorDiv(ta, 3600);
    if (what == "n")
        return floorDiv(tb, 60) - floorDiv(ta, 60);
    if (what == "s")
        return tb - ta;
    invalidCall();
}

int DatePart(std::string_view interval, DateTime date, int firstDayOfWeek)
{
    checkFirstDay(firstDayOfWeek);
    std::string what = intervalOf(interval);
    DateParts p = date.parts();
    DayAndSeconds s = split(date);
    if (what == "yyyy")
        return p.year;
    if (what == "q")
        return (p.month - 1) / 3 + 1;
    if (what == "m")
        return p.month;
    if (what == "y")
        return static_cast<int>(s.day - static_cast<long long>(DateTime::fromYmd(p.year, 1, 1).serial())) + 1;
    if (what == "d")
        return p.day;
    if (what == "w")
        return weekdayOfDay(s.day, firstDayOfWeek);
    if (what == "ww") {
        // Week 1 is the one holding 1 January.
        long long jan1 = static_cast<long long>(DateTime::fromYmd(p.year, 1, 1).serial());
        long long startJan = jan1 - (weekdayOfDay(jan1, firstDayOfWeek) - 1);
        long long start = s.day - (weekdayOfDay(s.day, firstDayOfWeek) - 1);
        // The date's week start minus 1 January's: for 7 January 2024 (Sunday, serial 45298) with
        // Sunday first, startJan is 45291, giving week 2.
        return static_cast<int>((start - startJan) / 7) + 1;
    }
    if (what == "h")
        return p.hour;
    if (what == "n")
        return p.minute;
    if (what == "s")
        return p.second;
    invalidCall();
}

int Year(DateTime date)
{
    // Each of these reads one field of parts(), so the time is first rounded to the millisecond:
    // 23:59:59.9996 already reads as the next day.
    return date.parts().year;
}

int Month(DateTime date)
{
    return date.parts().month;
}

int Day(DateTime date)
{
    return date.parts().day;
}

int Hour(DateTime date)
{
    return date.parts().hour;
}

int Minute(DateTime date)
{
    return date.parts().minute;
}

int Second(DateTime date)
{
    return date.parts().second;
}

int Weekday(DateTime date, int firstDayOfWeek)
{
    checkFirstDay(firstDayOfWeek);
    return weekdayOfDay(split(date).day, firstDayOfWeek);
}

DateTime Now()
{
    return DateTime::now();
}

DateTime Date()
{
    return DateTime::today();
}

DateTime Time()
{
    DayAndSeconds s = split(DateTime::now());
    return compose(0, s.seconds);
}

} // namespace rt
