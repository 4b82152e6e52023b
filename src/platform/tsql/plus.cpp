// The "+" and "-" of the suite's server, decided by the operands' storage
// classes at run time because SQLite columns carry no declared type in an
// expression: two texts concatenate ("+" only), a NULL gives NULL, a date
// text and a number add or take away days (the server's datetime + n and
// datetime - n, a fraction being part of a day; date - date is the days
// between them), anything else is numbers, a text being read as the number
// it spells. Numbers with decimals add and subtract exactly, as the server's
// money and decimal do.
#include "platform/tsql/arithmetic_errors.h"
#include "platform/tsql/date_text.h"
#include "platform/tsql/exact_decimal.h"
#include "platform/tsql/numeric_type.h"
#include "platform/tsql/registration.h"

#include "platform/tsql/sqlite_api.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tsql {

namespace {

bool looksLikeIsoDate(const unsigned char *s, int n)
{
    return n >= 10 && s[4] == '-' && s[7] == '-' && s[0] >= '0' && s[0] <= '9';
}

bool isText(int type)
{
    return type == SQLITE_TEXT || type == SQLITE_BLOB;
}

bool isDateText(sqlite3_value *v)
{
    return isText(sqlite3_value_type(v)) && looksLikeIsoDate(sqlite3_value_text(v), sqlite3_value_bytes(v));
}

void addDays(sqlite3_context *ctx, sqlite3_value *date, double days)
{
    const std::string_view text(reinterpret_cast<const char *>(sqlite3_value_text(date)),
                                std::size_t(sqlite3_value_bytes(date)));
    const auto d = parseDateText(text);
    if (!d)
        return sqlite3_result_double(ctx, sqlite3_value_double(date) + days);
    const long long seconds = std::llround(days * 86400.0);
    // A date without its time stays so after whole days, so that it still
    // compares with the date columns.
    const DateTime shifted = fromSeconds(secondsOf(*d) + seconds, d->hasTime || seconds % 86400 != 0);
    const std::string out = isoText(shifted, shifted.hasTime);
    sqlite3_result_text(ctx, out.c_str(), int(out.size()), SQLITE_TRANSIENT);
}

// date - date: the server gives the difference as a date counted from day 0
// (1900-01-01), which is read back as its number of days; here that number
// itself, whole when the times agree.
void daysBetween(sqlite3_context *ctx, sqlite3_value *from, sqlite3_value *to)
{
    auto read = [](sqlite3_value *v) {
        return parseDateText(
            {reinterpret_cast<const char *>(sqlite3_value_text(v)), std::size_t(sqlite3_value_bytes(v))});
    };
    const auto a = read(from), b = read(to);
    if (!a || !b)
        return sqlite3_result_null(ctx);
    const long long seconds = secondsOf(*b) - secondsOf(*a);
    if (seconds % 86400 == 0)
        return sqlite3_result_int64(ctx, seconds / 86400);
    sqlite3_result_double(ctx, double(seconds) / 86400.0);
}

// Numbers: whole numbers as whole numbers while they fit, anything with
// decimals exactly, a result beyond 38 digits as a double.
void arithmeticValue(sqlite3_context *ctx, sqlite3_value *a, sqlite3_value *b, int sign)
{
    const int na = sqlite3_value_numeric_type(a);
    const int nb = sqlite3_value_numeric_type(b);
    if (na == SQLITE_INTEGER && nb == SQLITE_INTEGER) {
        long long r = 0;
        const bool overflow = sign > 0 ? __builtin_add_overflow(sqlite3_value_int64(a), sqlite3_value_int64(b), &r)
                                       : __builtin_sub_overflow(sqlite3_value_int64(a), sqlite3_value_int64(b), &r);
        if (!overflow)
            return sqlite3_result_int64(ctx, r);
    }
    const double x = sqlite3_value_double(a), y = sqlite3_value_double(b);
    // Amounts of at most four decimals: whole ten-thousandths, no decimal conversion.
    const auto ux = tenThousandths(x), uy = tenThousandths(y);
    long long r = 0;
    if (ux && uy && !(sign > 0 ? __builtin_add_overflow(*ux, *uy, &r) : __builtin_sub_overflow(*ux, *uy, &r)))
        return sqlite3_result_double(ctx, fromTenThousandths(r));
    const auto ex =
        na == SQLITE_INTEGER ? ExactDecimal::fromInteger(sqlite3_value_int64(a)) : ExactDecimal::fromDouble(x);
    const auto ey =
        nb == SQLITE_INTEGER ? ExactDecimal::fromInteger(sqlite3_value_int64(b)) : ExactDecimal::fromDouble(y);
    if (ex && ey) {
        if (const auto r = sign > 0 ? ex->plus(*ey) : ex->minus(*ey))
            return sqlite3_result_double(ctx, r->toDouble());
    }
    sqlite3_result_double(ctx, sign > 0 ? x + y : x - y);
}

// The type of a sum or difference, marked on the result when an operand
// carries one (a hint or a mark), so that a whole money amount stored as an
// integer still divides as money afterwards: money with money or int is money,
// with a decimal a decimal of the larger scale, int with int unmarked.
void markSum(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc < 4 && sqlite3_value_subtype(argv[0]) == 0 && sqlite3_value_subtype(argv[1]) == 0)
        return;
    const NumericType a = typeOfValue(argv[0], hintOf(ctx, argv, argc, 2));
    const NumericType b = typeOfValue(argv[1], hintOf(ctx, argv, argc, 3));
    if (a.kind == NumericType::Float || b.kind == NumericType::Float)
        return sqlite3_result_subtype(ctx, mark::Float);
    if (!a.exact() && !b.exact())
        return;
    if ((a.kind == NumericType::Money || a.whole()) && (b.kind == NumericType::Money || b.whole()))
        return sqlite3_result_subtype(ctx, mark::Money);
    const int scale = std::max(a.asDecimal().scale, b.asDecimal().scale);
    sqlite3_result_subtype(ctx, subtypeOf({NumericType::Decimal, 38, scale}));
}

// A text takes the other operand's type, as the server converts a varchar,
// and fails as the server's conversion fails ('a' + 1 and '1.5' + 1: 245); a
// blank text is 0 as an int.
bool textConverts(sqlite3_context *ctx, sqlite3_value *text, sqlite3_value *other, const NumericType &otherHint)
{
    const NumericType otherType = typeOfValue(other, otherHint);
    if (otherType.whole() && textOf(text).find_first_not_of(" \t") == std::string_view::npos)
        return true;
    NumericType own;
    return textTakesType(ctx, text, otherType, own);
}

// Numbers: whole numbers as whole numbers while they fit, anything with
// decimals exactly, a result beyond 38 digits as a double.
void arithmetic(sqlite3_context *ctx, int argc, sqlite3_value **argv, int sign)
{
    sqlite3_value *a = argv[0], *b = argv[1];
    if (isText(sqlite3_value_type(a)) && !textConverts(ctx, a, b, hintOf(ctx, argv, argc, 3)))
        return;
    if (isText(sqlite3_value_type(b)) && !textConverts(ctx, b, a, hintOf(ctx, argv, argc, 2)))
        return;
    arithmeticValue(ctx, a, b, sign);
    markSum(ctx, argc, argv);
}

void plus(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const int ta = sqlite3_value_type(argv[0]);
    const int tb = sqlite3_value_type(argv[1]);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (isText(ta) && isText(tb)) {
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
    if (isDateText(argv[0]))
        return addDays(ctx, argv[0], sqlite3_value_double(argv[1]));
    if (isDateText(argv[1]))
        return addDays(ctx, argv[1], sqlite3_value_double(argv[0]));
    arithmetic(ctx, argc, argv, 1);
}

void minus(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const int ta = sqlite3_value_type(argv[0]);
    const int tb = sqlite3_value_type(argv[1]);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const bool dateA = isDateText(argv[0]), dateB = isDateText(argv[1]);
    if (dateA && !dateB)
        return addDays(ctx, argv[0], -sqlite3_value_double(argv[1]));
    if (dateA && dateB)
        return daysBetween(ctx, argv[1], argv[0]);
    arithmetic(ctx, argc, argv, -1);
}

} // namespace

void registerPlus(sqlite3 *db, const std::shared_ptr<ColumnTypes> &types)
{
    const int flags = typedFunctionFlags();
    for (int args : {2, 4}) {
        sqlite3_create_function_v2(db, "tsql_add", args, flags, shareColumnTypes(types), plus, nullptr, nullptr,
                                   releaseColumnTypes);
        sqlite3_create_function_v2(db, "tsql_sub", args, flags, shareColumnTypes(types), minus, nullptr, nullptr,
                                   releaseColumnTypes);
    }
}

} // namespace tsql
