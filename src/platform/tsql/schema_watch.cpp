#include "platform/tsql/schema_watch.h"

#include "platform/tsql/sqlite_api.h"

#include <mutex>
#include <unordered_map>

namespace tsql {

namespace {

struct SchemaWatch
{
    long long changes = 0;
    int executors = 0;
};

std::mutex watchesMutex;

std::unordered_map<sqlite3 *, SchemaWatch> &watches()
{
    static std::unordered_map<sqlite3 *, SchemaWatch> all;
    return all;
}

int countSchemaChanges(void *changes, int action, const char *, const char *, const char *, const char *)
{
    switch (action) {
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_VTABLE:
    case SQLITE_ALTER_TABLE:
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        ++*static_cast<long long *>(changes);
        break;
    default:
        break;
    }
    return SQLITE_OK;
}

long long schemaVersion(sqlite3 *db)
{
    sqlite3_stmt *stmt = nullptr;
    long long version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA main.schema_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return version;
}

} // namespace

long long *watchSchemaOf(sqlite3 *db)
{
    const std::lock_guard lock(watchesMutex);
    SchemaWatch &watch = watches()[db];
    if (watch.executors++ == 0)
        sqlite3_set_authorizer(db, &countSchemaChanges, &watch.changes);
    return &watch.changes;
}

void unwatchSchemaOf(sqlite3 *db)
{
    const std::lock_guard lock(watchesMutex);
    const auto it = watches().find(db);
    if (it == watches().end() || --it->second.executors > 0)
        return;
    sqlite3_set_authorizer(db, nullptr, nullptr);
    watches().erase(it);
}

long long ownSchemaChanges(sqlite3 *db)
{
    const std::lock_guard lock(watchesMutex);
    const auto it = watches().find(db);
    return it == watches().end() ? 0 : it->second.changes;
}

bool SchemaStamp::changed(sqlite3 *db)
{
    unsigned dataVersion = 0;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &dataVersion);
    const long long own = ownSchemaChanges(db);
    if (seen_ && dataVersion == dataVersion_ && own == own_)
        return false;
    dataVersion_ = dataVersion;
    own_ = own;
    const long long cookie = schemaVersion(db);
    if (seen_ && cookie == cookie_)
        return false;
    seen_ = true;
    cookie_ = cookie;
    return true;
}

} // namespace tsql
