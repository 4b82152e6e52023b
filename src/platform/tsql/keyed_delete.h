// A delete of the rows holding one key, "DELETE FROM t WHERE c = 'key'": how
// the program clears a workstation's work rows. When every row of the table
// holds that key, SQLite can drop the table's pages at once (a DELETE without
// WHERE) instead of removing the rows one by one from the table and each of
// its indexes: for a large build's rows, a twentieth of the time.
#pragma once

#include <optional>
#include <string>

namespace tsql {

struct KeyedDelete
{
    std::string table;
    std::string column;
    std::string key; // the literal as written, quotes included

    // One row, 1 when some row holds another key or none (NULL).
    std::string otherKeysQuery() const;
    std::string wholeTable() const;
};

// The parts of a translated statement of exactly that shape (names without
// quotes or brackets, the key a text literal), or nothing.
std::optional<KeyedDelete> keyedDelete(const std::string &sqliteText);

} // namespace tsql
