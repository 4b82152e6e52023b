/*
 * Creates or opens a SQLite file, switches it to WAL and runs a script on it, closing the handle
 * before any failure is thrown.
 */
#include "platform/adodb/sqlite/sqlite_database.h"

#include <sqlite3.h>

#include <stdexcept>

namespace adodb::sqlite {

void createDatabase(const std::string &file, const std::string &script)
{
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string error;
    if (rc == SQLITE_OK) {
        char *message = nullptr;
        std::string sql = "PRAGMA journal_mode=WAL;" + script;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            error = message ? message : "cannot run the script";
            sqlite3_free(message);
        }
    } else {
        // The library hands back a handle carrying the error text even when the open fails; only a
        // null handle leaves the generic text.
        error = db ? sqlite3_errmsg(db) : "cannot create the file";
    }
    // Reached on every path, the failed open included: closing a null handle does nothing.
    sqlite3_close(db);
    if (!error.empty())
        throw std::runtime_error(file + ": " + error);
}

} // namespace adodb::sqlite
