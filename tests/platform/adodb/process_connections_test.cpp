// The connections of one process on one file decide their closes together,
// and the program's end closes every one still open. A report's connection
// open beside the main one on the same file must neither hide the main
// one's left log nor keep the file's last close from writing the log into
// it: with every program closed, the file alone holds every row.
#include "test_database.h"

#include "case_name.h"
#include "other_program.h"

#include "platform/adodb/connection.h"
#include "platform/adodb/connection_state.h"
#include "platform/adodb/errors.h"
#include "platform/adodb/process_connections.h"
#include "platform/adodb/recordset.h"
#include "platform/adodb/sqlite/sqlite_database.h"
#include "platform/errors/error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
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

// "<count>|<sum of orden>" of the rows the test wrote into `file` copied
// alone (a backup, the file taken to another machine): what its log still
// holds is not in the copy.
std::string aloneHolds(const std::string &file)
{
    const std::string alone = file + ".solo";
    fs::copy_file(file, alone, fs::copy_options::overwrite_existing);
    const std::string held = shell(alone, "PRAGMA quick_check; SELECT COUNT(*), COALESCE(SUM(orden), 0) FROM notas "
                                          "WHERE texto = 'fila'");
    fs::remove(alone);
    return held;
}

std::string rowsOf(long from, long to)
{
    long sum = 0;
    for (long id = from; id <= to; ++id)
        sum += id;
    return "ok|" + std::to_string(to - from + 1) + "|" + std::to_string(sum);
}

// What the connection's own file meets before its close.
enum class MainFile { Moved, AnotherFilesProgramOnItsLog };
// How the connection leaves.
enum class Ends { Closed, DroppedInATransaction };

struct FurtherCase
{
    const char *name;
    MainFile main;
    Ends ends;
};

void PrintTo(const FurtherCase &c, std::ostream *os)
{
    testsupport::printCase(c.name, os);
}

// A further database a statement attached (the work table's fill from the
// further database) is still the file at its path when the connection's
// own file keeps the library's close from writing its log (moved, or
// another file's program on that log). The further database's close is
// still the library's own: the rows written into it through the
// connection are in the file alone, nothing is left beside it, and the
// main file's rule stands (its log left and told where another program is
// on it). A connection dropped inside a transaction that wrote into the
// further database too ends that transaction first.
class FurtherDatabase : public ::testing::TestWithParam<FurtherCase>
{
};

TEST_P(FurtherDatabase, StillAtItsPathItHoldsItsRowsAloneAfterTheClose)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    const FurtherCase &c = GetParam();
    takeLeftLogs();
    TestDatabase db(SalesSchema, "DEMO");
    const std::string further = db.folder() + "/OTRA.db";
    sqlite::createDatabase(further, SalesSchema);
    auto cn = std::make_unique<Connection>();
    cn->open(db.sqliteText());
    for (long id = 1; id <= 20; ++id)
        cn->execute("INSERT INTO [SR].OTRA.dbo.notas (texto, orden) VALUES ('fila', " + std::to_string(id) + ")");
    insertRow(*cn, 1);
    std::unique_ptr<Reader> other;
    if (c.main == MainFile::Moved) {
        fs::rename(db.file(), db.folder() + "/movido.db");
    } else {
        other = anotherProgramOnACopy(db.file(), db.folder() + "/aparte.db",
                                      "UPDATE clientes SET nombre = 'otro'; COMMIT; BEGIN; SELECT 1;");
        ASSERT_TRUE(other->reading());
        fs::rename(db.file(), db.folder() + "/copia.db");
        fs::rename(db.folder() + "/aparte.db", db.file());
    }
    if (c.ends == Ends::Closed) {
        closing(*cn);
    } else {
        cn->beginTrans();
        cn->execute("INSERT INTO [SR].OTRA.dbo.notas (texto, orden) VALUES ('fila', 21)");
        cn.reset();
    }
    const std::vector<LeftLog> told = takeLeftLogs();
    for (const LeftLog &log : told) {
        EXPECT_EQ(log.database, "DEMO") << "told of the further database: " << log.why;
    }
    EXPECT_EQ(told.size(), c.main == MainFile::Moved ? 0u : 1u);
    EXPECT_FALSE(besideThePath(further)) << "a log left beside the further database";
    EXPECT_EQ(aloneHolds(further), rowsOf(1, 20));
    if (c.main == MainFile::Moved) {
        EXPECT_EQ(aloneHolds(db.folder() + "/movido.db"), rowsOf(1, 1));
    }
    if (other)
        other->end();
}

const FurtherCase FurtherCases[] = {
    {"main file moved", MainFile::Moved, Ends::Closed},
    {"another program on the main file's log", MainFile::AnotherFilesProgramOnItsLog, Ends::Closed},
    {"the same, dropped inside a transaction", MainFile::AnotherFilesProgramOnItsLog, Ends::DroppedInATransaction},
};

INSTANTIATE_TEST_SUITE_P(MainFiles, FurtherDatabase, ::testing::ValuesIn(FurtherCases),
                         [](const ::testing::TestParamInfo<FurtherCase> &i) {
                             return testsupport::caseName(i.param.name);
                         });

// The end of the program with further databases attached through the main
// connection ([SR].OTRAn.dbo.notas) and one opened on its own: rows written
// into each at random, single or in a transaction; further databases moved
// away, the main file moved away (the main connection then stays lost) at
// random, and in most rounds at the end (seed 161). After the end's
// closes nothing is told (no other program is on any file), and each file,
// at its path or where it was moved to, copied alone holds every row a
// statement was told written into it, against the test's own count; no log
// is left beside a file at its path.
TEST(ProcessConnections, AtTheEndEveryFurtherDatabaseHoldsItsRowsAloneMovedOrNot)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    constexpr unsigned Seed = 161;
    constexpr int Further = 3;
    std::mt19937 random(Seed);
    for (int round = 0; round < 16; ++round) {
        takeLeftLogs();
        TestDatabase db(SalesSchema, "DEMO");
        std::ostringstream steps;
        steps << "seed " << Seed << ", round " << round << ": ";
        // Every file of the round, where it lies now, and the rows told
        // written into it (their count and the sum of their orden).
        struct File
        {
            std::string path;
            long count = 0;
            long sum = 0;
        };
        std::vector<File> files{{db.file()}};
        int atPath[Further]; // the file at OTRAn's path, -1 for none
        const auto furtherPath = [&](int n) { return db.folder() + "/OTRA" + std::to_string(n) + ".db"; };
        for (int n = 0; n < Further; ++n) {
            sqlite::createDatabase(furtherPath(n), SalesSchema);
            files.push_back({furtherPath(n)});
            atPath[n] = static_cast<int>(files.size()) - 1;
        }
        long nextId = 1;
        // Writes `rows` rows into `table` through `cn`; whether the
        // statements were told written, counted into `file` when they were.
        const auto write = [&](Connection &cn, const std::string &table, int file, int rows, bool inTransaction) {
            const long first = nextId;
            nextId += rows;
            try {
                if (inTransaction)
                    cn.beginTrans();
                for (long id = first; id < first + rows; ++id) {
                    cn.execute("INSERT INTO " + table + " (texto, orden) VALUES ('fila', " + std::to_string(id) + ")");
                    if (!inTransaction) {
                        ++files[file].count;
                        files[file].sum += id;
                    }
                }
                if (inTransaction) {
                    cn.commitTrans();
                    files[file].count += rows;
                    for (long id = first; id < first + rows; ++id)
                        files[file].sum += id;
                }
                return true;
            } catch (const rt::Error &) {
                if (inTransaction && cn.state() == ObjectState::Open) {
                    try {
                        cn.rollbackTrans();
                    } catch (const rt::Error &) {
                    }
                }
                return false;
            }
        };

        // The further database opened on its own, before or after the main
        // connection (the end closes the latest opened first).
        const int direct = static_cast<int>(random() % Further);
        const int directFile = atPath[direct];
        const bool directFirst = random() % 2 == 0;
        Connection main;
        Connection own;
        const std::string ownText = "PROVIDER=SQLOLEDB;Server=sqlite:" + db.folder() + ";Database =OTRA" +
                                    std::to_string(direct) + ";Connect Timeout=5;";
        if (directFirst)
            own.open(ownText);
        main.open(db.sqliteText());
        if (!directFirst)
            own.open(ownText);
        steps << "OTRA" << direct << " opened on its own " << (directFirst ? "first" : "last") << "; ";
        bool mainMoved = false;
        const int count = 15 + static_cast<int>(random() % 20);
        for (int step = 0; step < count; ++step) {
            const unsigned what = random() % 20;
            const int n = static_cast<int>(random() % Further);
            const int rows = 1 + static_cast<int>(random() % 25);
            const bool inTransaction = random() % 2 == 0;
            if (what < 9 && atPath[n] >= 0) {
                const bool written =
                    write(main, "[SR].OTRA" + std::to_string(n) + ".dbo.notas", atPath[n], rows, inTransaction);
                steps << "write " << rows << (inTransaction ? " in a transaction" : "") << " into OTRA" << n << " ("
                      << (written ? "written" : "refused") << "); ";
                EXPECT_EQ(written, !mainMoved) << steps.str();
            } else if (what < 12) {
                const bool written = write(main, "notas", 0, rows, inTransaction);
                steps << "write " << rows << " into DEMO (" << (written ? "written" : "refused") << "); ";
                EXPECT_EQ(written, !mainMoved) << steps.str();
            } else if (what < 14) {
                const bool written = write(own, "notas", directFile, rows, inTransaction);
                steps << "write " << rows << " through OTRA" << direct << "'s own ("
                      << (written ? "written" : "refused") << "); ";
                EXPECT_EQ(written, atPath[direct] == directFile) << steps.str();
            } else if (what < 17 && atPath[n] >= 0) {
                File &moved = files[atPath[n]];
                moved.path = db.folder() + "/movida" + std::to_string(step) + ".db";
                fs::rename(furtherPath(n), moved.path);
                atPath[n] = -1;
                steps << "OTRA" << n << " moved away; ";
            } else if (!mainMoved && what == 19) {
                files[0].path = db.folder() + "/DEMO-movida.db";
                fs::rename(db.file(), files[0].path);
                mainMoved = true;
                steps << "DEMO moved away; ";
            }
        }
        // Most rounds end with the main file moved: its close then leaves its
        // own log to the program's settle, never to the library.
        if (!mainMoved && random() % 3 != 0) {
            files[0].path = db.folder() + "/DEMO-movida.db";
            fs::rename(db.file(), files[0].path);
            mainMoved = true;
            steps << "DEMO moved away at the end; ";
        }
        SCOPED_TRACE(steps.str());
        const std::vector<FailedClose> failed = closeEveryConnection();
        EXPECT_TRUE(failed.empty()) << failed.front().database << ": " << failed.front().what;
        const std::vector<LeftLog> told = takeLeftLogs();
        EXPECT_TRUE(told.empty()) << told.front().file << ": " << told.front().why;
        for (const File &file : files) {
            EXPECT_EQ(aloneHolds(file.path), "ok|" + std::to_string(file.count) + "|" + std::to_string(file.sum))
                << file.path << " copied alone";
        }
        for (int n = 0; n < Further; ++n) {
            if (atPath[n] >= 0) {
                EXPECT_FALSE(besideThePath(furtherPath(n))) << "a log left beside OTRA" << n;
            }
        }
        if (!mainMoved) {
            EXPECT_FALSE(besideThePath(db.file())) << "a log left beside DEMO";
        }
    }
}

// A part of the program on a connection that fails as the close lets it
// go: the close raises before the connection's files are closed.
class FailingDependent : public detail::ConnectionDependent
{
public:
    explicit FailingDependent(const Connection &cn) : state_(cn.shared()) { state_->attach(this); }
    ~FailingDependent() { state_->detach(this); }
    FailingDependent(const FailingDependent &) = delete;
    FailingDependent &operator=(const FailingDependent &) = delete;
    void connectionClosing() override { throw std::runtime_error("the recordset could not be let go"); }

private:
    std::shared_ptr<detail::ConnectionState> state_;
};

// The end's closes go on past a close that raises: the latest opened (whose
// close leaves a log another file's program holds, and raises for it) and
// one whose close fails outright close first, and the connections opened
// before them still close, each file whole alone. What the closes raised
// comes back once every close is over: the log left as a left log, the
// failure as a failed close naming its database; nothing is raised out of
// the end.
TEST(ProcessConnections, EveryConnectionIsClosedWhateverTheClosesBeforeItRaised)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    takeLeftLogs();
    TestDatabase db(SalesSchema, "DEMO");
    const std::string names[] = {"PRIMERA", "SEGUNDA", "FALLA"};
    std::vector<std::string> files;
    std::vector<Connection> others;
    for (const std::string &name : names) {
        files.push_back(db.folder() + "/" + name + ".db");
        sqlite::createDatabase(files.back(), SalesSchema);
        others.emplace_back();
        others.back().open("PROVIDER=SQLOLEDB;Server=sqlite:" + db.folder() + ";Database =" + name + ";");
        for (long id = 1; id <= 10; ++id)
            insertRow(others.back(), id);
    }
    const FailingDependent failing(others.back());
    Connection main;
    main.open(db.sqliteText());
    insertRow(main, 1);
    const std::unique_ptr<Reader> other = anotherProgramOnACopy(
        db.file(), db.folder() + "/aparte.db", "UPDATE clientes SET nombre = 'otro'; COMMIT; BEGIN; SELECT 1;");
    ASSERT_TRUE(other->reading());
    fs::rename(db.file(), db.folder() + "/copia.db");
    fs::rename(db.folder() + "/aparte.db", db.file());

    std::vector<FailedClose> failed;
    EXPECT_NO_THROW(failed = closeEveryConnection());
    EXPECT_EQ(failed.size(), 1u);
    if (!failed.empty()) {
        EXPECT_EQ(failed[0].database, "FALLA");
        EXPECT_EQ(failed[0].what, "the recordset could not be let go");
    }
    const std::vector<LeftLog> told = takeLeftLogs();
    EXPECT_EQ(told.size(), 1u);
    if (!told.empty()) {
        EXPECT_EQ(told[0].file, db.file());
    }
    EXPECT_EQ(main.state(), ObjectState::Closed);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(others[i].state(), ObjectState::Closed);
        EXPECT_FALSE(besideThePath(files[i])) << "a log left beside " << files[i];
        EXPECT_EQ(aloneHolds(files[i]), rowsOf(1, 10));
    }
    other->end();
}

} // namespace
} // namespace adodb::test
