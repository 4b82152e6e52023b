// Texts cut to their columns' widths as rows go in. The suite's server, under
// its truncation setting, keeps an over-long voucher text cut to the column's
// width; a table whose columns are listed in the database's tsql_cut_widths
// table (table_name, column_name, width) gets that here for the statements
// that name their columns. A row trigger could cut them too, but with one on
// the table SQLite copies every row of an INSERT ... SELECT into a temporary
// table before inserting it: a sixth of a large build's insert. The statement
// is rewritten instead, its rows passing through a WITH that cuts them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace tsql {

// Column (upper case) to width in characters.
using Widths = std::map<std::string, int>;

// "INSERT INTO [schema.]table (columns) source", source a SELECT, VALUES or WITH.
struct InsertParts
{
    std::string schema;               // empty for the main database
    std::string table;                // as written
    std::vector<std::string> columns; // as written
    std::vector<std::string> keys;    // the same, unquoted and upper case
    std::string source;               // without a closing ";"
};

// The parts of a translated statement of that shape, or nothing.
std::optional<InsertParts> insertParts(const std::string &sqliteText);

// The widths tsql_cut_widths lists for `table` in `schema` ("" for main);
// empty where the database has no such list or the table is not in it.
Widths cutWidths(sqlite3 *db, const std::string &schema, const std::string &table);

// The statement with the columns of `widths` cut to them, the others as they
// come; nothing when it inserts no column `widths` lists.
std::optional<std::string> cutInsert(const InsertParts &parts, const Widths &widths);

// `sqliteText` rewritten when it inserts a column with a listed width, else as it is.
std::string cutToWidths(sqlite3 *db, const std::string &sqliteText);

} // namespace tsql
