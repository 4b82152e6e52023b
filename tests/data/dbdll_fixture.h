// A small SQLite database in a temporary folder that the program folder
// points at (so the error log lands there too), scripted dialogs, and a
// DB_Dll opened on the database the way the program opens it.
#pragma once

#include "data/db_dll.h"
#include "platform/ui/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dbdlltest {

// Accounts and journal with their restricted views, cash boxes, articles, a
// keyed table and an editable one.
extern const char *const Schema;

class DbDllTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates "<folder>/<name>.db" running `script`.
    void createDatabase(const std::string &name, const std::string &script) const;
    // Opens `db` on "<folder>/<name>.db" through OpenServerADODB with the built text.
    void open(DB_Dll &db, const std::string &name = "prueba") const;
    std::string sqliteServer() const { return "sqlite:" + folder_; }
    std::string readLog() const;
    // Every text `db` sends, in order.
    std::vector<std::string> &watch(DB_Dll &db);

    std::string folder_;
    ui::ScopedScriptedDialogs dialogs_;
    DB_Dll db_;
    std::vector<std::string> sent_;
};

} // namespace dbdlltest
