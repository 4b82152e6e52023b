// The parsed tree. Built once by the parser and never changed afterwards, so
// that one tree serves every binding and every thread.
#pragma once

#include "platform/report/formula/value.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace report::formula {

enum class Op : unsigned char {
    Literal,
    Field,   // slot: index into Expression::fields()
    Formula, // slot: index into Expression::formulas()
    Or,
    And,
    Not,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    Like,
    Add,
    Sub,
    Mul,
    Div,
    Neg,
    IsNull,
    Abs,
    TrimLeft,
    TrimRight,
    MakeDate,
    InStr,
    Iif,
    CurrentDate,
};

struct Node
{
    Op op = Op::Literal;
    std::size_t offset = 0; // byte offset in the text, for error messages
    int slot = -1;
    std::vector<std::unique_ptr<Node>> args;

    // Op::Literal. A text literal's characters live in `text`, which never
    // moves once the tree is built, so values may borrow it.
    Value::Kind literalKind = Value::Kind::Null;
    bool boolean = false;
    rt::Currency exact;
    double real = 0.0;
    rt::DateTime when;
    std::string text;

    // Op::Like with a literal pattern: the pattern made ready for the matcher once.
    bool patternReady = false;
    std::string pattern;
    // Op::Like written "a StartsWith b": true when a begins with b, every
    // character of b taken as itself ("%", "_" and "[" included).
    bool prefix = false;

    Value literal() const
    {
        switch (literalKind) {
        case Value::Kind::Bool:
            return Value::ofBool(boolean);
        case Value::Kind::Exact:
            return Value::ofExact(exact);
        case Value::Kind::Real:
            return Value::ofReal(real);
        case Value::Kind::Date:
            return Value::ofDate(when, true);
        case Value::Kind::Text:
            return Value::borrowText(text);
        default:
            return Value::null();
        }
    }
};

// A LIKE pattern of the language ("%" any run, "_" one character, nothing
// else special) made ready for the collation-aware matcher.
std::string likePattern(std::string_view pattern);
// The matcher's pattern of the texts that begin with `prefix`, taken as it
// stands.
std::string prefixPattern(std::string_view prefix);

} // namespace report::formula
