// The connections of one process on one file decide their closes together,
// and the program's end closes every one still open. A report's connection
// open beside the main one on the same file must neither hide the main
// one's left log nor keep the file's last close from writing the log into
// it: with every program closed, the file alone holds every row.
#include "test_database.h"

#include "other_program.h"

#include "platform/adodb/connection.h"
#include "platform/adodb/errors.h"
#include "platform/adodb/process_connections.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace adodb::test {
namespace {

namespace fs = std::filesystem;

void insertRow(Connection &cn, long id)
{
    cn.execute("INSERT INTO notas (texto, orden) VALUES ('fila', " + std::to_string(id) + ")");
}

long countOf(Connection &cn, const std::string &sql)
{
    Recordset rs = cn.execute(sql);
    return rs.eof() ? -1 : rs[0].value().toLong();
}

// What a close raised: "" when nothing, else its first native error.
std::string closing(Connection &cn)
{
    try {
        cn.close();
        return "";
    } catch (const rt::Error &) {
        return cn.errors().count() > 0 ? std::to_string(cn.errors()[0].nativeError()) : "raised without errors";
    }
}

bool besideThePath(const std::string &file)
{
    return fs::exists(file + "-wal") || fs::exists(file + "-shm");
}

// How the second connection (a report's, say) leaves.
enum class Leaves { ClosedFirst, ClosedLast, DroppedFirst, DroppedLast };

const char *describe(Leaves l)
{
    switch (l) {
    case Leaves::ClosedFirst:
        return "the report's connection closed before the main one";
    case Leaves::ClosedLast:
        return "the report's connection closed after the main one";
    case Leaves::DroppedFirst:
        return "the report's connection dropped without a close before the main one's close";
    case Leaves::DroppedLast:
        return "the report's connection dropped without a close after the main one's close";
    }
    return "";
}

// The main connection and a report's, open on one file (`timeout`: their
// wait for another program's lock).
struct MainAndReport
{
    MainAndReport(const TestDatabase &db, int timeout)
    {
        main->setCommandTimeout(timeout);
        report->setCommandTimeout(timeout);
        main->open(db.sqliteText());
        report->open(db.sqliteText());
    }
    // 20 rows written through the main one, read through the report's.
    void writeAndRead()
    {
        for (long id = 1; id <= 20; ++id)
            insertRow(*main, id);
        EXPECT_EQ(countOf(*report, "SELECT COUNT(*) FROM notas"), 20);
    }

    std::unique_ptr<Connection> main = std::make_unique<Connection>();
    std::unique_ptr<Connection> report = std::make_unique<Connection>();
};

constexpr Leaves EveryWay[] = {Leaves::ClosedFirst, Leaves::ClosedLast, Leaves::DroppedFirst, Leaves::DroppedLast};

// The main connection and a report's on one file, each way the report's
// leaves; the two of them close as `how` says. `kept`: what the process
// list handed out afterwards. Returns what the closes raised, in order.
std::vector<std::string> closeBoth(std::unique_ptr<Connection> &main, std::unique_ptr<Connection> &report, Leaves how)
{
    std::vector<std::string> raised;
    const bool reportFirst = how == Leaves::ClosedFirst || how == Leaves::DroppedFirst;
    const bool dropped = how == Leaves::DroppedFirst || how == Leaves::DroppedLast;
    const auto leaveReport = [&] {
        if (dropped)
            report.reset();
        else
            raised.push_back("report:" + closing(*report));
    };
    if (reportFirst)
        leaveReport();
    raised.push_back("main:" + closing(*main));
    if (!reportFirst)
        leaveReport();
    return raised;
}

// The file moved away and back while another program (the shell, which
// looks at nothing) opened a copy at the path, committed into the log and
// stays: the log holds that program's pages of the copy, and the file's
// last close must leave it. Told once, naming the file, whichever of the
// process's connections closes the file last and however it leaves.
TEST(ProcessConnections, ALeftLogIsToldOnceWhicheverConnectionOfTheProcessClosesTheFileLast)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    for (const Leaves how : EveryWay) {
        SCOPED_TRACE(describe(how));
        takeLeftLogs();
        TestDatabase db(SalesSchema, "DEMO");
        MainAndReport two(db, 30);
        two.writeAndRead();
        const std::unique_ptr<Reader> other = anotherProgramOnACopy(
            db.file(), db.folder() + "/aparte.db", "UPDATE clientes SET nombre = 'otro'; COMMIT; BEGIN; SELECT 1;");
        ASSERT_TRUE(other->reading());
        fs::rename(db.file(), db.folder() + "/copia.db");
        fs::rename(db.folder() + "/aparte.db", db.file());
        // The process's last close of the file raises (a drop cannot); none
        // before it.
        const std::string last = how == Leaves::ClosedLast    ? "report:"
                                 : how == Leaves::DroppedLast ? "(dropped)"
                                                              : "main:";
        for (const std::string &close : closeBoth(two.main, two.report, how))
            EXPECT_EQ(close, close.starts_with(last) ? last + "11" : close.substr(0, close.find(':') + 1));
        const std::vector<LeftLog> told = takeLeftLogs();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].file, db.file());
        EXPECT_EQ(told[0].database, "DEMO");
        EXPECT_NE(told[0].why.find("was left as it was"), std::string::npos) << told[0].why;
        EXPECT_TRUE(takeLeftLogs().empty()) << "told twice";
        other->end();
    }
}

// After the file moved, another program still reads an earlier state of it
// past the wait: the log cannot be written into the file, and no library
// writes a moved file's log at its close, the reader's included. The rows
// one connection wrote are told by the process's last close of the file,
// whichever that is, and the file left at the new name lacks exactly them.
TEST(ProcessConnections, RowsAMovedFilesCloseCouldNotWriteAreToldByTheProcesssLastClose)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    for (const Leaves how : EveryWay) {
        SCOPED_TRACE(describe(how));
        takeLeftLogs();
        TestDatabase db(SalesSchema, "DEMO");
        MainAndReport two(db, 1);
        std::optional<Reader> reader;
        reader.emplace(db.file(), "SELECT COUNT(*) FROM notas;");
        ASSERT_TRUE(reader->reading());
        two.writeAndRead();
        const std::string moved = db.folder() + "/movido.db";
        fs::rename(db.file(), moved);
        closeBoth(two.main, two.report, how);
        const std::vector<LeftLog> told = takeLeftLogs();
        reader->end();
        reader.reset();
        const std::string inTheFile = shell(moved, "SELECT COUNT(*) FROM notas");
        ASSERT_EQ(told.size(), 1u) << "the file moved aside holds " << inTheFile << " of 20 rows";
        EXPECT_EQ(told[0].file, db.file());
        EXPECT_NE(told[0].why.find("could not be written into the file"), std::string::npos) << told[0].why;
        EXPECT_EQ(inTheFile, "0");
        EXPECT_TRUE(takeLeftLogs().empty());
    }
}

// The end of the program as it closes what is still open: connections on
// the main file and on a further database of the folder, made, written
// through, closed, dropped and left open at random (seed 157). After
// closeEveryConnection() nothing is left beside either file, and each
// file copied alone (a backup, a move to another machine) holds every row
// a connection was told written, against the test's own count of them.
TEST(ProcessConnections, TheEndClosesEveryConnectionAndEachFileAloneHoldsEveryRow)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    std::mt19937 random(157);
    for (int round = 0; round < 12; ++round) {
        takeLeftLogs();
        TestDatabase db(SalesSchema, "DEMO");
        TestDatabase further(SalesSchema, "DEMO2", db.folder());
        const std::string files[] = {db.file(), further.file()};
        const std::string texts[] = {db.sqliteText(), further.sqliteText()};
        std::vector<std::pair<int, std::unique_ptr<Connection>>> open; // database, connection
        long written[2] = {0, 0};
        std::ostringstream steps;
        const int count = 20 + static_cast<int>(random() % 20);
        for (int step = 0; step < count; ++step) {
            const unsigned what = random() % 10;
            if (open.empty() || what < 2) {
                const int base = static_cast<int>(random() % 2);
                open.emplace_back(base, std::make_unique<Connection>());
                open.back().second->open(texts[base]);
                steps << "open " << base << "; ";
                continue;
            }
            auto &[base, cn] = open[random() % open.size()];
            if (what < 7) {
                const long first = written[base] + 1;
                const int rows = 1 + static_cast<int>(random() % 30);
                cn->beginTrans();
                for (long id = first; id < first + rows; ++id)
                    insertRow(*cn, id);
                cn->commitTrans();
                written[base] += rows;
                steps << "write " << rows << " into " << base << "; ";
            } else if (what < 8) {
                EXPECT_EQ(countOf(*cn, "SELECT COUNT(*) FROM notas"), written[base]) << steps.str();
                steps << "read " << base << "; ";
            } else {
                const bool drop = what == 9;
                if (!drop) {
                    EXPECT_EQ(closing(*cn), "") << steps.str();
                }
                steps << (drop ? "drop " : "close ") << base << "; ";
                open.erase(std::find_if(open.begin(), open.end(), [&](const auto &o) { return o.second == cn; }));
            }
        }
        closeEveryConnection();
        for (const auto &[base, cn] : open) {
            EXPECT_EQ(cn->state(), ObjectState::Closed) << steps.str();
        }
        EXPECT_TRUE(takeLeftLogs().empty()) << steps.str();
        for (int base = 0; base < 2; ++base) {
            SCOPED_TRACE("round " + std::to_string(round) + ", database " + std::to_string(base) + ": " + steps.str());
            EXPECT_FALSE(besideThePath(files[base])) << "a log left beside " << files[base];
            const std::string alone = db.folder() + "/solo" + std::to_string(base) + ".db";
            fs::copy_file(files[base], alone);
            EXPECT_EQ(shell(alone, "PRAGMA quick_check; SELECT COUNT(*) FROM notas"),
                      "ok|" + std::to_string(written[base]));
        }
    }
}

} // namespace
} // namespace adodb::test
