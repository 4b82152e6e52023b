// Writes rewritten tokens out as SQLite text, turning SQL Server's "+" into
// the run-time typed tsql_add() with the operator's precedence, and making a
// computed text compared with a number compare as a number.
#pragma once

#include "platform/tsql/tokenizer.h"

#include <string>

namespace tsql {

std::string writeSql(const Tokens &t);

// `column op literal` in SQLite text, for a literal the server reads as a date
// (or a parameter bound to one): compared as instants when some table declares
// the column's name a date, whatever text its rows hold; as written otherwise
// (date_comparison.cpp). The column's index serves the bound. `op` is one of
// = <> != < <= > >= !< !>.
std::string writeDateComparison(const std::string &column, std::string op, const std::string &literal);

} // namespace tsql
