// Date functions of the suite's server over the ISO texts the demo databases
// store: getdate, day, month, year, datepart, dateadd, datediff, and the
// suite's own fn_solo_fecha (the date without its time).
#include "platform/runtime/datetime.h"
#include "platform/tsql/date_text.h"
#include "platform/tsql/registration.h"

#include "platform/tsql/sqlite_api.h"

#include <cctype>
#include <string>

namespace tsql {

namespace {

enum class Part { Year, Quarter, Month, DayOfYear, Day, Week, Weekday, Hour, Minute, Second, Millisecond, Unknown };

Part partOf(std::string_view text)
{
    std::string p;
    for (char c : text)
        p += char(std::tolower(static_cast<unsigned char>(c)));
    if (p == "year" || p == "yy" || p == "yyyy")
        return Part::Year;
    if (p == "quarter" || p == "qq" || p == "q")
        return Part::Quarter;
    if (p == "month" || p == "mm" || p == "m")
        return Part::Month;
    if (p == "dayofyear" || p == "dy" || p == "y")
        return Part::DayOfYear;
    if (p == "day" || p == "dd" || p == "d")
        return Part::Day;
    if (p == "week" || p == "wk" || p == "ww")
        return Part::Week;
    if (p == "weekday" || p == "dw" || p == "w")
        return Part::Weekday;
    if (p == "hour" || p == "hh")
        return Part::Hour;
    if (p == "minute" || p == "mi" || p == "n")
        return Part::Minute;
    if (p == "second" || p == "ss" || p == "s")
        return Part::Second;
    if (p == "millisecond" || p == "ms")
        return Part::Millisecond;
    return Part::Unknown;
}

std::optional<DateTime> dateArg(sqlite3_value *v)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return std::nullopt;
    return parseDateText({reinterpret_cast<const char *>(sqlite3_value_text(v)), std::size_t(sqlite3_value_bytes(v))});
}

std::string_view textOf(sqlite3_value *v)
{
    return {reinterpret_cast<const char *>(sqlite3_value_text(v)), std::size_t(sqlite3_value_bytes(v))};
}

void resultText(sqlite3_context *ctx, const std::string &s)
{
    sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

void getdate(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, isoText(now(), true));
}

int partValue(const DateTime &d, Part part)
{
    const long long days = dayNumber(d.year, d.month, d.day);
    switch (part) {
    case Part::Year:
        return d.year;
    case Part::Quarter:
        return (d.month - 1) / 3 + 1;
    case Part::Month:
        return d.month;
    case Part::DayOfYear:
        return int(days - dayNumber(d.year, 1, 1) + 1);
    case Part::Day:
        return d.day;
    case Part::Week:
        return int((days - dayNumber(d.year, 1, 1) + weekday(dayNumber(d.year, 1, 1))) / 7 + 1);
    case Part::Weekday:
        return weekday(days) + 1; // Sunday 1, as with the server's default first day
    case Part::Hour:
        return d.hour;
    case Part::Minute:
        return d.minute;
    case Part::Second:
        return d.second;
    case Part::Millisecond:
        return d.millisecond;
    case Part::Unknown:
        break;
    }
    return 0;
}

template <Part P> void partFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto d = dateArg(argv[0]);
    if (!d)
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, partValue(*d, P));
}

void datepart(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Part part = partOf(textOf(argv[0]));
    const auto d = dateArg(argv[1]);
    if (part == Part::Unknown)
        return sqlite3_result_error(ctx, "Invalid parameter 1 specified for datepart.", -1);
    if (!d)
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, partValue(*d, part));
}

DateTime addMonths(DateTime d, long long months)
{
    long long total = d.year * 12LL + (d.month - 1) + months;
    d.year = int(total / 12);
    d.month = int(total % 12) + 1;
    // The last day of a shorter month, as the server clips.
    if (d.day > rt::DaysInMonth(d.year, d.month))
        d.day = rt::DaysInMonth(d.year, d.month);
    return d;
}

void dateadd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Part part = partOf(textOf(argv[0]));
    if (part == Part::Unknown)
        return sqlite3_result_error(ctx, "Invalid parameter 1 specified for dateadd.", -1);
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const auto d = dateArg(argv[2]);
    if (!d)
        return sqlite3_result_null(ctx);
    // The number is an int on the server: anything wider overflows there.
    const double asked = sqlite3_value_double(argv[1]);
    if (!(asked >= -2147483648.0 && asked <= 2147483647.0))
        return sqlite3_result_error(ctx, "Arithmetic overflow error converting expression to data type int.", -1);
    const long long n = sqlite3_value_int64(argv[1]);
    DateTime r = *d;
    switch (part) {
    case Part::Year:
        r = addMonths(r, n * 12);
        break;
    case Part::Quarter:
        r = addMonths(r, n * 3);
        break;
    case Part::Month:
        r = addMonths(r, n);
        break;
    case Part::DayOfYear:
    case Part::Day:
    case Part::Weekday:
        r = fromSeconds(secondsOf(r) + n * 86400, d->hasTime);
        break;
    case Part::Week:
        r = fromSeconds(secondsOf(r) + n * 7 * 86400, d->hasTime);
        break;
    case Part::Hour:
        r = fromSeconds(secondsOf(r) + n * 3600, true);
        break;
    case Part::Minute:
        r = fromSeconds(secondsOf(r) + n * 60, true);
        break;
    case Part::Second:
        r = fromSeconds(secondsOf(r) + n, true);
        break;
    case Part::Millisecond: {
        long long ms = secondsOf(r) * 1000 + r.millisecond + n;
        long long whole = ms / 1000, rest = ms % 1000;
        if (rest < 0) {
            rest += 1000;
            --whole;
        }
        r = fromSeconds(whole, true);
        r.millisecond = int(rest);
        break;
    }
    case Part::Unknown:
        break;
    }
    if (part != Part::Millisecond)
        r.millisecond = d->millisecond;
    if (r.year < 1 || r.year > 9999)
        return sqlite3_result_error(ctx, "Adding a value to a 'datetime' column caused an overflow.", -1);
    // A date-only text stays date-only, so that it still compares with date columns.
    resultText(ctx, isoText(r, r.hasTime));
}

// DATEDIFF counts the boundaries of `part` crossed from the first date to the second.
void datediff(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Part part = partOf(textOf(argv[0]));
    if (part == Part::Unknown)
        return sqlite3_result_error(ctx, "Invalid parameter 1 specified for datediff.", -1);
    const auto a = dateArg(argv[1]);
    const auto b = dateArg(argv[2]);
    if (!a || !b)
        return sqlite3_result_null(ctx);
    const long long da = dayNumber(a->year, a->month, a->day);
    const long long db = dayNumber(b->year, b->month, b->day);
    long long r = 0;
    switch (part) {
    case Part::Year:
        r = b->year - a->year;
        break;
    case Part::Quarter:
        r = (b->year * 4LL + (b->month - 1) / 3) - (a->year * 4LL + (a->month - 1) / 3);
        break;
    case Part::Month:
        r = (b->year * 12LL + b->month) - (a->year * 12LL + a->month);
        break;
    case Part::DayOfYear:
    case Part::Day:
    case Part::Weekday:
        r = db - da;
        break;
    case Part::Week:
        r = (db - weekday(db) - (da - weekday(da))) / 7;
        break;
    case Part::Hour:
        r = (secondsOf(*b) / 3600) - (secondsOf(*a) / 3600);
        break;
    case Part::Minute:
        r = (secondsOf(*b) / 60) - (secondsOf(*a) / 60);
        break;
    case Part::Second:
        r = secondsOf(*b) - secondsOf(*a);
        break;
    case Part::Millisecond:
        r = (secondsOf(*b) - secondsOf(*a)) * 1000 + b->millisecond - a->millisecond;
        break;
    case Part::Unknown:
        break;
    }
    sqlite3_result_int64(ctx, r);
}

void soloFecha(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto d = dateArg(argv[0]);
    if (!d)
        return sqlite3_result_null(ctx);
    resultText(ctx, isoText(*d, false));
}

} // namespace

void registerDateFunctions(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "getdate", 0, SQLITE_UTF8, nullptr, getdate, nullptr, nullptr, nullptr);
    struct Entry
    {
        const char *name;
        int args;
        void (*fn)(sqlite3_context *, int, sqlite3_value **);
    };
    static const Entry entries[] = {
        {"day", 1, partFunction<Part::Day>},
        {"month", 1, partFunction<Part::Month>},
        {"year", 1, partFunction<Part::Year>},
        {"datepart", 2, datepart},
        {"dateadd", 3, dateadd},
        {"datediff", 3, datediff},
        {"fn_solo_fecha", 1, soloFecha},
    };
    for (const auto &e : entries)
        sqlite3_create_function_v2(db, e.name, e.args, flags, nullptr, e.fn, nullptr, nullptr, nullptr);
}

} // namespace tsql
