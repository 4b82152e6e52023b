// The SQLite interface the dialect's functions and collation call: the
// library itself, or, in the loadable extension (the same sources built
// with TSQL_LOADABLE_EXTENSION), the routines the loading program hands
// over, so that the extension works inside any program that loads it.
#pragma once

#ifdef TSQL_LOADABLE_EXTENSION
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif
