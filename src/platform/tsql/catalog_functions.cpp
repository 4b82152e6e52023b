// The server's catalog as the suite's SQL asks for it (sysobjects, object_id,
// OBJECTPROPERTY), answered from sqlite_master: an object's id is its row in
// sqlite_master; tables have xtype 'U', views 'V'.
#include "platform/tsql/registration.h"

#include "platform/tsql/sqlite_api.h"

#include <cctype>
#include <string>

namespace tsql {

namespace {

// "[dbo].[V_X]", "dbo.V_X", "V_X" all name V_X.
std::string bareName(std::string_view text)
{
    const auto dot = text.rfind('.');
    if (dot != std::string_view::npos)
        text = text.substr(dot + 1);
    std::string out;
    for (char c : text)
        if (c != '[' && c != ']' && c != '"')
            out += c;
    return out;
}

void objectId(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const std::string name = bareName(
        {reinterpret_cast<const char *>(sqlite3_value_text(argv[0])), std::size_t(sqlite3_value_bytes(argv[0]))});
    sqlite3 *db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT rowid FROM main.sqlite_master WHERE name = ?1 COLLATE NOCASE"
                           " AND type IN ('table','view')",
                           -1, &stmt, nullptr) != SQLITE_OK)
        return sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
    sqlite3_bind_text(stmt, 1, name.data(), int(name.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) == SQLITE_ROW)
        sqlite3_result_int64(ctx, sqlite3_column_int64(stmt, 0));
    else
        sqlite3_result_null(ctx);
    sqlite3_finalize(stmt);
}

void objectProperty(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::string prop;
    for (const char *p = reinterpret_cast<const char *>(sqlite3_value_text(argv[1])); *p; ++p)
        prop += char(std::tolower(static_cast<unsigned char>(*p)));
    const char *wanted = prop == "isview"        ? "view"
                         : prop == "isusertable" ? "table"
                         : prop == "istable"     ? "table"
                                                 : nullptr;
    if (!wanted)
        return sqlite3_result_null(ctx);
    sqlite3 *db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type FROM main.sqlite_master WHERE rowid = ?1", -1, &stmt, nullptr) != SQLITE_OK)
        return sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
    sqlite3_bind_int64(stmt, 1, sqlite3_value_int64(argv[0]));
    if (sqlite3_step(stmt) == SQLITE_ROW)
        sqlite3_result_int(ctx, std::string(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))) == wanted);
    else
        sqlite3_result_null(ctx);
    sqlite3_finalize(stmt);
}

} // namespace

void registerCatalogFunctions(sqlite3 *db)
{
    sqlite3_create_function_v2(db, "object_id", 1, SQLITE_UTF8, nullptr, objectId, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "object_id", 2, SQLITE_UTF8, nullptr, objectId, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "objectproperty", 2, SQLITE_UTF8, nullptr, objectProperty, nullptr, nullptr,
                               nullptr);
    // A per-connection view, so that "FROM sysobjects" needs no rewriting.
    sqlite3_exec(db,
                 "CREATE TEMP VIEW IF NOT EXISTS sysobjects AS SELECT rowid AS id, name,"
                 " CASE type WHEN 'table' THEN 'U' WHEN 'view' THEN 'V' WHEN 'trigger' THEN 'TR' ELSE 'K' END AS xtype,"
                 " CASE type WHEN 'table' THEN 'U' WHEN 'view' THEN 'V' WHEN 'trigger' THEN 'TR' ELSE 'K' END AS type"
                 " FROM main.sqlite_master",
                 nullptr, nullptr, nullptr);
}

} // namespace tsql
