// SUM as the server's money and decimal types add: exactly. SQLite's own sum
// adds doubles, and a ledger's debits minus credits then leaves residues
// (5.46e-12) where the server's sum is 0, so "HAVING SUM(...) <> 0" lists
// balanced entries as unbalanced. Whole numbers still sum as whole numbers;
// a sum beyond 38 digits falls back to a compensated double sum.
// A sum past its type's range fails as the server's does (8115): an int
// column's past 2^31, money's past 922,337,203,685,477.5807, a decimal's past
// 38 digits. The type comes from the mark of a computed argument or from the
// hint the translator writes beside a bare column (sum(IMPORTE, 'IMPORTE'));
// without either only the 64-bit and the 38-digit limits apply. AVG of an int
// is an int, as the server's, and of a decimal or money exact.
#include "platform/tsql/arithmetic_errors.h"
#include "platform/tsql/exact_decimal.h"
#include "platform/tsql/numeric_type.h"
#include "platform/tsql/registration.h"

#include "platform/tsql/sqlite_api.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>

namespace tsql {

namespace {

struct SumState
{
    bool any = false;        // a value that was not NULL
    bool fractional = false; // a REAL (or a text read as one) was added
    bool fast = true;        // the sum so far is `units` ten-thousandths
    long long units = 0;
    bool exact = true; // `total` holds the exact sum once `fast` is lost
    bool intOverflow = false;
    long long whole = 0;
    ExactDecimal total;
    double approx = 0, compensation = 0; // Kahan's sum, for when `exact` is lost
    long long count = 0;
    NumericType type; // declared or marked; Unknown when neither is known
};

void addApprox(SumState &s, double x)
{
    const double y = x - s.compensation;
    const double t = s.approx + y;
    s.compensation = (t - s.approx) - y;
    s.approx = t;
}

// Adds to the ten-thousandths while they fit; false once they do not (the
// state has then moved to ExactDecimal and the caller adds there).
bool addUnits(SumState &s, long long u)
{
    long long next = 0;
    if (!s.fast || __builtin_add_overflow(s.units, u, &next))
        return false;
    s.units = next;
    return true;
}

void addExact(SumState &s, const ExactDecimal &d, int sign)
{
    if (s.fast) {
        s.fast = false;
        s.total = ExactDecimal::fromUnits(s.units, 4);
    }
    if (!s.exact)
        return;
    const auto next = sign > 0 ? s.total.plus(d) : s.total.minus(d);
    s.exact = next.has_value();
    if (next)
        s.total = *next;
}

// The argument's declared type, from its mark or from the translator's hint.
NumericType declaredType(sqlite3_context *ctx, sqlite3_value *v, sqlite3_value *hint)
{
    const NumericType marked = fromSubtype(sqlite3_value_subtype(v));
    if (marked.kind != NumericType::Unknown || !hint || sqlite3_value_type(hint) != SQLITE_TEXT)
        return marked;
    const NumericType t = columnTypesOf(ctx).typeOf(sqlite3_context_db_handle(ctx), textOf(hint));
    return t.kind == NumericType::Date || t.kind == NumericType::Text ? NumericType{} : t;
}

void accumulate(sqlite3_context *ctx, sqlite3_value *v, int sign, sqlite3_value *hint)
{
    int type = sqlite3_value_numeric_type(v);
    if (type == SQLITE_NULL)
        return;
    // SQLite's aggregate memory is aligned for 8 bytes, the exact sum needs 16:
    // the context holds a pointer to the state, freed by final().
    auto **slot = static_cast<SumState **>(sqlite3_aggregate_context(ctx, sizeof(SumState *)));
    if (!slot)
        return sqlite3_result_error_nomem(ctx);
    if (!*slot)
        *slot = new (std::nothrow) SumState();
    SumState *s = *slot;
    if (!s)
        return sqlite3_result_error_nomem(ctx);
    if (!s->any)
        s->type = declaredType(ctx, v, hint);
    s->any = true;
    s->count += sign;
    if (type == SQLITE_INTEGER) {
        const long long n = sqlite3_value_int64(v);
        if (sign > 0 ? __builtin_add_overflow(s->whole, n, &s->whole) : __builtin_sub_overflow(s->whole, n, &s->whole))
            s->intOverflow = true;
        addApprox(*s, sign * double(n));
        long long u = 0;
        if (s->fast && !__builtin_mul_overflow(n, 10000LL, &u) && addUnits(*s, sign > 0 ? u : -u))
            return;
        addExact(*s, ExactDecimal::fromInteger(n), sign);
        return;
    }
    // A text that is no number counts as 0, as SQLite's sum takes it.
    const double x = type == SQLITE_FLOAT ? sqlite3_value_double(v) : 0.0;
    s->fractional = true;
    addApprox(*s, sign * x);
    // Nearly every amount has at most four decimals: added as a whole number of
    // ten-thousandths, without the cost of a decimal conversion.
    if (s->fast) {
        if (const auto u = tenThousandths(x); u && addUnits(*s, sign > 0 ? *u : -*u))
            return;
    }
    if (const auto d = ExactDecimal::fromDouble(x))
        addExact(*s, *d, sign);
    else
        s->exact = false;
}

void step(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    accumulate(ctx, argv[0], 1, argc > 1 ? argv[1] : nullptr);
}

void inverse(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    accumulate(ctx, argv[0], -1, argc > 1 ? argv[1] : nullptr);
}

// The exact sum, or nothing once it went past 38 digits.
std::optional<ExactDecimal> exactSum(const SumState *s)
{
    if (!s->fractional)
        return s->intOverflow ? std::nullopt : std::optional(ExactDecimal::fromInteger(s->whole));
    if (s->fast)
        return ExactDecimal::fromUnits(s->units, 4);
    return s->exact ? std::optional(s->total) : std::nullopt;
}

// The server's range of the sum's type: false (and the error set) past it.
bool withinRange(sqlite3_context *ctx, const SumState *s)
{
    const NumericType &t = s->type;
    if (!s->fractional && s->intOverflow)
        return arithmeticOverflow(ctx, {NumericType::BigInt}), false;
    if (t.kind == NumericType::Integer && !s->fractional && (s->whole > 2147483647LL || s->whole < -2147483648LL))
        return arithmeticOverflow(ctx, t), false;
    if (t.kind == NumericType::Float || t.kind == NumericType::Unknown)
        return true;
    const auto sum = exactSum(s);
    if (!sum || (t.kind == NumericType::Money && std::fabs(sum->toDouble()) > 922337203685477.5807))
        return arithmeticOverflow(ctx, t), false;
    return true;
}

template <bool Total> void result(sqlite3_context *ctx, const SumState *s)
{
    // total() is SQLite's sum that is always a double and 0.0 over no rows.
    if (!s || !s->any)
        return Total ? sqlite3_result_double(ctx, 0.0) : sqlite3_result_null(ctx);
    if (!Total && !withinRange(ctx, s))
        return;
    if (!s->fractional && !Total) {
        sqlite3_result_int64(ctx, s->whole);
    } else if (s->fast) {
        sqlite3_result_double(ctx, s->units < (1LL << 53) && s->units > -(1LL << 53)
                                       ? fromTenThousandths(s->units)
                                       : ExactDecimal::fromUnits(s->units, 4).toDouble());
    } else {
        sqlite3_result_double(ctx, s->exact ? s->total.toDouble() : s->approx);
    }
    // SUM(IMPORTE) / COUNT(*) divides as money even when the sum is whole.
    if (!Total && s->type.kind != NumericType::Unknown)
        sqlite3_result_subtype(ctx, subtypeOf(s->type));
}

// AVG: an int's is an int cut towards zero, a decimal's has at least six
// decimals (cut), money's four; other values the exact sum over the count.
void average(sqlite3_context *ctx, const SumState *s)
{
    if (!s || !s->any || s->count == 0)
        return sqlite3_result_null(ctx);
    if (!withinRange(ctx, s))
        return;
    const NumericType &t = s->type;
    const auto sum = exactSum(s);
    if (t.whole() && !s->fractional)
        return sqlite3_result_int64(ctx, s->whole / s->count);
    if (sum && t.exact()) {
        const int scale = t.kind == NumericType::Money ? 4 : std::max(t.scale, 6);
        if (const auto avg = sum->dividedBy(ExactDecimal::fromInteger(s->count), scale)) {
            sqlite3_result_double(ctx, avg->toDouble());
            return sqlite3_result_subtype(ctx, subtypeOf(t));
        }
    }
    const double total = sum ? sum->toDouble() : s->approx;
    sqlite3_result_double(ctx, total / double(s->count));
}

SumState *stateOf(sqlite3_context *ctx)
{
    auto **slot = static_cast<SumState **>(sqlite3_aggregate_context(ctx, 0));
    return slot ? *slot : nullptr;
}

template <bool Total> void value(sqlite3_context *ctx)
{
    result<Total>(ctx, stateOf(ctx));
}

template <bool Total> void final(sqlite3_context *ctx)
{
    SumState *s = stateOf(ctx);
    result<Total>(ctx, s);
    delete s;
}

void averageValue(sqlite3_context *ctx)
{
    average(ctx, stateOf(ctx));
}

void averageFinal(sqlite3_context *ctx)
{
    SumState *s = stateOf(ctx);
    average(ctx, s);
    delete s;
}

} // namespace

void registerSum(sqlite3 *db, const std::shared_ptr<ColumnTypes> &types)
{
    const int flags = typedFunctionFlags();
    for (int args = 1; args <= 2; ++args) {
        sqlite3_create_window_function(db, "sum", args, flags, shareColumnTypes(types), step, final<false>,
                                       value<false>, inverse, releaseColumnTypes);
        sqlite3_create_window_function(db, "total", args, flags, shareColumnTypes(types), step, final<true>,
                                       value<true>, inverse, releaseColumnTypes);
        sqlite3_create_window_function(db, "avg", args, flags, shareColumnTypes(types), step, averageFinal,
                                       averageValue, inverse, releaseColumnTypes);
    }
}

} // namespace tsql
