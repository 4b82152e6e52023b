// The database file a connection opened, met as it is met at a workstation:
// another process puts a file in its place (a restored backup, a copy of the
// same database) after the workstation wrote rows that sit in the log; the
// folder is given through a symbolic link and ".."; a mount or a lazy unmount
// over the folder. What the workstation reported written is in the file it
// opened, the file put in place opens intact in another program holding its
// own rows only, whatever the workstation held open when the file moved (a
// transaction, a recordset, a build ending) or when it wrote last (a quiet
// second before the rename), and the path naming another file is a lost
// connection at the next statement. The other program is the sqlite3 shell.
#include "test_database.h"

#include "command.h"
#include "platform/adodb/connection.h"
#include "platform/adodb/errors.h"
#include "platform/adodb/qt/quiet_timer_qt.h"
#include "platform/adodb/quiet_timer.h"
#include "platform/adodb/recordset.h"
#include "platform/adodb/sqlite/sqlite_database.h"
#include "platform/errors/error.h"
#include "qt_application.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern char **environ;

namespace adodb::test {
namespace {

namespace fs = std::filesystem;

// What the sqlite3 shell printed for `sql` on `file`, lines joined by "|";
// "no shell" where it cannot be run.
std::string shell(const std::string &file, const std::string &sql)
{
    int out[2];
    if (::pipe(out) != 0)
        return "no pipe";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {"sqlite3", "-batch", "-list", file, sql};
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "sqlite3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; spawned == 0 && (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    if (spawned != 0)
        return "no shell";
    int status = 0;
    ::waitpid(pid, &status, 0);
    return testsupport::joinedLines(text);
}

// Another program (the sqlite3 shell) reading `file` in a transaction of
// its own, begun before the workstation writes, until end(): while it
// reads, the log cannot be emptied past what it reads.
class Reader
{
public:
    explicit Reader(const std::string &file) : marker_(file + ".leyendo")
    {
        int in[2];
        if (::pipe(in) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = {"sqlite3", "-batch", file};
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const bool spawned = posix_spawnp(&pid_, "sqlite3", &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        if (!spawned) {
            ::close(in[1]);
            return;
        }
        input_ = in[1];
        say("BEGIN;\nSELECT COUNT(*) FROM notas;\n.shell touch '" + marker_ + "'\n");
        for (int turn = 0; turn < 3000 && !fs::exists(marker_); ++turn)
            ::usleep(10000);
    }
    ~Reader() { end(); }
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    // Whether its read had begun when it was made.
    bool reading() const { return fs::exists(marker_); }

    void end()
    {
        if (input_ < 0)
            return;
        say("COMMIT;\n.quit\n");
        ::close(input_);
        input_ = -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }

private:
    void say(const std::string &text) const
    {
        if (::write(input_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            std::perror("the reader's input");
    }

    std::string marker_;
    pid_t pid_ = -1;
    int input_ = -1;
};

bool haveShell()
{
    return shell(":memory:", "SELECT 1") == "1";
}

// Another process renames `from` to `to`, over whatever is there.
void renameByAnotherProcess(const std::string &from, const std::string &to)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(std::rename(from.c_str(), to.c_str()) == 0 ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << from << " -> " << to;
}

// One row written: true when the statement reported success; a refused one
// must be refused as a lost connection.
bool insertNote(Connection &cn, int n, std::string &failures)
{
    try {
        cn.execute("INSERT INTO notas (texto, orden) VALUES ('fila " + std::to_string(n) + "', " + std::to_string(n) +
                   ")");
        return true;
    } catch (const rt::Error &) {
        const long native = cn.errors().count() > 0 ? cn.errors()[0].nativeError() : 0;
        if (native != 11)
            failures += "row " + std::to_string(n) + " refused with native error " + std::to_string(native) + "; ";
        return false;
    }
}

// How the rows sat when the file was put in place, and what was open then.
enum class Written {
    BuildEnded,
    TransactionCommitted,
    SingleStatements,
    BuildCutByTheRename,
    // Single statements, then a transaction of further rows open at the rename.
    TransactionOpen,
    // Single statements, then a recordset read part-way, open at the rename.
    RecordsetOpen,
    // A build's rows and a recordset it left open; the rename, then the
    // build's end, with no statement in between.
    BuildEndsWithARecordsetOpen,
    // Single statements, a quiet spell, then the rename with no statement
    // after it.
    SingleStatementsThenQuiet,
    // Single statements while another program reads an earlier state past
    // the command time-out; the rename, seen by a statement that waits its
    // time-out; the reader's end, then the workstation's next statement.
    ReadPastTheTimeOut,
};

constexpr Written EveryWay[] = {Written::BuildEnded,
                                Written::TransactionCommitted,
                                Written::SingleStatements,
                                Written::BuildCutByTheRename,
                                Written::TransactionOpen,
                                Written::RecordsetOpen,
                                Written::BuildEndsWithARecordsetOpen,
                                Written::SingleStatementsThenQuiet,
                                Written::ReadPastTheTimeOut};

const char *describe(Written w)
{
    switch (w) {
    case Written::BuildEnded:
        return "rows of a build that ended, the other program opening before the workstation's next statement";
    case Written::TransactionCommitted:
        return "rows of a committed transaction, the other program opening before the workstation's next statement";
    case Written::SingleStatements:
        return "rows by single statements, the rename seen at the next statement";
    case Written::BuildCutByTheRename:
        return "a build cut by the rename, seen at its next statement";
    case Written::TransactionOpen:
        return "rows by single statements, then a transaction open at the rename, seen at its next statement";
    case Written::RecordsetOpen:
        return "rows by single statements, then a recordset read part-way and open at the rename, seen at the next "
               "statement";
    case Written::BuildEndsWithARecordsetOpen:
        return "a build's rows, the rename, then the build's end with a recordset it left open";
    case Written::SingleStatementsThenQuiet:
        return "rows by single statements, a quiet second, then the rename and no statement";
    case Written::ReadPastTheTimeOut:
        return "rows by single statements while another program reads past the time-out, the rename seen at the "
               "next statement, the reader's end, then another statement";
    }
    return "";
}

// The file put in place: a different database, or a copy of this one as the
// workstation found it.
const char *const OtherDatabase = "CREATE TABLE otra (x INTEGER);"
                                  "INSERT INTO otra VALUES (1), (2), (3), (4), (5), (6), (7);";
const char *const OtherOwnRows = "SELECT COUNT(*) FROM otra; SELECT COUNT(*) FROM sqlite_master WHERE name = 'notas'";
const char *const CopyOwnRows = "SELECT COUNT(*) FROM clientes; SELECT COUNT(*) FROM notas";

// The log beside the path emptied into the file (0 bytes long), waited for
// while the event loop runs, as the program's does between the operator's
// keys: true once it is, false when a minute went by without it.
bool logEmptiedWhileQuiet(const std::string &file)
{
    const std::string log = file + "-wal";
    for (int turn = 0; turn < 600; ++turn) {
        std::error_code ec;
        if (fs::file_size(log, ec) == 0 && !ec)
            return true;
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return false;
}

struct Replaced
{
    bool copy; // a copy of the same database, or a different one
    int rows;  // rows reported written before the rename (at least 3)
    Written how;
};

std::string describe(const Replaced &c)
{
    return std::string(c.copy ? "a copy of the same database" : "a different database") + ", " +
           std::to_string(c.rows) + " rows, " + describe(c.how);
}

// One rename over the open file as `c` says. The sqlite3 shell opens the
// path while the workstation still has its file open, and again after the
// workstation opened the text anew, and must find the file put there intact
// with its own rows only; the file the workstation opened, kept under a
// second name, must hold every row reported written. "" when all holds,
// else what did not.
std::string renamedOver(const Replaced &c)
{
    std::string failures;
    const auto expect = [&](const std::string &what, const std::string &got, const std::string &wanted) {
        if (got != wanted)
            failures += what + ": \"" + got + "\", not \"" + wanted + "\"; ";
    };
    TestDatabase db(SalesSchema, "DEMO");
    Connection cn;
    cn.open(db.sqliteText());
    if (!answers(cn))
        return "the new database does not answer";
    const std::string replacement = db.folder() + "/respaldo.db";
    if (c.copy)
        fs::copy_file(db.file(), replacement);
    else
        sqlite::createDatabase(replacement, OtherDatabase);
    const std::string ownRows = c.copy ? CopyOwnRows : OtherOwnRows;
    const std::string expectedOwn = c.copy ? "3|0" : "7|0";
    // The file the workstation opened, kept under a second name.
    const std::string kept = db.folder() + "/abierto.db";
    fs::create_hard_link(db.file(), kept);

    int written = 0;
    int next = 1;
    const auto writeRows = [&] {
        for (int i = 0; i < c.rows; ++i, ++next)
            written += insertNote(cn, next, failures) ? 1 : 0;
    };
    const auto refusedAfterTheRename = [&] {
        if (insertNote(cn, next++, failures))
            failures += "a row after the rename reported written; ";
    };
    const auto rename = [&] { renameByAnotherProcess(replacement, db.file()); };
    // A recordset standing on its second row, its statement still open.
    Recordset reading;
    const auto readPartWay = [&] {
        reading = cn.execute("SELECT texto FROM notas ORDER BY orden");
        reading.moveNext();
    };
    bool transactionOpen = false;
    switch (c.how) {
    case Written::BuildEnded: {
        {
            const ScatteredReads build(cn);
            writeRows();
        }
        rename();
        break;
    }
    case Written::TransactionCommitted:
        cn.beginTrans();
        writeRows();
        cn.commitTrans();
        rename();
        break;
    case Written::SingleStatements:
        writeRows();
        rename();
        refusedAfterTheRename();
        break;
    case Written::BuildCutByTheRename: {
        const ScatteredReads build(cn);
        writeRows();
        rename();
        refusedAfterTheRename();
        break;
    }
    case Written::TransactionOpen:
        writeRows();
        cn.beginTrans();
        transactionOpen = true;
        for (int i = 0; i < 3; ++i)
            if (!insertNote(cn, next++, failures))
                failures += "a row of the transaction before the rename was refused; ";
        rename();
        refusedAfterTheRename();
        break;
    case Written::RecordsetOpen:
        writeRows();
        readPartWay();
        rename();
        refusedAfterTheRename();
        break;
    case Written::BuildEndsWithARecordsetOpen: {
        const ScatteredReads build(cn);
        writeRows();
        readPartWay();
        rename();
        break;
    }
    case Written::SingleStatementsThenQuiet: {
        writeRows();
        std::error_code ec;
        if (fs::file_size(db.file() + "-wal", ec) == 0)
            failures += "the rows were not in the log before the quiet spell; ";
        if (!logEmptiedWhileQuiet(db.file()))
            failures += "the log was not emptied while the workstation was quiet; ";
        rename();
        break;
    }
    case Written::ReadPastTheTimeOut: {
        Reader reader(db.file());
        if (!reader.reading())
            failures += "the other program's read did not begin; ";
        cn.setCommandTimeout(1);
        writeRows();
        rename();
        refusedAfterTheRename();
        reader.end();
        refusedAfterTheRename();
        break;
    }
    }
    if (written != c.rows)
        failures += "rows refused before the rename: " + std::to_string(c.rows - written) + "; ";

    // Another program opens the path while the workstation still has the
    // moved file open (its transaction or recordset too, as it left them).
    expect("the file at the path, checked", shell(db.file(), "PRAGMA integrity_check"), "ok");
    expect("the file at the path, its rows", shell(db.file(), ownRows), expectedOwn);

    if (reading.state() == ObjectState::Open) {
        // Its statement ended with the file: never read again from its start.
        try {
            reading.moveNext();
            failures += "the recordset went on reading the moved file; ";
        } catch (const rt::Error &) {
            const long native = cn.errors().count() > 0 ? cn.errors()[0].nativeError() : 0;
            if (native != 11)
                failures += "the recordset failed with native error " + std::to_string(native) + "; ";
        }
        reading.close();
    }
    if (transactionOpen) {
        try {
            cn.commitTrans();
            failures += "the transaction cut by the rename committed; ";
        } catch (const rt::Error &) {
            try {
                cn.rollbackTrans();
            } catch (const rt::Error &) {
                // a lost connection has nothing left to roll back
            }
        }
    }

    // The workstation's next statement is a lost connection; it opens again
    // with the same text, as its recovery does.
    refusedAfterTheRename();
    cn.close();
    cn.open(db.sqliteText());
    Recordset own = cn.execute(c.copy ? "SELECT COUNT(*) FROM notas" : "SELECT COUNT(*) FROM otra");
    if (own[0].value().toLong() != (c.copy ? 0 : 7))
        failures += "the reopened connection reads " + std::to_string(own[0].value().toLong()) + " rows; ";
    own.close();
    cn.close();
    expect("the file at the path after the close, checked", shell(db.file(), "PRAGMA integrity_check"), "ok");
    expect("the file at the path after the close, its rows", shell(db.file(), ownRows), expectedOwn);

    // Every row reported written is in the file it was written to.
    expect("the file opened, checked", shell(kept, "PRAGMA integrity_check"), "ok");
    expect("the file opened, its rows", shell(kept, "SELECT COUNT(*) FROM notas"), std::to_string(written));
    return failures;
}

// The quiet spell's timer comes from Qt's loop, as in the program, which
// has its application before its first statement.
class QuietTimerInstalled
{
public:
    QuietTimerInstalled()
    {
        testsupport::qtApplication();
        installQtQuietTimer();
    }
    ~QuietTimerInstalled() { setQuietTimer({}); }
};

TEST(SqliteProvider, AFileRenamedOverTheOpenOneOpensIntactWithItsOwnRowsOnly)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    const QuietTimerInstalled quiet;
    for (const bool copy : {false, true})
        for (const int rows : {5, 300})
            for (const Written how : EveryWay) {
                const Replaced c{copy, rows, how};
                SCOPED_TRACE(describe(c));
                EXPECT_EQ(renamedOver(c), "");
            }
}

// The same at random: how many rows, which file, what is open at the
// rename, against the rows the test counted reported written and the
// shell's reading of both files.
TEST(SqliteProvider, RenamesAtRandomLeaveEveryRowInTheFileOpenedAndTheFilePutThereIntact)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    const QuietTimerInstalled quiet;
    constexpr unsigned Seed = 127;
    std::mt19937 rng(Seed);
    for (int round = 0; round < 12; ++round) {
        const Replaced c{std::uniform_int_distribution<int>(0, 1)(rng) == 1,
                         std::uniform_int_distribution<int>(3, 120)(rng),
                         EveryWay[std::uniform_int_distribution<std::size_t>(0, std::size(EveryWay) - 1)(rng)]};
        SCOPED_TRACE("seed " + std::to_string(Seed) + ", round " + std::to_string(round) + ": " + describe(c));
        EXPECT_EQ(renamedOver(c), "");
    }
}

// "<dir>/lnk/.." with lnk pointing at "<dir>/real/sub" is "<dir>/real" to the
// kernel and to SQLite, not "<dir>" as the text reads. A database of the same
// name in "<dir>", or none there, changes nothing: the file opened is the one
// checked, and its rename is seen.
TEST(SqliteProvider, AFolderGivenThroughALinkAndDotDotIsTheFolderTheFileWasOpenedIn)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    for (const bool decoy : {false, true}) {
        SCOPED_TRACE(decoy ? "another database of that name where the text reads" : "nothing where the text reads");
        TestDatabase db(SalesSchema, "DEMO");
        const fs::path dir = db.folder();
        fs::create_directories(dir / "real" / "sub");
        const fs::path real = dir / "real" / "DEMO.db";
        fs::rename(db.file(), real);
        fs::create_directory_symlink("real/sub", dir / "lnk");
        if (decoy)
            sqlite::createDatabase(db.file(), std::string(SalesSchema) + "INSERT INTO clientes (codigo, nombre) "
                                                                         "VALUES (4, 'Señuelo');");
        const std::string text = "Provider=SQLOLEDB;Server=sqlite:" + (dir / "lnk" / "..").string() + ";Database=DEMO;";
        Connection cn;
        ASSERT_NO_THROW(cn.open(text));
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(answers(cn)) << "statement " << i;
        std::string failures;
        int written = 0;
        for (int i = 1; i <= 5; ++i)
            written += insertNote(cn, i, failures) ? 1 : 0;
        EXPECT_EQ(written, 5) << failures;
        const fs::path aside = dir / "real" / "aparte.db";
        renameByAnotherProcess(real.string(), aside.string());
        EXPECT_FALSE(insertNote(cn, 6, failures)) << "a row after the rename reported written";
        EXPECT_FALSE(answers(cn));
        cn.close();
        EXPECT_EQ(shell(aside.string(), "PRAGMA integrity_check; SELECT COUNT(*) FROM notas"), "ok|5");
        if (decoy) {
            EXPECT_EQ(shell(db.file(), "SELECT COUNT(*) FROM clientes; SELECT COUNT(*) FROM notas"), "4|0");
        }
        EXPECT_EQ(failures, "");
    }
}

// A mount over the folder or a lazy unmount of the file system that holds it
// raises no change notice on the file or its folders. Each case runs in a
// process of its own with a mount namespace of its own, where another
// process (the child's child) mounts or unmounts; once with io_uring as the
// system gives it and once with it refused, where the check polls.
enum class Mount { BindOverTheFolder, LazyUnmountOfItsFileSystem };

// The rows of `notas` in the database a connection text opens now.
long notesIn(const std::string &text)
{
    Connection cn;
    cn.open(text);
    Recordset rows = cn.execute("SELECT COUNT(*) FROM notas");
    const long n = rows[0].value().toLong();
    rows.close();
    cn.close();
    return n;
}

std::string mountCase(Mount what, bool noIoUring)
{
    if (::unshare(CLONE_NEWNS) != 0)
        return std::string("skip: no mount namespace of its own (unshare: ") + std::strerror(errno) + ")";
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("skip: the mounts cannot be made private (") + std::strerror(errno) + ")";
    if (noIoUring && !refuseIoUring())
        return "skip: the system takes no seccomp filter";
    std::string failures;
    const auto byAnotherProcess = [&](const std::function<int()> &change) {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(change() == 0 ? 0 : 1);
        int status = 0;
        if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            failures += std::string("the mount change failed: ") + std::strerror(errno) + "; ";
    };
    TestDatabase db(SalesSchema, "DEMO");
    const std::string folder = db.folder();
    if (what == Mount::BindOverTheFolder) {
        // Another folder holding a copy of the same database.
        TestDatabase other(SalesSchema, "DEMO");
        Connection cn;
        cn.open(db.sqliteText());
        int written = 0;
        for (int i = 1; i <= 3; ++i)
            written += insertNote(cn, i, failures) ? 1 : 0;
        byAnotherProcess([&] { return ::mount(other.folder().c_str(), folder.c_str(), nullptr, MS_BIND, nullptr); });
        if (insertNote(cn, 4, failures))
            failures += "a row after the bind mount reported written; ";
        cn.close();
        if (::umount(folder.c_str()) != 0)
            failures += "the bind mount could not be taken back; ";
        const long kept = notesIn(db.sqliteText());
        if (written != 3 || kept != 3)
            failures += "rows reported written before the mount " + std::to_string(written) + ", in the file opened " +
                        std::to_string(kept) + "; ";
        if (notesIn(other.sqliteText()) != 0)
            failures += "rows went into the folder mounted over; ";
        return failures;
    }
    // A file system of its own on the folder, over a database of the same
    // name that the unmount uncovers.
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16m") != 0)
        return std::string("skip: no tmpfs can be mounted (") + std::strerror(errno) + ")";
    sqlite::createDatabase(db.file(), SalesSchema);
    Connection cn;
    cn.open(db.sqliteText());
    int written = 0;
    for (int i = 1; i <= 3; ++i)
        written += insertNote(cn, i, failures) ? 1 : 0;
    if (written != 3)
        failures += "rows before the unmount were refused; ";
    byAnotherProcess([&] { return ::umount2(folder.c_str(), MNT_DETACH); });
    if (insertNote(cn, 4, failures))
        failures += "a row after the lazy unmount reported written; ";
    cn.close();
    if (notesIn(db.sqliteText()) != 0)
        failures += "rows went into the database the unmount uncovered; ";
    return failures;
}

TEST(SqliteProvider, AMountOrLazyUnmountOverTheFolderIsSeenAtTheNextStatement)
{
    std::string skipped;
    int run = 0;
    for (const Mount what : {Mount::BindOverTheFolder, Mount::LazyUnmountOfItsFileSystem})
        for (const bool noIoUring : {false, true}) {
            const std::string name =
                std::string(what == Mount::BindOverTheFolder ? "a bind mount over the folder"
                                                             : "a lazy unmount of the folder's file system") +
                (noIoUring ? ", io_uring refused" : "");
            SCOPED_TRACE(name);
            const std::string out = inChildProcess([&] {
                try {
                    return mountCase(what, noIoUring);
                } catch (const std::exception &e) {
                    return std::string("thrown: ") + e.what();
                }
            });
            if (out.rfind("skip: ", 0) == 0) {
                skipped += name + ": " + out.substr(6) + "; ";
                continue;
            }
            ++run;
            EXPECT_EQ(out, "");
        }
    if (run == 0)
        GTEST_SKIP() << skipped;
    if (!skipped.empty())
        std::printf("not run here: %s\n", skipped.c_str());
}

} // namespace
} // namespace adodb::test
