#include "platform/tsql/keyed_delete.h"

#include <regex>

namespace tsql {

std::optional<KeyedDelete> keyedDelete(const std::string &sqliteText)
{
    static const std::regex shape(
        R"(^\s*DELETE\s+FROM\s+([A-Za-z_][A-Za-z0-9_]*)\s+WHERE\s+([A-Za-z_][A-Za-z0-9_]*)\s*=\s*('(?:[^']|'')*')\s*;?\s*$)",
        std::regex::icase | std::regex::optimize);
    std::smatch m;
    if (!std::regex_match(sqliteText, m, shape))
        return std::nullopt;
    return KeyedDelete{m[1].str(), m[2].str(), m[3].str()};
}

// Under the column's own collation (the literal has none), a row holds
// another key exactly when its value sorts before or after the key; with an
// index led by the column each probe is one seek.
std::string KeyedDelete::otherKeysQuery() const
{
    return "SELECT EXISTS (SELECT 1 FROM " + table + " WHERE " + column + " < " + key + ") OR EXISTS (SELECT 1 FROM " +
           table + " WHERE " + column + " > " + key + ") OR EXISTS (SELECT 1 FROM " + table + " WHERE " + column +
           " IS NULL)";
}

std::string KeyedDelete::wholeTable() const
{
    return "DELETE FROM " + table;
}

} // namespace tsql
