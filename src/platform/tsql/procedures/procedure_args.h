// Reading the arguments of the suite's procedures as their callers pass them,
// and running their statements with bound values.
#pragma once

#include "platform/tsql/value.h"

#include <string>

struct sqlite3;

namespace tsql::procargs {

// Argument `index` as trimmed text; missing or NULL gives "". Callers wrap
// some texts in a quote layer ("'01/01/2024'"), which is taken off.
std::string text(const Values &args, std::size_t index);

// Argument `index` as a flag: 1, -1, "1", "S", "SI", "TRUE" are true.
bool flag(const Values &args, std::size_t index);

// A date as the user typed it (dd/mm/yyyy, or ISO, or yyyymmdd) as
// 'YYYY-MM-DD'; `fallback` when the text is empty or no date.
std::string isoDate(const std::string &text, const std::string &fallback);

// Runs one statement with `params` bound in order; throws SqlError.
void run(sqlite3 *db, const std::string &sql, const Values &params);

} // namespace tsql::procargs
