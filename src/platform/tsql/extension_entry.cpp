// The entry points of the loadable extension: the collation and the
// functions of installFunctions() on a connection of any program that loads
// it (the sqlite3 shell's ".load", Python's load_extension), so that a demo
// database can be grouped, sorted and checked by the standard tools.
#include "platform/tsql/registration.h"

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

namespace tsql {
void installFunctions(sqlite3 *db);
}

namespace {

int install(sqlite3 *db, const sqlite3_api_routines *api)
{
    SQLITE_EXTENSION_INIT2(api);
    tsql::installFunctions(db);
    return SQLITE_OK;
}

} // namespace

// The name SQLite derives from the file name "tsql_dialect.so", and the
// generic one.
extern "C" __attribute__((visibility("default"))) int sqlite3_tsqldialect_init(sqlite3 *db, char **,
                                                                               const sqlite3_api_routines *api)
{
    return install(db, api);
}

extern "C" __attribute__((visibility("default"))) int sqlite3_extension_init(sqlite3 *db, char **,
                                                                             const sqlite3_api_routines *api)
{
    return install(db, api);
}
