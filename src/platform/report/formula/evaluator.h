// Evaluation of a parsed expression against rows. Binding resolves every
// field and formula name to the caller's index once per definition; after
// that a row costs no name lookup and no text copy per field.
#pragma once

#include "platform/report/formula/expression.h"

#include <memory>
#include <string_view>
#include <vector>

namespace rt {
class Variant;
}

namespace report::formula {

// What a definition can supply: an index for each name, -1 when unknown.
class Columns
{
public:
    virtual ~Columns() = default;
    virtual int fieldIndex(const FieldRef &field) const = 0;
    virtual int formulaIndex(std::string_view name) const = 0;
};

// One row: the values at the indices the Columns gave. References must stay
// valid while an evaluation runs.
class Row
{
public:
    virtual ~Row() = default;
    virtual const rt::Variant &field(int index) const = 0;
    virtual const rt::Variant &formula(int index) const = 0;
};

class BoundExpression
{
public:
    // Throws rt::Error UnknownName naming the first field or formula that
    // `columns` does not know, at its position in the text.
    BoundExpression(std::shared_ptr<const Expression> expression, const Columns &columns);

    const Expression &expression() const { return *expression_; }

    // The value; Empty for a blank expression.
    rt::Variant evaluate(const Row &row) const;
    // As a selection formula: a blank one selects every row; Null or false
    // selects nothing; a value that is not a truth value is error TypeMismatch.
    bool selects(const Row &row) const;

private:
    std::shared_ptr<const Expression> expression_;
    std::vector<int> fieldIndex_;
    std::vector<int> formulaIndex_;
};

} // namespace report::formula
