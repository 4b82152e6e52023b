/*
 * Wraps SQLite for the demo generator: execSql runs plain SQL text, and Statement owns one
 * prepared statement that is bound, run and reused row after row. Every failure becomes a
 * std::runtime_error carrying SQLite's message. Bind calls return the statement so they chain
 * before run.
 */
#include "sqlite_statement.h"

#include <sqlite3.h>

#include <stdexcept>

namespace demodb {

void execSql(sqlite3 *db, const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error(text);
    }
}

Statement::Statement(sqlite3 *db, const char *sql) : db_(db)
{
    // The persistent flag tells SQLite this statement will be stepped many times.
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in: " + sql);
}

Statement::~Statement()
{
    sqlite3_finalize(stmt_);
}

Statement &Statement::text(int index, std::string_view value)
{
    // SQLITE_STATIC makes SQLite use the caller's bytes without copying, so the text must outlive
    // run().
    sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    return *this;
}

Statement &Statement::integer(int index, std::int64_t value)
{
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

// For example, 1200 binds the integer 12 and 1250 binds the double 12.5.
Statement &Statement::cents(int index, std::int64_t value)
{
    // Whole amounts go in as integers (the column's numeric affinity keeps
    // them exact); others as the nearest double, which reads back as the
    // same two-decimal number.
    if (value % 100 == 0)
        sqlite3_bind_int64(stmt_, index, value / 100);
    else
        sqlite3_bind_double(stmt_, index, static_cast<double>(value) / 100.0);
    return *this;
}

Statement &Statement::null(int index)
{
    sqlite3_bind_null(stmt_, index);
    return *this;
}

void Statement::run()
{
    // A statement returning rows is stepped once, and only its first row is produced.
    int rc = sqlite3_step(stmt_);
    // Reset and clearing come before the error check, so the statement is ready for its next
    // bindings even after a failure.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db_));
}

} // namespace demodb
