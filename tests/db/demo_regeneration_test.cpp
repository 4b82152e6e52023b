// Making the demo databases again over earlier ones: what SQLite kept beside
// the old files (an unfinished write-ahead log) must not reach the new ones.
#include "demo_database.h"
#include "platform/tsql/executor.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Steps the statement once and returns the first column of the first row as text, or "NULL" for an
// SQL NULL. If the prepare fails, or the query yields no row, the result is "<error>: " followed
// by the connection's message. Finalizing a null statement after a failed prepare does nothing.
std::string scalar(sqlite3 *db, const std::string &sql)
{
    sqlite3_stmt *stmt = nullptr;
    std::string out = "<error>";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char *text = sqlite3_column_text(stmt, 0);
        out = text ? reinterpret_cast<const char *>(text) : "NULL";
    }
    if (out == "<error>")
        out += std::string(": ") + sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return out;
}

// Copies the whole file into a string. A file that cannot be opened gives an empty string, which
// is what the test checks against for the log.
std::string bytes(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets its own scratch folder, and the folder is removed afterwards.
class DemoRegeneration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An empty name means the folder could not be made. The assertion in SetUp then stops the
        // test before it writes anywhere.
        std::string pattern = testsupport::newScratchFolder("demo-regeneration-");
        ASSERT_FALSE(pattern.empty());
        folder_ = pattern;
    }
    void TearDown() override
    {
        // The error_code overload keeps teardown from throwing when the folder is already gone or
        // cannot be removed.
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    // Builds a 300-line demo in the test's folder. Seeds 1 and 2 let the second run write
    // different data over the first.
    demodb::DemoOptions options(unsigned seed) const
    {
        demodb::DemoOptions o;
        o.folder = folder_.string();
        o.lines = 300;
        o.seed = seed;
        return o;
    }
    fs::path folder_;
};

TEST_F(DemoRegeneration, AnOldWriteAheadLogIsNotReplayedIntoTheNewFile)
{
    demodb::createDemoDatabases(options(1));
    const fs::path file = folder_ / "DEMO.db";

    // A program had the old file open in WAL mode and stopped with its log unwritten.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    tsql::installFunctions(db);
    ASSERT_EQ(scalar(db, "PRAGMA journal_mode = WAL"), "wal");
    // Turning off automatic checkpoints keeps the committed changes only in the -wal file, so the
    // main file does not receive them.
    ASSERT_EQ(scalar(db, "PRAGMA wal_autocheckpoint = 0"), "0");
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE VIEJA (X INTEGER); INSERT INTO VIEJA VALUES (1);"
                           "DELETE FROM TA_CONFIGURACION;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Both files are read before the close because closing the last connection checkpoints the log
    // and deletes it. Writing them back afterwards restores the leftovers a stopped program would
    // have left.
    const std::string wal = bytes(file.string() + "-wal");
    const std::string shm = bytes(file.string() + "-shm");
    ASSERT_FALSE(wal.empty());
    sqlite3_close(db);
    std::ofstream(file.string() + "-wal", std::ios::binary) << wal;
    std::ofstream(file.string() + "-shm", std::ios::binary) << shm;

    // Regenerating over the old file must remove both leftovers.
    demodb::createDemoDatabases(options(2));
    EXPECT_FALSE(fs::exists(file.string() + "-wal"));
    EXPECT_FALSE(fs::exists(file.string() + "-shm"));

    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    tsql::installFunctions(db);
    // If the old log were replayed into the new file, the pages would clash and the integrity
    // check would fail.
    EXPECT_EQ(scalar(db, "PRAGMA integrity_check"), "ok");
    // VIEJA exists only in the old log, and TA_CONFIGURACION was emptied only there. Finding no
    // VIEJA and a non-empty configuration shows the new file ignored the log.
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'VIEJA'"), "0");
    EXPECT_NE(scalar(db, "SELECT COUNT(*) FROM TA_CONFIGURACION"), "0");
    sqlite3_close(db);
}

} // namespace
