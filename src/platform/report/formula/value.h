// The evaluator's working value. Field values arrive as rt::Variant; turning
// them into this costs no allocation (a text is borrowed from the row), and
// every rule of the language is written once against these kinds.
#pragma once

#include "platform/runtime/currency.h"
#include "platform/runtime/datetime.h"

#include <string>
#include <string_view>

namespace rt {
class Variant;
}

namespace report::formula {

struct Value
{
    enum class Kind : unsigned char {
        Null,
        Bool,
        Exact,    // integers, decimal literals, money: rt::Currency
        Real,     // a double the row delivered; stays a double as the database compares it
        Date,     // a day with no time: Date(y,m,d), CurrentDate; compares by day
        DateTime, // a column's date and time
        Text,
    };

    Kind kind = Kind::Null;
    bool boolean = false;
    rt::Currency exact;
    double real = 0.0;
    rt::DateTime when;

    static Value null() { return {}; }
    static Value ofBool(bool b)
    {
        Value v;
        v.kind = Kind::Bool;
        v.boolean = b;
        return v;
    }
    static Value ofExact(rt::Currency c)
    {
        Value v;
        v.kind = Kind::Exact;
        v.exact = c;
        return v;
    }
    static Value ofReal(double d)
    {
        Value v;
        v.kind = Kind::Real;
        v.real = d;
        return v;
    }
    static Value ofDate(rt::DateTime t, bool dayOnly)
    {
        Value v;
        v.kind = dayOnly ? Kind::Date : Kind::DateTime;
        v.when = t;
        return v;
    }
    // The text must outlive the value (a row's field, a literal of the tree).
    static Value borrowText(std::string_view s)
    {
        Value v;
        v.kind = Kind::Text;
        v.borrowed_ = s;
        return v;
    }
    static Value ownText(std::string s)
    {
        Value v;
        v.kind = Kind::Text;
        v.owned_ = std::move(s);
        v.owns_ = true;
        return v;
    }

    bool isNull() const { return kind == Kind::Null; }
    bool isNumber() const { return kind == Kind::Exact || kind == Kind::Real; }
    bool isDate() const { return kind == Kind::Date || kind == Kind::DateTime; }
    std::string_view text() const { return owns_ ? std::string_view(owned_) : borrowed_; }
    double asDouble() const { return kind == Kind::Exact ? exact.toDouble() : real; }

    // Empty counts as Null: a row that has no value for a field has no data.
    static Value fromVariant(const rt::Variant &v);
    rt::Variant toVariant() const;

private:
    std::string_view borrowed_;
    std::string owned_;
    bool owns_ = false;
};

} // namespace report::formula
