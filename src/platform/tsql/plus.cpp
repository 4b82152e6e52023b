// The "+" of the suite's server, decided by the operands' storage classes at
// run time because SQLite columns carry no declared type in an expression:
// two texts concatenate, a NULL gives NULL, a date-time text and a number add
// days (the server's datetime + int), anything else adds as numbers, a text
// being read as the number it spells.
#include "platform/tsql/date_text.h"
#include "platform/tsql/registration.h"

#include <sqlite3.h>

#include <string>

namespace tsql {

namespace {

bool looksLikeIsoDate(const unsigned char *s, int n)
{
    return n >= 10 && s[4] == '-' && s[7] == '-' && s[0] >= '0' && s[0] <= '9';
}

void addDays(sqlite3_context *ctx, sqlite3_value *date, sqlite3_value *days)
{
    const std::string_view text(reinterpret_cast<const char *>(sqlite3_value_text(date)),
                                std::size_t(sqlite3_value_bytes(date)));
    const auto d = parseDateText(text);
    if (!d) {
        sqlite3_result_double(ctx, sqlite3_value_double(date) + sqlite3_value_double(days));
        return;
    }
    const long long n = sqlite3_value_int64(days);
    DateTime shifted = fromDayNumber(dayNumber(d->year, d->month, d->day) + n);
    shifted.hour = d->hour;
    shifted.minute = d->minute;
    shifted.second = d->second;
    const std::string out = isoText(shifted, d->hasTime);
    sqlite3_result_text(ctx, out.c_str(), int(out.size()), SQLITE_TRANSIENT);
}

void plus(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int ta = sqlite3_value_type(argv[0]);
    const int tb = sqlite3_value_type(argv[1]);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const bool textA = ta == SQLITE_TEXT || ta == SQLITE_BLOB;
    const bool textB = tb == SQLITE_TEXT || tb == SQLITE_BLOB;
    if (textA && textB) {
        const int na = sqlite3_value_bytes(argv[0]);
        const auto *sa = sqlite3_value_text(argv[0]);
        const int nb = sqlite3_value_bytes(argv[1]);
        const auto *sb = sqlite3_value_text(argv[1]);
        std::string out;
        out.reserve(std::size_t(na + nb));
        out.append(reinterpret_cast<const char *>(sa), std::size_t(na));
        out.append(reinterpret_cast<const char *>(sb), std::size_t(nb));
        sqlite3_result_text(ctx, out.data(), int(out.size()), SQLITE_TRANSIENT);
        return;
    }
    if (textA && looksLikeIsoDate(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0])))
        return addDays(ctx, argv[0], argv[1]);
    if (textB && looksLikeIsoDate(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1])))
        return addDays(ctx, argv[1], argv[0]);
    // Numeric addition; a text takes the numeric form SQLite gives it.
    sqlite3_value *a = argv[0];
    sqlite3_value *b = argv[1];
    const int na = textA ? sqlite3_value_numeric_type(a) : ta;
    const int nb = textB ? sqlite3_value_numeric_type(b) : tb;
    if (na == SQLITE_INTEGER && nb == SQLITE_INTEGER) {
        long long r = 0;
        if (!__builtin_add_overflow(sqlite3_value_int64(a), sqlite3_value_int64(b), &r))
            return sqlite3_result_int64(ctx, r);
    }
    sqlite3_result_double(ctx, sqlite3_value_double(a) + sqlite3_value_double(b));
}

} // namespace

void registerPlus(sqlite3 *db)
{
    sqlite3_create_function_v2(db, "tsql_add", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, plus, nullptr, nullptr,
                               nullptr);
}

} // namespace tsql
