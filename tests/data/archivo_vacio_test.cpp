// A database file cut to nothing (0 bytes) is refused when it is opened, with
// one message, and stays as it was: SQLite would take it for a new database.
#include "dbdll_fixture.h"

#include "platform/errors/msgbox_codes.h"

#include <filesystem>
#include <fstream>

namespace dbdlltest {
namespace {

TEST_F(DbDllTest, AnEmptyDatabaseFileIsRefusedAtOpenWithOneMessage)
{
    const std::filesystem::path file = std::filesystem::path(folder_) / "vacia.db";
    std::ofstream(file, std::ios::binary).close();
    db_.gServidor = sqliteServer();
    db_.gDBName = db_.gUsuario = db_.gUserPassWord = "vacia";
    dialogs_->answer(vb::No);
    db_.OpenServerADODB();

    EXPECT_FALSE(db_.gOpenFlag);
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_NE(dialogs_->last().prompt.find("is empty (0 bytes)"), std::string::npos) << dialogs_->last().prompt;
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
}

} // namespace
} // namespace dbdlltest
