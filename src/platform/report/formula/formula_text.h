// The texts the program hands to a report besides the selection formula:
// formula texts "name = expression", record order "+{t.f}" / "-{t.f}" and
// procedure parameters "@NAME;value;TRUE".
#pragma once

#include "platform/report/formula/field_ref.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace report::formula {

class Expression;

struct FormulaAssignment
{
    enum class Kind {
        NoValue,    // "primervenc= ": the report keeps its own default
        Text,       // "NOMBREREP= 'Saldos'": the raw text between the outer apostrophes
        Expression, // anything else
    };
    std::string name; // trimmed text before the first "="
    Kind kind = Kind::NoValue;
    std::string text;
    std::shared_ptr<const Expression> expression;
};

// Nothing for a blank text. Throws rt::Error when the text has no "=" or no
// name before it, or when the expression does not parse.
std::optional<FormulaAssignment> parseFormulaText(std::string_view text);

struct SortField
{
    FieldRef field;
    bool descending = false;
};

// Nothing for a blank text; throws rt::Error for anything but "+{t.f}" / "-{t.f}".
std::optional<SortField> parseRecordOrder(std::string_view text);

struct ProcedureParameter
{
    std::string name;  // up to the first ";", trimmed ("@CUENTAD")
    std::string value; // between the first and the last ";", as written (may be empty)
    bool flag = false; // after the last ";": TRUE or FALSE, letter case ignored
};

// Nothing for a blank text; throws rt::Error when the text lacks two ";", the
// name or a TRUE/FALSE flag.
std::optional<ProcedureParameter> parseProcedureParameter(std::string_view text);

} // namespace report::formula
