// Writes rewritten tokens out as SQLite text, turning SQL Server's "+" into
// the run-time typed tsql_add() with the operator's precedence, and making a
// computed text compared with a number compare as a number.
#pragma once

#include "platform/tsql/tokenizer.h"

#include <string>

namespace tsql {

std::string writeSql(const Tokens &t);

} // namespace tsql
