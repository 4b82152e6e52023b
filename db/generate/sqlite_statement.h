// A prepared statement kept for the whole load and re-bound for every row:
// the generator's only way of writing, so that no value is ever spliced into
// SQL text and the load stays fast.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace demodb {

// Runs SQL text that returns no rows; throws std::runtime_error with SQLite's message.
void execSql(sqlite3 *db, const char *sql);

class Statement
{
public:
    Statement(sqlite3 *db, const char *sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Parameters are numbered from 1. Text is not copied: it must stay
    // unchanged until run() returns.
    Statement &text(int index, std::string_view value);
    Statement &integer(int index, std::int64_t value);
    // An amount in cents, stored as the exact decimal number of pesos.
    Statement &cents(int index, std::int64_t value);
    Statement &null(int index);

    // Steps once, resets and clears the bindings; throws on failure.
    void run();

private:
    sqlite3 *db_;
    sqlite3_stmt *stmt_ = nullptr;
};

} // namespace demodb
