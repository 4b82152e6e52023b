// A date column compared with a date literal, as the server compares them:
// as instants, whatever text a row holds its date in. The databases hold
// dates as texts, and not always in one form: '2026-02-01',
// '2026-02-01 00:00:00', '2026-02-01 00:00:00.000' (what another program or
// a server's export writes) and '2026-02-01T00:00:00' are one instant, but as
// texts the last three sort after '2026-02-01', so a period ending that day
// left them out.
//
// The translator writes `FECHA <= L` as
//     (FECHA <= tsql_date_bound(L, 'FECHA', Through)
//      AND (+FECHA < tsql_date_bound(L, 'FECHA', DayFrom)
//           OR +FECHA > tsql_date_bound(L, 'FECHA', DayThrough)
//           OR tsql_date_order(FECHA, L) <= 0))
// Texts of one day begin with that day's 'YYYY-MM-DD', so as texts the days
// are in order and only the literal's own day needs reading: the first
// comparison takes the rows up to the end of that day, through the column's
// index (the bounds have constant arguments, worked out once per statement),
// and only the rows of that day reach tsql_date_order. For a column that does
// not hold dates the bound is the literal itself and the day an empty range,
// so the comparison is the one written, on texts, and no row calls a function.
// A column "holds dates" when some table declares its name a date
// (ColumnTypes::holdsDates): the suite's FECHA is a datetime in the ledger and
// a text elsewhere, and a text column of other texts compares the same
// either way, since only texts beginning with the literal's day are read as
// dates.
#include "platform/tsql/date_text.h"
#include "platform/tsql/numeric_type.h"
#include "platform/tsql/registration.h"

#include "platform/tsql/sqlite_api.h"

#include <optional>
#include <string>

namespace tsql {

namespace {

std::string_view textOf(sqlite3_value *v)
{
    return {reinterpret_cast<const char *>(sqlite3_value_text(v)), std::size_t(sqlite3_value_bytes(v))};
}

// Past the day's texts: they go on with ' ', 'T' or nothing, each below '~'
// (also folded to either case under the text collation), and the next day's
// differ from them within the first ten characters.
constexpr char PastDay = '~';

std::string boundText(const DateTime &d, DateBound bound)
{
    std::string day = isoText(d, false);
    switch (bound) {
    case DateBound::Below:
        // The day before's last texts begin with this day's text with its last
        // digit one less (a character below '0' for a day ending in 0, which
        // still sorts between the two days).
        day.back() = char(day.back() - 1);
        return day + PastDay;
    case DateBound::Through:
    case DateBound::DayThrough:
        return day + PastDay;
    case DateBound::From:
    case DateBound::DayFrom:
        break;
    }
    return day;
}

// Whether the column named by argument `index` holds dates, resolved once
// per statement through SQLite's auxiliary data.
bool holdsDates(sqlite3_context *ctx, sqlite3_value **argv, int index)
{
    if (sqlite3_value_type(argv[index]) != SQLITE_TEXT)
        return false;
    if (const auto *kept = static_cast<const bool *>(sqlite3_get_auxdata(ctx, index)))
        return *kept;
    const bool dates = columnTypesOf(ctx).holdsDates(sqlite3_context_db_handle(ctx), textOf(argv[index]));
    sqlite3_set_auxdata(ctx, index, new bool(dates), [](void *p) { delete static_cast<bool *>(p); });
    return dates;
}

// tsql_date_bound(literal, column, bound).
void dateBound(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto bound = DateBound(sqlite3_value_int(argv[2]));
    const bool dayRange = bound == DateBound::DayFrom || bound == DateBound::DayThrough;
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && holdsDates(ctx, argv, 1)) {
        if (const auto d = parseDateText(textOf(argv[0]))) {
            const std::string text = boundText(*d, bound);
            return sqlite3_result_text(ctx, text.data(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
    if (!dayRange)
        return sqlite3_result_value(ctx, argv[0]);
    // Every text and number sorts before a blob: each value is below the
    // day's "first text", none above its "last", and the order is never asked.
    static const unsigned char from = 0xff, through = 0x00;
    sqlite3_result_blob(ctx, bound == DateBound::DayFrom ? &from : &through, 1, SQLITE_STATIC);
}

// tsql_date_order(value, literal): -1, 0 or 1 as the value's instant is
// before, at or after the literal's; NULL for NULL. A value that reads as no
// date (no server's datetime column could hold it) compares as text.
void dateOrder(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::optional<DateTime> literal;
    if (const auto *kept = static_cast<const std::optional<DateTime> *>(sqlite3_get_auxdata(ctx, 1))) {
        literal = *kept;
    } else {
        literal = parseDateText(textOf(argv[1]));
        sqlite3_set_auxdata(ctx, 1, new std::optional<DateTime>(literal),
                            [](void *p) { delete static_cast<std::optional<DateTime> *>(p); });
    }
    const std::string_view text = textOf(argv[0]);
    const auto value = parseDateText(text);
    if (!value || !literal) {
        const std::string_view other = textOf(argv[1]);
        const int c = text.compare(other);
        return sqlite3_result_int(ctx, (c > 0) - (c < 0));
    }
    const long long a = instantOf(*value), b = instantOf(*literal);
    sqlite3_result_int(ctx, (a > b) - (a < b));
}

} // namespace

void registerDateComparison(sqlite3 *db, const std::shared_ptr<ColumnTypes> &types)
{
    sqlite3_create_function_v2(db, "tsql_date_bound", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, shareColumnTypes(types),
                               dateBound, nullptr, nullptr, releaseColumnTypes);
    sqlite3_create_function_v2(db, "tsql_date_order", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, dateOrder,
                               nullptr, nullptr, nullptr);
}

} // namespace tsql
