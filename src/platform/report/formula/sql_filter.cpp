// Two-valued logic in three-valued SQL: in the evaluator a comparison with a
// Null side is false, so NOT of it is true; in SQL it is unknown, and NOT
// unknown selects nothing. Where a comparison stands under an odd number of
// NOTs it therefore gets "AND col IS NOT NULL" for each column, which makes it
// false instead of unknown. Without NOT, unknown and false both leave the row
// out, as in the evaluator.
#include "platform/report/formula/sql_filter.h"

#include "platform/report/formula/expression.h"
#include "platform/report/formula/node.h"
#include "platform/report/formula/rules.h"

namespace report::formula {

namespace {

using Kind = SqlColumn::Kind;

struct NotTranslatable
{
};

const char *sqlOperator(Op op)
{
    switch (op) {
    case Op::Eq:
        return " = ";
    case Op::Ne:
        return " <> ";
    case Op::Lt:
        return " < ";
    case Op::Gt:
        return " > ";
    case Op::Le:
        return " <= ";
    default:
        return " >= ";
    }
}

// a op b  <=>  b flip(op) a
Op flipped(Op op)
{
    switch (op) {
    case Op::Lt:
        return Op::Gt;
    case Op::Gt:
        return Op::Lt;
    case Op::Le:
        return Op::Ge;
    case Op::Ge:
        return Op::Le;
    default:
        return op;
    }
}

bool isComparison(Op op)
{
    return op >= Op::Eq && op <= Op::Ge;
}

class Translator
{
public:
    Translator(const Expression &e, const SqlColumns &columns) : e_(e), columns_(columns) {}

    SqlFilter run()
    {
        SqlFilter f;
        f.where = condition(*e_.root(), false);
        f.values = std::move(values_);
        return f;
    }

private:
    std::string condition(const Node &n, bool negated)
    {
        switch (n.op) {
        case Op::Or:
        case Op::And: {
            // One after the other: the placeholders must follow the text's order.
            const std::string left = condition(*n.args[0], negated);
            const std::string right = condition(*n.args[1], negated);
            return "(" + left + (n.op == Op::Or ? " OR " : " AND ") + right + ")";
        }
        case Op::Not:
            return "NOT (" + condition(*n.args[0], !negated) + ")";
        case Op::IsNull: {
            const SqlColumn c = column(*n.args[0]);
            return "(" + c.expression + " IS NULL)";
        }
        case Op::Like:
            return like(n, negated);
        case Op::Field: {
            // A bare column as a condition: true when not 0, as the evaluator reads it.
            const SqlColumn c = column(n);
            if (c.kind != Kind::Boolean && c.kind != Kind::Number)
                throw NotTranslatable{};
            return guarded("(" + c.expression + " <> 0", {&c}, negated);
        }
        case Op::Literal:
            if (n.literalKind != Value::Kind::Bool)
                throw NotTranslatable{};
            return n.boolean ? "(1 = 1)" : "(1 = 0)";
        default:
            if (isComparison(n.op))
                return comparison(n, negated);
            throw NotTranslatable{};
        }
    }

    std::string comparison(const Node &n, bool negated)
    {
        const Node *left = n.args[0].get();
        const Node *right = n.args[1].get();
        Op op = n.op;
        if (isOperand(*right) && right->op != Op::Literal && left->op == Op::Literal) {
            std::swap(left, right);
            op = flipped(op);
        }
        if (!isOperand(*left) || left->op == Op::Literal)
            throw NotTranslatable{};
        const SqlColumn a = operand(*left);
        if (right->op != Op::Literal) {
            if (!isOperand(*right))
                throw NotTranslatable{};
            const SqlColumn b = operand(*right);
            // Column against column: only where both sides compare the same way in SQL.
            if (a.kind != b.kind || a.kind == Kind::Boolean || a.kind == Kind::Date)
                throw NotTranslatable{};
            return guarded("(" + a.expression + sqlOperator(op) + b.expression, {&a, &b}, negated);
        }
        const Value constant = right->literal();
        switch (a.kind) {
        case Kind::Text:
            if (constant.kind != Value::Kind::Text)
                throw NotTranslatable{};
            return bound(a, op, rt::Variant(std::string(constant.text())), negated);
        case Kind::Number:
            if (constant.isNumber())
                return bound(a, op, constant.toVariant(), negated);
            if (constant.kind == Value::Kind::Text) {
                // A text reads as a number when it is one; otherwise no row compares.
                const std::optional<Value> number = textAsNumber(constant.text());
                if (!number)
                    return "(1 = 0)";
                return bound(a, op, number->toVariant(), negated);
            }
            if (constant.kind == Value::Kind::Bool)
                return truthTest(a, op, constant.boolean, negated);
            throw NotTranslatable{};
        case Kind::Boolean:
            if (constant.kind == Value::Kind::Bool)
                return truthTest(a, op, constant.boolean, negated);
            if (constant.isNumber())
                return truthTest(a, op, constant.asDouble() != 0.0, negated);
            throw NotTranslatable{};
        case Kind::Date:
            // Only days: a date text or another column would compare stored
            // texts of different lengths ("2024-03-31" and "2024-03-31 00:00:00").
            if (constant.kind == Value::Kind::Date)
                return dayRange(a, op, constant.when.dateOnly(), negated);
            throw NotTranslatable{};
        }
        throw NotTranslatable{};
    }

    // A column against a day: the evaluator compares the column's day, which
    // SQL says without a function on the column as a range of date-times.
    std::string dayRange(const SqlColumn &c, Op op, rt::DateTime day, bool negated)
    {
        const rt::Variant start(day);
        const rt::Variant next(rt::DateTime(day.serial() + 1));
        switch (op) {
        case Op::Lt:
            return bound(c, Op::Lt, start, negated);
        case Op::Ge:
            return bound(c, Op::Ge, start, negated);
        case Op::Le:
            return bound(c, Op::Lt, next, negated);
        case Op::Gt:
            return bound(c, Op::Ge, next, negated);
        case Op::Eq: {
            values_.push_back(start);
            values_.push_back(next);
            return guarded("(" + c.expression + " >= ? AND " + c.expression + " < ?", {&c}, negated);
        }
        default: {
            values_.push_back(start);
            values_.push_back(next);
            return guarded("(" + c.expression + " < ? OR " + c.expression + " >= ?", {&c}, negated);
        }
        }
    }

    // true equals any number but 0, false equals 0; they have no order in SQL.
    std::string truthTest(const SqlColumn &c, Op op, bool value, bool negated)
    {
        if (op != Op::Eq && op != Op::Ne)
            throw NotTranslatable{};
        const bool wantTrue = (op == Op::Eq) == value;
        return guarded("(" + c.expression + (wantTrue ? " <> 0" : " = 0"), {&c}, negated);
    }

    std::string like(const Node &n, bool negated)
    {
        const Node &text = *n.args[0];
        if (text.op != Op::Field || !n.patternReady)
            throw NotTranslatable{};
        const SqlColumn c = column(text);
        if (c.kind != Kind::Text)
            throw NotTranslatable{};
        // The pattern is bound already escaped: "[" is an ordinary character in the language.
        values_.emplace_back(n.pattern);
        return guarded("(" + c.expression + " LIKE ? ESCAPE '\\'", {&c}, negated);
    }

    std::string bound(const SqlColumn &c, Op op, rt::Variant value, bool negated)
    {
        values_.push_back(std::move(value));
        return guarded("(" + c.expression + sqlOperator(op) + "?", {&c}, negated);
    }

    // Closes the parenthesis opened by the caller, adding the Null guards a
    // comparison needs under NOT.
    static std::string guarded(std::string open, std::initializer_list<const SqlColumn *> cols, bool negated)
    {
        if (negated) {
            for (const SqlColumn *c : cols)
                open += " AND " + c->expression + " IS NOT NULL";
        }
        return open + ")";
    }

    static bool isOperand(const Node &n)
    {
        return n.op == Op::Field || n.op == Op::Literal || (n.op == Op::Abs && n.args[0]->op == Op::Field);
    }

    // A column, or ABS of a numeric column.
    SqlColumn operand(const Node &n)
    {
        if (n.op == Op::Field)
            return column(n);
        SqlColumn c = column(*n.args[0]);
        if (c.kind != Kind::Number)
            throw NotTranslatable{};
        c.expression = "ABS(" + c.expression + ")";
        return c;
    }

    SqlColumn column(const Node &n)
    {
        if (n.op != Op::Field)
            throw NotTranslatable{};
        std::optional<SqlColumn> c = columns_.column(e_.fields()[std::size_t(n.slot)]);
        if (!c)
            throw NotTranslatable{};
        return *c;
    }

    const Expression &e_;
    const SqlColumns &columns_;
    std::vector<rt::Variant> values_;
};

} // namespace

std::optional<SqlFilter> toSqlWhere(const Expression &selection, const SqlColumns &columns)
{
    if (selection.isBlank())
        return SqlFilter{};
    try {
        return Translator(selection, columns).run();
    } catch (const NotTranslatable &) {
        return std::nullopt;
    }
}

} // namespace report::formula
