// The "*", "/" and "%" of the suite's server: tsql_mul, tsql_div, tsql_mod
// (a, b[, hintA, hintB]). The server types every operand, and the types decide
// the result: int with int is int (a division cut towards zero), money with int
// or money is money, anything with a decimal is a decimal whose precision and
// scale follow the documented rules, exact; float is a double. SQLite would
// divide a whole money amount stored as an integer (100.00 is stored as 100) as
// an integer, and multiply decimals as doubles, a cent low on half cents after
// ROUND. The type of each operand comes from numeric_type.h; the result is
// marked with its own type, so that the next operator and CONVERT know it.
// Failures are the server's: 8134 for a zero divisor, 8115 for a result beyond
// its type, 245 and 8114 for a text that is not a number.
#include "platform/tsql/arithmetic_errors.h"
#include "platform/tsql/exact_decimal.h"
#include "platform/tsql/numeric_type.h"
#include "platform/tsql/registration.h"

#include "platform/tsql/sqlite_api.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace tsql {

namespace {

enum class Op { Times, Divide, Modulo };

const char *operatorName(Op op)
{
    return op == Op::Times ? "multiply" : op == Op::Divide ? "divide" : "modulo";
}

// Precision and scale of a decimal product or quotient beyond 38 digits: the
// integral part keeps its digits while it has fewer than 32 and the scale
// gives way; with 32 or more the scale drops to 6 (or stays, when smaller).
NumericType reduced(int precision, int scale)
{
    if (precision <= 38)
        return {NumericType::Decimal, precision, scale};
    const int integral = precision - scale;
    if (integral < 32)
        scale = std::min(scale, 38 - integral);
    else if (scale > 6)
        scale = 6;
    return {NumericType::Decimal, 38, scale};
}

std::optional<ExactDecimal> exactOf(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return ExactDecimal::fromInteger(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return ExactDecimal::fromDouble(sqlite3_value_double(v));
    default:
        return ExactDecimal::fromText(textOf(v));
    }
}

long long wholeOf(sqlite3_value *v, const ExactDecimal &exact)
{
    return sqlite3_value_type(v) == SQLITE_INTEGER ? sqlite3_value_int64(v)
                                                   : (long long)exact.rounded(0, true).toDouble();
}

bool moneyResult(const NumericType &a, const NumericType &b)
{
    const auto moneyOrWhole = [](const NumericType &t) { return t.kind == NumericType::Money || t.whole(); };
    return (a.kind == NumericType::Money || b.kind == NumericType::Money) && moneyOrWhole(a) && moneyOrWhole(b);
}

void wholeResult(sqlite3_context *ctx, Op op, const NumericType &ta, const NumericType &tb, long long x, long long y)
{
    long long r = 0;
    bool over = false;
    if (op == Op::Times) {
        over = __builtin_mul_overflow(x, y, &r);
    } else {
        if (y == 0)
            return divideByZero(ctx);
        over = x == LLONG_MIN && y == -1;
        if (!over)
            r = op == Op::Divide ? x / y : x % y;
    }
    // int with int stays an int on the server, whose range is 32 bits.
    const bool isInt = ta.kind == NumericType::Integer && tb.kind == NumericType::Integer;
    if (over || (isInt && (r < INT_MIN || r > INT_MAX)))
        return arithmeticOverflow(ctx, isInt ? NumericType{NumericType::Integer} : NumericType{NumericType::BigInt});
    sqlite3_result_int64(ctx, r);
}

void floatResult(sqlite3_context *ctx, Op op, double x, double y)
{
    if (op != Op::Times && y == 0)
        return divideByZero(ctx);
    const double r = op == Op::Times ? x * y : op == Op::Divide ? x / y : std::fmod(x, y);
    if (!std::isfinite(r))
        return arithmeticOverflow(ctx, NumericType{NumericType::Float});
    sqlite3_result_double(ctx, r);
    sqlite3_result_subtype(ctx, mark::Float);
}

void exactResult(sqlite3_context *ctx, Op op, const NumericType &ta, const NumericType &tb, const ExactDecimal &x,
                 const ExactDecimal &y)
{
    if (op != Op::Times && y.isZero())
        return divideByZero(ctx);
    NumericType type;
    std::optional<ExactDecimal> r;
    if (moneyResult(ta, tb)) {
        // money keeps four decimals, rounded as the server rounds money.
        type = {NumericType::Money, 19, 4};
        if (op == Op::Times)
            r = x.times(y);
        else if (op == Op::Divide)
            r = x.dividedBy(y, 5);
        else
            r = x.remainder(y);
        if (r)
            r = r->rounded(4);
    } else {
        const NumericType a = ta.asDecimal(), b = tb.asDecimal();
        switch (op) {
        case Op::Times:
            type = reduced(a.precision + b.precision + 1, a.scale + b.scale);
            r = x.times(y);
            if (r)
                r = r->rounded(type.scale);
            break;
        case Op::Divide: {
            const int scale = std::max(6, a.scale + b.precision + 1);
            type = reduced(a.precision - a.scale + b.scale + scale, scale);
            r = x.dividedBy(y, type.scale);
            break;
        }
        case Op::Modulo: {
            const int scale = std::max(a.scale, b.scale);
            type = {NumericType::Decimal, std::min(a.precision - a.scale, b.precision - b.scale) + scale, scale};
            r = x.remainder(y);
            break;
        }
        }
    }
    if (!r || r->integralDigits() > type.precision - type.scale ||
        (type.kind == NumericType::Money && std::fabs(r->toDouble()) > 922337203685477.5807))
        return arithmeticOverflow(ctx, type);
    sqlite3_result_double(ctx, r->toDouble());
    sqlite3_result_subtype(ctx, subtypeOf(type));
}

// The fast path of the commonest product, an amount of up to four decimals
// times a whole number (IMPORTE * -1, PRECIO * CANTIDAD of an int): whole
// ten-thousandths times the integer, exact while below 2^53, with no decimal
// conversion. Its type is the amount's (money, or a decimal of its scale),
// its value the one the exact path gives.
bool wholeTimesAmount(sqlite3_context *ctx, sqlite3_value *a, sqlite3_value *b, const NumericType &ta,
                      const NumericType &tb)
{
    const bool amountFirst = ta.exact() && tb.whole();
    if (!amountFirst && !(ta.whole() && tb.exact()))
        return false;
    sqlite3_value *amount = amountFirst ? a : b, *whole = amountFirst ? b : a;
    if (sqlite3_value_type(whole) != SQLITE_INTEGER || sqlite3_value_type(amount) == SQLITE_TEXT)
        return false;
    const auto units = tenThousandths(sqlite3_value_double(amount));
    long long r = 0;
    constexpr long long Exact = 1LL << 53;
    if (!units || __builtin_mul_overflow(*units, sqlite3_value_int64(whole), &r) || r <= -Exact || r >= Exact)
        return false;
    const NumericType &type = amountFirst ? ta : tb;
    sqlite3_result_double(ctx, fromTenThousandths(r));
    sqlite3_result_subtype(ctx, subtypeOf(type.kind == NumericType::Money ? type : type.asDecimal()));
    return true;
}

// Two amounts of up to four decimals (PRECIO * TASA, IMPORTE * 1.21): the
// product of their ten-thousandths is exact in 10^-8 units while below 2^53;
// money keeps four decimals of it, rounded half away from zero.
bool amountTimesAmount(sqlite3_context *ctx, sqlite3_value *a, sqlite3_value *b, const NumericType &ta,
                       const NumericType &tb)
{
    if (!(ta.exact() || tb.exact()) || !(ta.exact() || ta.whole()) || !(tb.exact() || tb.whole()) ||
        sqlite3_value_type(a) == SQLITE_TEXT || sqlite3_value_type(b) == SQLITE_TEXT)
        return false;
    const auto ux = tenThousandths(sqlite3_value_double(a));
    const auto uy = tenThousandths(sqlite3_value_double(b));
    long long r = 0;
    constexpr long long Exact = 1LL << 53;
    if (!ux || !uy || __builtin_mul_overflow(*ux, *uy, &r) || r <= -Exact || r >= Exact)
        return false;
    if (moneyResult(ta, tb)) {
        const long long rest = r % 10000;
        r = r / 10000 + (rest >= 5000 ? 1 : rest <= -5000 ? -1 : 0);
        sqlite3_result_double(ctx, fromTenThousandths(r));
        sqlite3_result_subtype(ctx, mark::Money);
        return true;
    }
    const NumericType da = ta.asDecimal(), db = tb.asDecimal();
    const NumericType type = reduced(da.precision + db.precision + 1, da.scale + db.scale);
    if (type.scale < da.scale + db.scale)
        return false; // the scale gives way: the exact path rounds
    sqlite3_result_double(ctx, double(r) / 1e8);
    sqlite3_result_subtype(ctx, subtypeOf(type));
    return true;
}

void compute(sqlite3_context *ctx, int argc, sqlite3_value **argv, Op op)
{
    sqlite3_value *a = argv[0], *b = argv[1];
    if (sqlite3_value_type(a) == SQLITE_NULL || sqlite3_value_type(b) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    NumericType ta = typeOfValue(a, hintOf(ctx, argv, argc, 2));
    NumericType tb = typeOfValue(b, hintOf(ctx, argv, argc, 3));
    if (ta.kind == NumericType::Unknown && tb.kind == NumericType::Unknown)
        return invalidOperands(ctx, operatorName(op));
    // A text converts to the other operand's type, as the server converts varchar.
    if (ta.kind == NumericType::Unknown && !textTakesType(ctx, a, tb, ta))
        return;
    if (tb.kind == NumericType::Unknown && !textTakesType(ctx, b, ta, tb))
        return;
    if (ta.kind == NumericType::Float || tb.kind == NumericType::Float)
        return floatResult(ctx, op, sqlite3_value_double(a), sqlite3_value_double(b));
    if (op == Op::Times && (wholeTimesAmount(ctx, a, b, ta, tb) || amountTimesAmount(ctx, a, b, ta, tb)))
        return;
    const auto x = exactOf(a), y = exactOf(b);
    if (!x || !y)
        return floatResult(ctx, op, sqlite3_value_double(a), sqlite3_value_double(b));
    if (ta.whole() && tb.whole())
        return wholeResult(ctx, op, ta, tb, wholeOf(a, *x), wholeOf(b, *y));
    exactResult(ctx, op, ta, tb, *x, *y);
}

void times(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    compute(ctx, argc, argv, Op::Times);
}

void divide(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    compute(ctx, argc, argv, Op::Divide);
}

void modulo(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    compute(ctx, argc, argv, Op::Modulo);
}

} // namespace

void registerArithmetic(sqlite3 *db, const std::shared_ptr<ColumnTypes> &types)
{
    const int flags = typedFunctionFlags();
    const struct
    {
        const char *name;
        void (*fn)(sqlite3_context *, int, sqlite3_value **);
    } functions[] = {{"tsql_mul", times}, {"tsql_div", divide}, {"tsql_mod", modulo}};
    for (int args : {2, 4})
        for (const auto &f : functions)
            sqlite3_create_function_v2(db, f.name, args, flags, shareColumnTypes(types), f.fn, nullptr, nullptr,
                                       releaseColumnTypes);
}

} // namespace tsql
