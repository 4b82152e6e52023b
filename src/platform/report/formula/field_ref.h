// A field reference {table.field} as written in a formula, and the one rule by
// which two names are the same: letter case ignored (the program writes
// "{mv_asientos.tc}" and "{MV_ASIENTOS.TC}" for one column).
#pragma once

#include <string>
#include <string_view>

namespace report::formula {

struct FieldRef
{
    std::string table; // a table, view or alias ("MV_ASIENTOS_1")
    std::string field; // may hold blanks, digits, "-" and "_" ("Importe-Debe")
};

// ASCII letters only: table, field and formula names are plain identifiers.
bool sameName(std::string_view a, std::string_view b);
std::string foldName(std::string_view name);

inline bool sameField(const FieldRef &a, const FieldRef &b)
{
    return sameName(a.table, b.table) && sameName(a.field, b.field);
}

} // namespace report::formula
