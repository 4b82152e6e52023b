// tsql_convert(type, value[, style[, column]]): what CONVERT and CAST do on the
// suite's server, for the types its SQL names. The translator hands the type
// over as text ("varchar(10)", "decimal(18,2)", "datetime"), so one function
// serves all; when the value is a bare column it also hands over the column's
// name, so that a number written as text keeps the scale of the column's type
// ("12.50" from a decimal(12,2) or money column), as the server writes it.
// A conversion to decimal or money marks its result with its scale (an SQLite
// subtype, which lives as long as the expression) for the same purpose.
#include "platform/runtime/utf8.h"
#include "platform/tsql/date_text.h"
#include "platform/tsql/exact_decimal.h"
#include "platform/tsql/numeric_type.h"
#include "platform/tsql/registration.h"

#include "platform/tsql/sqlite_api.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace tsql {

namespace {

struct TypeSpec
{
    std::string name;
    int length = -1; // -1: not given
    int scale = -1;
};

TypeSpec parseType(std::string_view t)
{
    TypeSpec spec;
    std::size_t i = 0;
    while (i < t.size() && (std::isalnum(static_cast<unsigned char>(t[i])) || t[i] == '_'))
        spec.name += char(std::tolower(static_cast<unsigned char>(t[i++])));
    while (i < t.size() && !std::isdigit(static_cast<unsigned char>(t[i])) && t[i] != ')')
        ++i;
    if (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
        spec.length = std::atoi(t.data() + i);
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
            ++i;
        while (i < t.size() && !std::isdigit(static_cast<unsigned char>(t[i])) && t[i] != ')')
            ++i;
        if (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
            spec.scale = std::atoi(t.data() + i);
    } else if (t.find("max") != std::string_view::npos || t.find("MAX") != std::string_view::npos) {
        spec.length = 0x7fffffff;
    }
    return spec;
}

bool isText(const std::string &n)
{
    return n == "varchar" || n == "nvarchar" || n == "char" || n == "nchar" || n == "text" || n == "ntext";
}
bool isInteger(const std::string &n)
{
    return n == "int" || n == "integer" || n == "bigint" || n == "smallint" || n == "tinyint" || n == "bit";
}
bool isDecimal(const std::string &n)
{
    return n == "decimal" || n == "numeric" || n == "money" || n == "smallmoney" || n == "float" || n == "real";
}
bool isDate(const std::string &n)
{
    return n == "datetime" || n == "smalldatetime" || n == "date" || n == "datetime2";
}

std::string_view textOf(sqlite3_value *v)
{
    return {reinterpret_cast<const char *>(sqlite3_value_text(v)), std::size_t(sqlite3_value_bytes(v))};
}

std::string dateStyled(const DateTime &d, int style)
{
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buf[40];
    const int yy = d.year % 100;
    switch (style) {
    case 0:
    case 100: {
        // mon dd yyyy hh:miAM, the day and the hour right-aligned in two places.
        const int hour12 = d.hour % 12 == 0 ? 12 : d.hour % 12;
        std::snprintf(buf, sizeof buf, "%s %2d %04d %2d:%02d%s", months[(d.month + 11) % 12], d.day, d.year, hour12,
                      d.minute, d.hour < 12 ? "AM" : "PM");
        break;
    }
    case 1:
        std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", d.month, d.day, yy);
        break;
    case 101:
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.month, d.day, d.year);
        break;
    case 2:
        std::snprintf(buf, sizeof buf, "%02d.%02d.%02d", yy, d.month, d.day);
        break;
    case 102:
        std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", d.year, d.month, d.day);
        break;
    case 3:
        std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", d.day, d.month, yy);
        break;
    case 103:
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.day, d.month, d.year);
        break;
    case 104:
        std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day, d.month, d.year);
        break;
    case 105:
        std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.day, d.month, d.year);
        break;
    case 110:
        std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.month, d.day, d.year);
        break;
    case 111:
        std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", d.year, d.month, d.day);
        break;
    case 112:
        std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year, d.month, d.day);
        break;
    case 8:
    case 108:
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", d.hour, d.minute, d.second);
        break;
    case 23:
        return isoText(d, false);
    case 21:
    case 121:
        // The milliseconds always, in three digits.
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", d.year, d.month, d.day, d.hour, d.minute,
                      d.second, d.millisecond);
        break;
    case 126:
        // The milliseconds only when there are some.
        if (const int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", d.year, d.month, d.day,
                                        d.hour, d.minute, d.second);
            d.millisecond != 0 && n > 0 && std::size_t(n) < sizeof buf)
            std::snprintf(buf + n, sizeof buf - std::size_t(n), ".%03d", d.millisecond);
        break;
    default:
        // 20, 120 and the rest: to the second, the milliseconds left out.
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute,
                      d.second);
        break;
    }
    return buf;
}

// Money written with a style: 0 two decimals, 1 two decimals and a comma every
// three digits, 2 four decimals.
std::string moneyStyled(const ExactDecimal &value, int style)
{
    std::string text = value.withScale(style == 2 ? 4 : 2).text();
    if (style != 1)
        return text;
    const std::size_t point = text.find('.');
    const std::size_t digitsFrom = text[0] == '-' ? 1 : 0;
    for (std::size_t at = point; at > digitsFrom + 3; at -= 3)
        text.insert(at - 3, 1, ',');
    return text;
}

std::string numberText(sqlite3_value *v, int scale)
{
    if (sqlite3_value_type(v) == SQLITE_INTEGER && scale <= 0)
        return std::to_string(sqlite3_value_int64(v));
    if (scale >= 0) {
        const auto d = sqlite3_value_type(v) == SQLITE_INTEGER
                           ? std::optional(ExactDecimal::fromInteger(sqlite3_value_int64(v)))
                           : ExactDecimal::fromDouble(sqlite3_value_double(v));
        if (d)
            return d->withScale(scale).text();
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", sqlite3_value_double(v));
    return buf;
}

void toText(sqlite3_context *ctx, const TypeSpec &spec, sqlite3_value *v, int style, const NumericType &type)
{
    std::string out;
    const int storage = sqlite3_value_type(v);
    if (storage == SQLITE_TEXT || storage == SQLITE_BLOB) {
        const auto text = textOf(v);
        const auto d = style >= 0 ? parseDateText(text) : std::nullopt;
        out = d ? dateStyled(*d, style) : std::string(text);
    } else if (type.kind == NumericType::Money && style >= 0 && style <= 2) {
        const auto exact = storage == SQLITE_INTEGER ? std::optional(ExactDecimal::fromInteger(sqlite3_value_int64(v)))
                                                     : ExactDecimal::fromDouble(sqlite3_value_double(v));
        out = exact ? moneyStyled(*exact, style) : numberText(v, type.textScale());
    } else {
        out = numberText(v, type.textScale());
    }
    // CONVERT(varchar, x) without a length keeps 30 characters, as the server does.
    const std::size_t limit = spec.length >= 0 ? std::size_t(spec.length) : 30;
    if (out.size() > limit && rt::utf8::count(out) > limit) {
        std::size_t pos = 0;
        for (std::size_t n = 0; n < limit; ++n)
            pos += rt::utf8::charLength(out, pos);
        out.resize(pos);
    }
    if ((spec.name == "char" || spec.name == "nchar") && spec.length > 0) {
        const std::size_t have = rt::utf8::count(out);
        if (have < std::size_t(spec.length))
            out.append(std::size_t(spec.length) - have, ' ');
    }
    sqlite3_result_text(ctx, out.data(), int(out.size()), SQLITE_TRANSIENT);
}

void toDate(sqlite3_context *ctx, const TypeSpec &spec, sqlite3_value *v)
{
    std::optional<DateTime> d;
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        d = parseDateText(textOf(v));
    } else {
        // A number counts days from 1900-01-01, as the server's datetime does.
        const double days = sqlite3_value_double(v);
        // To the millisecond, as a text of the dialect keeps it; a fraction
        // that rounds up to midnight is the next day's.
        const double whole = std::floor(days);
        long long ms = std::llround((days - whole) * 86400000.0);
        const long long day = (long long)whole + ms / 86400000;
        ms %= 86400000;
        DateTime r = fromDayNumber(dayNumber(1900, 1, 1) + day);
        r.hour = int(ms / 3600000);
        r.minute = int(ms / 60000 % 60);
        r.second = int(ms / 1000 % 60);
        r.millisecond = int(ms % 1000);
        r.hasTime = ms != 0;
        d = r;
    }
    if (!d)
        return sqlite3_result_error(ctx, "Conversion failed when converting date and/or time from character string.",
                                    -1);
    const std::string out = isoText(*d, spec.name != "date" && d->hasTime);
    sqlite3_result_text(ctx, out.data(), int(out.size()), SQLITE_TRANSIENT);
}

void overflow(sqlite3_context *ctx, const std::string &type)
{
    const std::string msg = "Arithmetic overflow error converting expression to data type " + type + ".";
    sqlite3_result_error(ctx, msg.c_str(), -1);
}

// Whether the value lies in the type's range, as the server checks it before
// converting (a cast never wraps: 3000000000 is no int).
bool fitsType(const TypeSpec &spec, bool integral, long long i, double x)
{
    if (!integral && !std::isfinite(x))
        return false; // no type of the server holds an infinity
    const auto within = [&](double lo, double hi) {
        if (integral)
            return double(i) >= lo && double(i) <= hi;
        const double t = std::trunc(x);
        return t >= lo && t <= hi;
    };
    if (spec.name == "int" || spec.name == "integer")
        return within(-2147483648.0, 2147483647.0);
    if (spec.name == "smallint")
        return within(-32768.0, 32767.0);
    if (spec.name == "tinyint")
        return within(0.0, 255.0);
    if (spec.name == "bigint")
        return integral || (x >= -9223372036854775808.0 && x < 9223372036854775808.0);
    if (spec.name == "money")
        return within(-922337203685477.0, 922337203685477.0);
    if (spec.name == "smallmoney")
        return within(-214748.0, 214748.0);
    if ((spec.name == "decimal" || spec.name == "numeric") && spec.length > 0) {
        // decimal(p, s) holds p - s digits before the point.
        const int entero = spec.length - std::max(spec.scale, 0);
        const double limite = std::pow(10.0, entero);
        return integral ? std::fabs(double(i)) < limite : std::fabs(x) < limite;
    }
    return true;
}

void toNumber(sqlite3_context *ctx, const TypeSpec &spec, sqlite3_value *v, std::string_view declared)
{
    double x = 0;
    long long i = 0;
    bool integral = false;
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        std::string text(textOf(v));
        char *end = nullptr;
        x = std::strtod(text.c_str(), &end);
    } else if (sqlite3_value_type(v) == SQLITE_INTEGER) {
        i = sqlite3_value_int64(v);
        x = double(i);
        integral = true;
    } else {
        x = sqlite3_value_double(v);
    }
    if (!fitsType(spec, integral, i, x))
        return overflow(ctx, spec.name);
    if (isInteger(spec.name)) {
        if (!integral)
            i = (long long)std::trunc(x);
        if (spec.name == "bit")
            i = i != 0;
        return sqlite3_result_int64(ctx, i);
    }
    if (integral && (spec.name == "float" || spec.name == "real"))
        return sqlite3_result_double(ctx, x);
    int scale = spec.scale;
    if (spec.name == "money" || spec.name == "smallmoney")
        scale = 4;
    else if ((spec.name == "decimal" || spec.name == "numeric") && scale < 0)
        scale = 0;
    if (scale < 0)
        return sqlite3_result_double(ctx, x);
    // Halves away from zero on the decimal the value stands for: 1.005 is
    // 1.01 at two decimals, although the double below 1.005 would give 1.00.
    std::optional<ExactDecimal> exact;
    if (integral)
        exact = ExactDecimal::fromInteger(i);
    else if (sqlite3_value_type(v) == SQLITE_TEXT)
        exact = ExactDecimal::fromText(textOf(v));
    if (!exact && !integral)
        exact = ExactDecimal::fromDouble(x);
    if (scale == 0) {
        if (exact)
            i = (long long)exact->rounded(0).toDouble();
        else if (!integral)
            i = std::llround(x);
        sqlite3_result_int64(ctx, i);
    } else {
        sqlite3_result_double(ctx, exact ? exact->rounded(scale).toDouble() : x);
    }
    sqlite3_result_subtype(ctx, subtypeOf(parseDeclaredType(declared)));
}

void convert(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const TypeSpec spec = parseType(textOf(argv[0]));
    const int style = argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL ? sqlite3_value_int(argv[2]) : -1;
    if (isText(spec.name)) {
        NumericType type = fromSubtype(sqlite3_value_subtype(argv[1]));
        if (type.kind == NumericType::Unknown && argc > 3)
            type = hintOf(ctx, argv, argc, 3);
        return toText(ctx, spec, argv[1], style, type);
    }
    if (isDate(spec.name))
        return toDate(ctx, spec, argv[1]);
    if (isInteger(spec.name) || isDecimal(spec.name))
        return toNumber(ctx, spec, argv[1], textOf(argv[0]));
    const std::string msg = "Type " + spec.name + " is not a defined system type.";
    sqlite3_result_error(ctx, msg.c_str(), -1);
}

// tsql_date_text(literal, column): a text literal given to a column in an
// UPDATE's SET, in a form the server reads as a date ('20240301',
// '01/03/2024'), becomes the stored ISO form when the column is declared as a
// date, as the server stores the date it reads; any other column takes the
// text as it is, and so does an ISO text. (A comparison with a date column
// goes through date_comparison.cpp.) Constant arguments: worked out once per
// statement.
void dateText(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT)
        return sqlite3_result_value(ctx, argv[0]);
    const std::string_view text = textOf(argv[0]);
    const bool iso = text.size() >= 10 && text[4] == '-'; // stored as it is written
    if (!iso && hintOf(ctx, argv, argc, 1).kind == NumericType::Date) {
        if (const auto d = parseDateText(text)) {
            const std::string stored = isoText(*d, d->hasTime);
            return sqlite3_result_text(ctx, stored.data(), int(stored.size()), SQLITE_TRANSIENT);
        }
    }
    sqlite3_result_value(ctx, argv[0]);
}

// tsql_isnull_text(text, column): the text ISNULL puts in place of a NULL
// column, cut to the column's declared length as the server converts it to
// the column's type (ISNULL(CODIGO, 'Sin código') of a varchar(8) is
// 'Sin códi'). Constant arguments: worked out once per statement.
void isnullText(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const NumericType column = hintOf(ctx, argv, argc, 1);
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT || column.kind != NumericType::Text || column.precision <= 0)
        return sqlite3_result_value(ctx, argv[0]);
    std::string text(textOf(argv[0]));
    std::size_t pos = 0;
    for (int n = 0; n < column.precision && pos < text.size(); ++n)
        pos += rt::utf8::charLength(text, pos);
    text.resize(pos);
    sqlite3_result_text(ctx, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

// ROUND(x, length[, function]): halves away from zero on the decimal the
// value stands for; a negative length rounds to tens, hundreds ...; a
// function other than 0 cuts instead of rounding.
void roundFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
    const int length = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    const bool truncate = argc > 2 && sqlite3_value_int(argv[2]) != 0;
    const int type = sqlite3_value_numeric_type(argv[0]);
    const auto exact = type == SQLITE_INTEGER ? std::optional(ExactDecimal::fromInteger(sqlite3_value_int64(argv[0])))
                                              : ExactDecimal::fromDouble(sqlite3_value_double(argv[0]));
    if (!exact)
        return sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
    const ExactDecimal r = exact->rounded(length, truncate);
    if (type == SQLITE_INTEGER)
        sqlite3_result_int64(ctx, (long long)r.toDouble());
    else
        sqlite3_result_double(ctx, r.toDouble());
    // The server's ROUND keeps its argument's type: ROUND(1.40 * 0.025, 2) is 0.04000.
    sqlite3_result_subtype(ctx, sqlite3_value_subtype(argv[0]));
}

} // namespace

void registerConvert(sqlite3 *db, const std::shared_ptr<ColumnTypes> &types)
{
    const int flags = typedFunctionFlags();
    for (int args = 2; args <= 4; ++args)
        sqlite3_create_function_v2(db, "tsql_convert", args, flags, shareColumnTypes(types), convert, nullptr, nullptr,
                                   releaseColumnTypes);
    sqlite3_create_function_v2(db, "tsql_date_text", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, shareColumnTypes(types),
                               dateText, nullptr, nullptr, releaseColumnTypes);
    sqlite3_create_function_v2(db, "tsql_isnull_text", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, shareColumnTypes(types),
                               isnullText, nullptr, nullptr, releaseColumnTypes);
    sqlite3_create_function_v2(db, "round", 2, flags, nullptr, roundFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "round", 3, flags, nullptr, roundFunction, nullptr, nullptr, nullptr);
}

} // namespace tsql
