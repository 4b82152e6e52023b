// The check before each statement that the database file is still the one
// opened, as the kernel's notices tell it through a ring read without a
// system call (opened_file.cpp).
#include "test_database.h"

#include "platform/adodb/connection.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace adodb::test {
namespace {

namespace fs = std::filesystem;

// The kernel's notices reach the provider through a ring, so that statements
// without a change in between ask the kernel nothing. Another program's
// rename is seen at the first statement after it, also where the program
// blocks every signal in every thread.
TEST(SqliteProvider, AnotherProgramsRenameIsSeenAtTheNextStatement)
{
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "every signal blocked" : "signals left alone");
        TestDatabase db(SalesSchema);
        Connection cn;
        cn.open(db.sqliteText());
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(answers(cn)) << "statement " << i;
        sigset_t all, before;
        sigfillset(&all);
        if (blocked)
            pthread_sigmask(SIG_BLOCK, &all, &before);
        const std::string aside = db.file() + ".aparte";
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(std::rename(db.file().c_str(), aside.c_str()) == 0 ? 0 : 1);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_FALSE(answers(cn)) << "the rename was not seen";
        if (blocked)
            pthread_sigmask(SIG_SETMASK, &before, nullptr);
        fs::rename(aside, db.file());
    }
}

} // namespace
} // namespace adodb::test
