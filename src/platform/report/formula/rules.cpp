#include "platform/report/formula/rules.h"

#include "platform/runtime/date_text.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/text_collation.h"
#include "platform/runtime/variant.h"

namespace report::formula {

namespace {

using Kind = Value::Kind;

int sign(double d)
{
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

template <typename T> int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool numberIsTrue(const Value &n)
{
    return n.kind == Kind::Exact ? n.exact.raw() != 0 : n.real != 0.0;
}

int compareNumbers(const Value &a, const Value &b)
{
    if (a.kind == Kind::Exact && b.kind == Kind::Exact)
        return threeWay(a.exact, b.exact);
    // A double from the row meets the other side as the database would compare them.
    return sign(a.asDouble() - b.asDouble());
}

int compareDates(const Value &a, const Value &b)
{
    // A day (Date(2024,03,31)) against a date and time compares the day only,
    // so "<= Date(2024,03,31)" keeps the whole last day.
    if (a.kind == Kind::Date || b.kind == Kind::Date)
        return threeWay(a.when.dateOnly().serial(), b.when.dateOnly().serial());
    return threeWay(a.when.serial(), b.when.serial());
}

} // namespace

std::optional<Value> textAsNumber(std::string_view text)
{
    const std::optional<std::string> invariant = rt::normalizeNumberText(text);
    if (!invariant)
        return std::nullopt;
    const std::string &s = *invariant;
    const bool plain = s.find_first_of("eEdD&") == std::string::npos;
    const std::size_t dot = s.find('.');
    if (plain && (dot == std::string::npos || s.size() - dot - 1 <= 4) && s.size() <= 16)
        return Value::ofExact(rt::Currency::parse(s));
    if (const std::optional<double> d = rt::invariantToDouble(s))
        return Value::ofReal(*d);
    return std::nullopt;
}

std::optional<rt::DateTime> textAsDate(std::string_view text)
{
    rt::DateTime t;
    if (rt::DateTime::parseIso(std::string(text), t))
        return t;
    if (rt::parseDateText(text, t))
        return t;
    return std::nullopt;
}

std::optional<int> order(const Value &a, const Value &b)
{
    if (a.isNull() || b.isNull())
        return std::nullopt;
    if (a.kind == Kind::Text && b.kind == Kind::Text) {
        const int c = rt::compareCollated(a.text(), b.text());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (a.isNumber() && b.isNumber())
        return compareNumbers(a, b);
    if (a.isDate() && b.isDate())
        return compareDates(a, b);
    if (a.kind == Kind::Bool && b.kind == Kind::Bool)
        return threeWay(a.boolean, b.boolean);
    // true is any number but 0, false is 0: "{T.CONCILIADO}=1" and "=true" agree.
    if (a.kind == Kind::Bool && b.isNumber())
        return threeWay(a.boolean, numberIsTrue(b));
    if (a.isNumber() && b.kind == Kind::Bool)
        return threeWay(numberIsTrue(a), b.boolean);
    // A text meets a number or a date as one when it reads as one; otherwise
    // the two are unequal and unordered: every comparison is false.
    if (a.kind == Kind::Text && (b.isNumber() || b.isDate())) {
        const std::optional<int> flipped = order(b, a);
        if (!flipped)
            return std::nullopt;
        return -*flipped;
    }
    if (b.kind == Kind::Text && a.isNumber()) {
        const std::optional<Value> n = textAsNumber(b.text());
        if (!n)
            return std::nullopt;
        return compareNumbers(a, *n);
    }
    if (b.kind == Kind::Text && a.isDate()) {
        const std::optional<rt::DateTime> t = textAsDate(b.text());
        if (!t)
            return std::nullopt;
        return compareDates(a, Value::ofDate(*t, false));
    }
    return std::nullopt;
}

std::string toText(const Value &v)
{
    if (v.kind == Kind::Text)
        return std::string(v.text());
    if (v.isNull())
        return {};
    return v.toVariant().toString();
}

} // namespace report::formula
