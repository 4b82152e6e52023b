// ODBC diagnostics as the connection's error list: native numbers as the
// driver reports them, except that a SQLite database behind the SQLite ODBC
// driver reports SQL Server's numbers as the SQLite provider does, and a
// broken link reports 11 whatever the driver says.
#pragma once

#include "platform/adodb/provider.h"

#include <sql.h>

namespace adodb::detail {

enum class DiagContext { Connect, Statement };

// Reads every diagnostic record of `handle`. `sqliteEngine`: the DBMS is SQLite.
ProviderError odbcError(SQLSMALLINT handleType, SQLHANDLE handle, DiagContext context, bool sqliteEngine);

// A connection the driver manager could not start because the driver the
// text names (`driver`) is not there, unregistered or its library gone: the
// first record names the driver and, for a driver the program names, the
// package that brings it, before the manager's own words. Other errors pass
// unchanged.
ProviderError withMissingDriver(ProviderError error, const std::string &driver);

} // namespace adodb::detail
