// An in-memory SQLite database with the dialect installed and a small slice
// of the suite's tables (text columns in the TSQL collation, as the demo
// schema declares them), for running SQL Server statements and reading the
// rows they give.
#pragma once

#include "platform/tsql/executor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tsql::test {

class DialectDb : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs SQL Server text and returns its rows as "a|b;c|d" (NULL as "NULL").
    std::string query(const std::string &sqlServerText, const Values &params = {});
    // Runs SQLite text directly (fixture data and checks).
    void raw(const std::string &sqliteText);
    std::string rawRows(const std::string &sqliteText);

    static std::string rowsOf(ExecResult &result);

    sqlite3 *db = nullptr;
    std::string folder;
    std::unique_ptr<Executor> exec;
};

} // namespace tsql::test
