// A selection formula as a parameterised SQL WHERE clause, so that the data
// source can filter before rows are fetched. The formula's own text never
// becomes SQL: the clause is built from the caller's column expressions,
// fixed operators and "?" placeholders, with every literal bound as a value.
// Only constructs whose SQL meaning matches the evaluator's exactly are
// translated; for anything else the answer is "not translatable" and the
// engine evaluates the formula row by row.
#pragma once

#include "platform/report/formula/field_ref.h"
#include "platform/runtime/variant.h"

#include <optional>
#include <string>
#include <vector>

namespace report::formula {

class Expression;

struct SqlColumn
{
    enum class Kind { Text, Number, Date, Boolean };
    // The column as the data source's SQL names it ("MV_ASIENTOS.[Importe-Debe]"),
    // taken as trusted SQL text: it comes from a report definition, not from the formula.
    std::string expression;
    // Text: compared in the server's collation (letter case and trailing blanks
    // ignored). Number: an integer or exact amount. Date: a date or date and
    // time, bound as rt::DateTime. Boolean: 0 / non-zero.
    Kind kind = Kind::Text;
};

class SqlColumns
{
public:
    virtual ~SqlColumns() = default;
    // Nothing when the field has no column in the data source.
    virtual std::optional<SqlColumn> column(const FieldRef &field) const = 0;
};

struct SqlFilter
{
    std::string where;               // "" for a blank selection: every row
    std::vector<rt::Variant> values; // one per "?", in order
};

// Nothing when the expression holds a construct that SQL cannot express with
// the evaluator's meaning (arithmetic, formula fields, text functions, a text
// column against a number ...).
std::optional<SqlFilter> toSqlWhere(const Expression &selection, const SqlColumns &columns);

} // namespace report::formula
