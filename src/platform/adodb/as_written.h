// Not ADO's: one statement in the database's own language, run as it is
// written. On SQLite every text that goes through Connection::execute is read
// as SQL Server's and translated; a definition written for SQLite itself (a
// view of the program's own, for instance) must reach SQLite untouched. On
// ODBC every text goes out as written anyway.
#pragma once

#include "platform/adodb/connection.h"

#include <string>

namespace adodb {

// The rows the statement changed. Errors raise as Connection::execute's do.
long long executeAsWritten(Connection &connection, const std::string &statement);

} // namespace adodb
