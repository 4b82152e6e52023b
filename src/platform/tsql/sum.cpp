// SUM as the server's money and decimal types add: exactly. SQLite's own sum
// adds doubles, and a ledger's debits minus credits then leaves residues
// (5.46e-12) where the server's sum is 0, so "HAVING SUM(...) <> 0" lists
// balanced entries as unbalanced. Whole numbers still sum as whole numbers;
// a sum beyond 38 digits falls back to a compensated double sum.
#include "platform/tsql/exact_decimal.h"
#include "platform/tsql/registration.h"

#include "platform/tsql/sqlite_api.h"

#include <new>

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

void accumulate(sqlite3_context *ctx, sqlite3_value *v, int sign)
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
    s->any = true;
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

void step(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    accumulate(ctx, argv[0], 1);
}

void inverse(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    accumulate(ctx, argv[0], -1);
}

template <bool Total> void result(sqlite3_context *ctx, const SumState *s)
{
    // total() is SQLite's sum that is always a double and 0.0 over no rows.
    if (!s || !s->any)
        return Total ? sqlite3_result_double(ctx, 0.0) : sqlite3_result_null(ctx);
    if (!s->fractional && !Total) {
        if (s->intOverflow)
            return sqlite3_result_error(ctx, "integer overflow", -1);
        return sqlite3_result_int64(ctx, s->whole);
    }
    if (s->fast)
        return sqlite3_result_double(ctx, s->units < (1LL << 53) && s->units > -(1LL << 53)
                                              ? fromTenThousandths(s->units)
                                              : ExactDecimal::fromUnits(s->units, 4).toDouble());
    sqlite3_result_double(ctx, s->exact ? s->total.toDouble() : s->approx);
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

} // namespace

void registerSum(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_window_function(db, "sum", 1, flags, nullptr, step, final<false>, value<false>, inverse, nullptr);
    sqlite3_create_window_function(db, "total", 1, flags, nullptr, step, final<true>, value<true>, inverse, nullptr);
}

} // namespace tsql
