/*
 * Evaluates a parsed expression tree against one row. Binding maps each field and formula slot of
 * the expression to the caller's index once. Each call then builds an Evaluation for the row, and
 * its recursive eval dispatches on the node's op. Helpers apply the language's Null rules: Null
 * joins texts as empty and adds or subtracts as 0, but it passes through products, quotients,
 * negation, ABS, trims, Date and INSTR, and it counts as false in truth tests and comparisons.
 * Faults throw an rt::Error from formulaError at the failing node's offset. evaluate returns the
 * result as a Variant, and selects returns its truth.
 */
#include "platform/report/formula/evaluator.h"

#include "platform/errors/error.h"
#include "platform/report/formula/errors.h"
#include "platform/report/formula/node.h"
#include "platform/report/formula/rules.h"
#include "platform/runtime/like_pattern.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/variant.h"

#include <cmath>

namespace report::formula {

namespace {

using Kind = Value::Kind;

// Whole values under 9e14 in magnitude become exact through fromInt, and fractions or larger
// values stay doubles. For example, 3.0 days becomes exact 3, while 0.5 stays Real.
Value number(double d)
{
    // Whole results of date arithmetic (days between two days) stay exact.
    if (std::abs(d) < 9e14 && d == std::floor(d))
        return Value::ofExact(rt::Currency::fromInt(static_cast<std::int64_t>(d)));
    return Value::ofReal(d);
}

Value shiftDate(const Value &date, const Value &days, bool subtract)
{
    // n is the signed shift in days. stillDay holds only when the start is a Kind::Date and the
    // shift is whole, so a Date plus 2 stays a day, but a Date plus 0.5, or any other date kind,
    // does not.
    const double n = subtract ? -days.asDouble() : days.asDouble();
    const bool stillDay = date.kind == Kind::Date && n == std::floor(n);
    return Value::ofDate(rt::DateTime(date.when.serial() + n), stillDay);
}

// Keeps references to the expression, the two slot-to-index tables and the row. It is built for
// one row and must not outlive any of them.
class Evaluation
{
public:
    Evaluation(const Expression &e, const std::vector<int> &fields, const std::vector<int> &formulas, const Row &row)
        : e_(e), fields_(fields), formulas_(formulas), row_(row)
    {
    }

    Value eval(const Node &n) const
    {
        switch (n.op) {
        case Op::Literal:
            return n.literal();
        case Op::Field:
            // n.slot is a position in the expression's field list, and fields_ turns it into the
            // Row index that Columns gave at binding.
            return Value::fromVariant(row_.field(fields_[std::size_t(n.slot)]));
        case Op::Formula:
            return Value::fromVariant(row_.formula(formulas_[std::size_t(n.slot)]));
        case Op::Or:
            // || and && short-circuit, so the right side is neither evaluated nor able to fail
            // once the left side decides.
            return Value::ofBool(truth(*n.args[0]) || truth(*n.args[1]));
        case Op::And:
            return Value::ofBool(truth(*n.args[0]) && truth(*n.args[1]));
        case Op::Not:
            return Value::ofBool(!truth(*n.args[0]));
        case Op::Eq:
        case Op::Ne:
        case Op::Lt:
        case Op::Gt:
        case Op::Le:
        case Op::Ge:
            return Value::ofBool(compare(n));
        case Op::Like:
            return Value::ofBool(like(n));
        case Op::Add:
        case Op::Sub:
        case Op::Mul:
        case Op::Div: {
            // Left first, so that of two faults the message names the earlier one.
            const Value a = eval(*n.args[0]);
            const Value b = eval(*n.args[1]);
            // Div also goes through multiply, so it shares multiply's Null and type rules.
            // arithmetic then tells * from / by n.op.
            return n.op == Op::Add ? add(n, a, b) : n.op == Op::Sub ? subtract(n, a, b) : multiply(n, a, b);
        }
        case Op::Neg:
            return negate(n, eval(*n.args[0]));
        case Op::IsNull:
            // Never fails, whatever kind the argument has.
            return Value::ofBool(eval(*n.args[0]).isNull());
        case Op::Abs:
            return absolute(n, eval(*n.args[0]));
        case Op::TrimLeft:
        case Op::TrimRight:
            return trim(n, eval(*n.args[0]));
        case Op::MakeDate:
            return makeDate(n);
        case Op::InStr:
            return inStr(n);
        case Op::Iif:
            // Only the branch chosen is worked out, so the other may divide by zero.
            return truth(*n.args[0]) ? eval(*n.args[1]) : eval(*n.args[2]);
        case Op::CurrentDate:
            return Value::ofDate(rt::DateTime::today(), true);
        }
        // Reached only by an op that the switch does not list.
        return Value::null();
    }

    // A truth value: Null counts as false, as a comparison with Null is false.
    bool truth(const Node &n) const { return truthOf(n, eval(n)); }

    // Only Null, Bool and the two number kinds are truth values, and a number is true when it is
    // nonzero. Any other kind, such as text or a date, is a TypeMismatch at the node's offset.
    bool truthOf(const Node &n, const Value &v) const
    {
        switch (v.kind) {
        case Kind::Null:
            return false;
        case Kind::Bool:
            return v.boolean;
        case Kind::Exact:
            return v.exact.raw() != 0;
        case Kind::Real:
            return v.real != 0.0;
        default:
            fail(errnum::TypeMismatch, "Se esperaba verdadero o falso", n);
        }
    }

private:
    // Always throws, so every caller can end a value-returning path on it.
    [[noreturn]] void fail(std::int32_t number, std::string_view what, const Node &n) const
    {
        throw formulaError(number, what, e_.text(), n.offset);
    }

    bool compare(const Node &n) const
    {
        const Value a = eval(*n.args[0]);
        const Value b = eval(*n.args[1]);
        // When order gives no result, every comparison is false, <> included.
        const std::optional<int> c = order(a, b);
        if (!c)
            return false;
        switch (n.op) {
        case Op::Eq:
            return *c == 0;
        case Op::Ne:
            return *c != 0;
        case Op::Lt:
            return *c < 0;
        case Op::Gt:
            return *c > 0;
        case Op::Le:
            return *c <= 0;
        default:
            return *c >= 0;
        }
    }

    bool like(const Node &n) const
    {
        const Value text = eval(*n.args[0]);
        const Value pattern = eval(*n.args[1]);
        if (text.isNull() || pattern.isNull())
            return false;
        // A pattern prepared at parse time (patternReady) is used as stored. Otherwise the
        // evaluated pattern is converted on each row, with prefixPattern when n.prefix is set and
        // likePattern otherwise.
        const std::string prepared = n.patternReady ? std::string()
                                     : n.prefix     ? prefixPattern(toText(pattern))
                                                    : likePattern(toText(pattern));
        const std::string_view p = n.patternReady ? std::string_view(n.pattern) : std::string_view(prepared);
        // A text value is matched in place, and any other kind is first turned into text. The
        // backslash is the escape character given to likeMatch.
        if (text.kind == Kind::Text)
            return rt::likeMatch(p, text.text(), U'\\');
        return rt::likeMatch(p, toText(text), U'\\');
    }

    Value add(const Node &n, const Value &a, const Value &b) const
    {
        // Either side a text: "+" joins, a Null side counting as "".
        if (a.kind == Kind::Text || b.kind == Kind::Text) {
            // A Null side returns the other side unchanged: 'a' + Null is 'a'. Otherwise both
            // sides become text, so 'n' + 5 joins 'n' with toText(5).
            if (b.isNull())
                return a;
            if (a.isNull())
                return b;
            return Value::ownText(toText(a) + toText(b));
        }
        if (a.isNull() && b.isNull())
            return Value::null();
        // A Null side counts as 0.
        if (a.isNull() || b.isNull()) {
            // Null + 5 is 5, and Null + a date is that date. Null + a Bool fails.
            const Value &other = a.isNull() ? b : a;
            if (other.isNumber() || other.isDate())
                return other;
            fail(errnum::TypeMismatch, "Se esperaban números, fechas o textos", n);
        }
        if (a.isNumber() && b.isNumber())
            return arithmetic(n, a, b);
        // A number on either side shifts the date by that many days, so date + 1 and 1 + date both
        // give the next day.
        if (a.isDate() && b.isNumber())
            return shiftDate(a, b, false);
        if (a.isNumber() && b.isDate())
            return shiftDate(b, a, false);
        fail(errnum::TypeMismatch, "Se esperaban números, fechas o textos", n);
    }

    Value subtract(const Node &n, const Value &a, const Value &b) const
    {
        if (a.kind == Kind::Text || b.kind == Kind::Text)
            fail(errnum::TypeMismatch, "Se esperaban números o fechas", n);
        if (a.isNull() && b.isNull())
            return Value::null();
        // Date - Null is the date and Null - 5 is -5, but Null - date is Null.
        if (b.isNull() && (a.isNumber() || a.isDate()))
            return a;
        if (a.isNull() && b.isNumber())
            return negate(n, b);
        if (a.isNull() && b.isDate())
            return Value::null();
        if (a.isNumber() && b.isNumber())
            return arithmetic(n, a, b);
        if (a.isDate() && b.isNumber())
            return shiftDate(a, b, true);
        if (a.isDate() && b.isDate()) {
            // Days between; a day on either side counts whole days.
            if (a.kind == Kind::Date || b.kind == Kind::Date)
                return number(a.when.dateOnly().serial() - b.when.dateOnly().serial());
            // Two date-times give the fractional difference, so noon to the next midnight is 0.5,
            // which number() keeps as Real.
            return number(a.when.serial() - b.when.serial());
        }
        fail(errnum::TypeMismatch, "Se esperaban números o fechas", n);
    }

    Value multiply(const Node &n, const Value &a, const Value &b) const
    {
        // Unlike + and -, where Null counts as 0, a Null side here makes the whole result Null.
        if (a.isNull() || b.isNull())
            return Value::null();
        if (!a.isNumber() || !b.isNumber())
            fail(errnum::TypeMismatch, "Se esperaban números", n);
        return arithmetic(n, a, b);
    }

    // + - * / between two numbers: exact when both are, else in doubles; an
    // exact result too large for the exact type goes on as a double.
    Value arithmetic(const Node &n, const Value &a, const Value &b) const
    {
        // Division by zero is checked once, before either path, for both kinds of divisor, so the
        // double division below never gets y == 0.
        if (n.op == Op::Div && (b.kind == Kind::Exact ? b.exact.raw() == 0 : b.real == 0.0))
            fail(errnum::DivisionByZero, "División por cero", n);
        // The exact operators are tried first. Any rt::Error they throw is treated as overflow,
        // and the same operation is redone in doubles.
        if (a.kind == Kind::Exact && b.kind == Kind::Exact) {
            try {
                switch (n.op) {
                case Op::Add:
                    return Value::ofExact(a.exact + b.exact);
                case Op::Sub:
                    return Value::ofExact(a.exact - b.exact);
                case Op::Mul:
                    return Value::ofExact(a.exact * b.exact);
                default:
                    return Value::ofExact(a.exact / b.exact);
                }
            } catch (const rt::Error &) {
                // overflow: fall through to doubles
            }
        }
        const double x = a.asDouble(), y = b.asDouble();
        switch (n.op) {
        case Op::Add:
            return Value::ofReal(x + y);
        case Op::Sub:
            return Value::ofReal(x - y);
        case Op::Mul:
            return Value::ofReal(x * y);
        default:
            return Value::ofReal(x / y);
        }
    }

    Value negate(const Node &n, const Value &v) const
    {
        if (v.isNull())
            return v;
        if (v.kind == Kind::Exact)
            return Value::ofExact(-v.exact);
        if (v.kind == Kind::Real)
            return Value::ofReal(-v.real);
        fail(errnum::TypeMismatch, "Se esperaba un número", n);
    }

    Value absolute(const Node &n, const Value &v) const
    {
        if (v.isNull())
            return v;
        if (v.kind == Kind::Exact)
            return Value::ofExact(v.exact < rt::Currency() ? -v.exact : v.exact);
        if (v.kind == Kind::Real)
            return Value::ofReal(std::abs(v.real));
        fail(errnum::TypeMismatch, "ABS lleva un número", n);
    }

    Value trim(const Node &n, const Value &v) const
    {
        if (v.isNull())
            return v;
        if (v.kind != Kind::Text)
            fail(errnum::TypeMismatch, "Se esperaba un texto", n);
        // Only spaces are removed, not tabs. TrimLeft strips the front, and TrimRight, the only
        // other op that reaches here, strips the back.
        std::string_view s = v.text();
        if (n.op == Op::TrimLeft) {
            while (!s.empty() && s.front() == ' ')
                s.remove_prefix(1);
        } else {
            while (!s.empty() && s.back() == ' ')
                s.remove_suffix(1);
        }
        return Value::ownText(std::string(s));
    }

    Value makeDate(const Node &n) const
    {
        // Year, month and day are read in that order. A Null argument returns Null at once, so the
        // later arguments are never evaluated.
        int parts[3];
        for (int i = 0; i < 3; ++i) {
            const Value v = eval(*n.args[std::size_t(i)]);
            if (v.isNull())
                return v;
            // raw() is scaled by Currency::Scale, so a nonzero remainder means a fraction. A type
            // fault names the argument's own offset, while range faults name the Date call's
            // offset.
            if (v.kind != Kind::Exact || v.exact.raw() % rt::Currency::Scale != 0)
                fail(errnum::TypeMismatch, "Date lleva números enteros", *n.args[std::size_t(i)]);
            const std::int64_t whole = v.exact.raw() / rt::Currency::Scale;
            // This bound keeps each part within int. A month or day that the calendar lacks passes
            // here, and fromYmd's rt::Error then becomes InvalidDate.
            if (whole < 0 || whole > 9999)
                fail(errnum::InvalidDate, "Date no indica un día existente", n);
            parts[i] = int(whole);
        }
        try {
            return Value::ofDate(rt::DateTime::fromYmd(parts[0], parts[1], parts[2]), true);
        } catch (const rt::Error &) {
            fail(errnum::InvalidDate, "Date no indica un día existente", n);
        }
    }

    Value inStr(const Node &n) const
    {
        const Value s = eval(*n.args[0]);
        const Value part = eval(*n.args[1]);
        if (s.isNull() || part.isNull())
            return Value::null();
        if (s.kind != Kind::Text || part.kind != Kind::Text)
            fail(errnum::TypeMismatch, "INSTR lleva textos", n);
        // Letter case ignored, as every text comparison of the language.
        return Value::ofExact(rt::Currency::fromInt(rt::InStr(1, s.text(), part.text(), rt::CompareMode::Text)));
    }

    const Expression &e_;
    const std::vector<int> &fields_;
    const std::vector<int> &formulas_;
    const Row &row_;
};

// Where a name is first used, for the message that says it is unknown.
std::size_t firstUse(const Node &n, Op op, int slot)
{
    if (n.op == op && n.slot == slot)
        return n.offset;
    for (const auto &a : n.args) {
        const std::size_t at = firstUse(*a, op, slot);
        if (at != std::string::npos)
            return at;
    }
    return std::string::npos;
}

} // namespace

// Slots are resolved in the expression's order, so fieldIndex_.size() at a failure is the slot of
// the unknown name. An unknown field stops binding before any formula name is checked.
BoundExpression::BoundExpression(std::shared_ptr<const Expression> expression, const Columns &columns)
    : expression_(std::move(expression))
{
    const Expression &e = *expression_;
    fieldIndex_.reserve(e.fields().size());
    for (const FieldRef &f : e.fields()) {
        const int index = columns.fieldIndex(f);
        if (index < 0)
            throw formulaError(errnum::UnknownName, "Campo desconocido {" + f.table + "." + f.field + "}", e.text(),
                               firstUse(*e.root(), Op::Field, int(fieldIndex_.size())));
        fieldIndex_.push_back(index);
    }
    formulaIndex_.reserve(e.formulas().size());
    for (const std::string &name : e.formulas()) {
        const int index = columns.formulaIndex(name);
        if (index < 0)
            throw formulaError(errnum::UnknownName, "Fórmula desconocida {@" + name + "}", e.text(),
                               firstUse(*e.root(), Op::Formula, int(formulaIndex_.size())));
        formulaIndex_.push_back(index);
    }
}

rt::Variant BoundExpression::evaluate(const Row &row) const
{
    // A blank expression has no root. It gives an empty Variant without touching the row.
    if (expression_->isBlank())
        return {};
    return Evaluation(*expression_, fieldIndex_, formulaIndex_, row).eval(*expression_->root()).toVariant();
}

bool BoundExpression::selects(const Row &row) const
{
    if (expression_->isBlank())
        return true;
    const Evaluation evaluation(*expression_, fieldIndex_, formulaIndex_, row);
    // Through truth, a result that is not a truth value throws TypeMismatch instead of deciding
    // the row.
    return evaluation.truth(*expression_->root());
}

} // namespace report::formula
