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

#include "other_program.h"
#include "quiet_timer_installed.h"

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
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace adodb::test {
namespace {

namespace fs = std::filesystem;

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
        Reader reader(db.file(), "SELECT COUNT(*) FROM notas;");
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

    // The workstation's next statement is a lost connection; opening the
    // same text again, as its recovery does, is refused: the file there is
    // another one. A workstation started afresh once this one closed opens it.
    refusedAfterTheRename();
    cn.close();
    try {
        cn.open(db.sqliteText());
        failures += "the text opened again into the file put in place; ";
        cn.close();
    } catch (const rt::Error &) {
        if (!cn.fileReplaced())
            failures += "the refused open is not told as a replaced file; ";
    }
    Connection fresh;
    fresh.open(db.sqliteText());
    Recordset own = fresh.execute(c.copy ? "SELECT COUNT(*) FROM notas" : "SELECT COUNT(*) FROM otra");
    if (own[0].value().toLong() != (c.copy ? 0 : 7))
        failures += "a fresh connection reads " + std::to_string(own[0].value().toLong()) + " rows; ";
    own.close();
    fresh.close();
    expect("the file at the path after the close, checked", shell(db.file(), "PRAGMA integrity_check"), "ok");
    expect("the file at the path after the close, its rows", shell(db.file(), ownRows), expectedOwn);

    // Every row reported written is in the file it was written to.
    expect("the file opened, checked", shell(kept, "PRAGMA integrity_check"), "ok");
    expect("the file opened, its rows", shell(kept, "SELECT COUNT(*) FROM notas"), std::to_string(written));
    return failures;
}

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

// ---- A build's end with a recordset open, a file moved away and put back,
// work the move cut, a worker thread's statement ----------------------------

// The texts of `notas` in their order, as the shell reads `file`.
std::string notesAsTheShellReads(const std::string &file)
{
    return shell(file, "SELECT texto FROM notas ORDER BY orden");
}

// What a recordset reads from its current row to its end, joined by "|".
std::string readOn(Recordset &rs)
{
    std::string out;
    for (; !rs.eof(); rs.moveNext())
        out += (out.empty() ? "" : "|") + rs[0].value().toString();
    return out;
}

// A build that ends with a recordset of its own still open (read part-way)
// writes its rows into the file at its end all the same: the recordset's
// rows not read yet are read into memory first, and it reads on to its end
// as before. A file renamed over the open one afterwards, and opened by
// another program before the workstation's next statement, holds only its
// own rows; the file opened, every row.
TEST(SqliteProvider, ABuildEndingWithARecordsetOpenWritesItsRowsIntoTheFileOpened)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    for (const bool copy : {false, true})
        for (const int rows : {5, 300}) {
            SCOPED_TRACE(std::string(copy ? "a copy of the same database" : "a different database") + ", " +
                         std::to_string(rows) + " rows");
            TestDatabase db(SalesSchema, "DEMO");
            const std::string replacement = db.folder() + "/respaldo.db";
            if (copy)
                fs::copy_file(db.file(), replacement);
            else
                sqlite::createDatabase(replacement, OtherDatabase);
            const std::string kept = db.folder() + "/abierto.db";
            fs::create_hard_link(db.file(), kept);
            Connection cn;
            cn.open(db.sqliteText());
            std::string failures;
            int written = 0;
            Recordset reading;
            {
                const ScatteredReads build(cn);
                for (int i = 1; i <= rows; ++i)
                    written += insertNote(cn, i, failures) ? 1 : 0;
                reading = cn.execute("SELECT texto FROM notas ORDER BY orden");
                reading.moveNext();
            }
            std::error_code ec;
            EXPECT_EQ(fs::file_size(db.file() + "-wal", ec), 0u) << "the log was not written into the file";
            const std::string all = notesAsTheShellReads(kept);
            renameByAnotherProcess(replacement, db.file());
            EXPECT_EQ(shell(db.file(), "PRAGMA integrity_check"), "ok");
            EXPECT_EQ(shell(db.file(), copy ? CopyOwnRows : OtherOwnRows), copy ? "3|0" : "7|0");
            EXPECT_EQ(written, rows) << failures;
            EXPECT_EQ(shell(kept, "PRAGMA integrity_check; SELECT COUNT(*) FROM notas"),
                      "ok|" + std::to_string(written));
            // The recordset reads on from its second row as it would have.
            EXPECT_EQ(readOn(reading), all.substr(all.find('|') + 1));
            reading.close();
            cn.close();
        }
}

// A recordset the build left open whose statement fails part way while its
// rows are read into memory at the build's end: the rows read before the
// failure are handed out in order, and the read past them fails, never
// starting the statement over nor ending as if the rows were all there.
TEST(SqliteProvider, ARecordsetFailingWhileReadAtTheBuildsEndHandsOutItsRowsThenFails)
{
    for (const int failsAt : {2, 3, 6}) {
        SCOPED_TRACE("the statement fails at row " + std::to_string(failsAt));
        TestDatabase db(SalesSchema, "DEMO");
        Connection cn;
        cn.open(db.sqliteText());
        std::string failures;
        Recordset reading;
        {
            const ScatteredReads build(cn);
            for (int i = 1; i <= 8; ++i)
                insertNote(cn, i, failures);
            // abs() of the least integer is an overflow: the row fails as it is stepped to.
            reading = cn.execute("SELECT CASE WHEN orden >= " + std::to_string(failsAt) +
                                 " THEN abs(-9223372036854775807 - 1) ELSE texto END FROM notas");
        }
        EXPECT_EQ(failures, "");
        std::string got;
        bool failed = false;
        try {
            for (; !reading.eof(); reading.moveNext())
                got += (got.empty() ? "" : "|") + reading[0].value().toString();
        } catch (const rt::Error &) {
            failed = true;
        }
        std::string expected;
        for (int i = 1; i < failsAt; ++i)
            expected += (expected.empty() ? "" : "|") + std::string("fila ") + std::to_string(i);
        EXPECT_EQ(got, expected);
        EXPECT_TRUE(failed) << "the read past the rows kept did not fail; it read \"" << got << "\"";
        reading.close();
        cn.close();
    }
}

// How the file left its path and came back.
struct PutBack
{
    bool copyOpened;  // the sqlite3 shell opened and closed a copy put at the path meanwhile
    bool rowsSettled; // the workstation's rows written into the file before the move (a build ended)
    int rows = 40;    // rows written before the move, and after the new open on each side of the other program's
};

std::string describe(const PutBack &c)
{
    return std::string(c.copyOpened ? "the shell opened and closed a copy at the path meanwhile"
                                    : "nobody opened the path meanwhile") +
           (c.rowsSettled ? ", the rows written into the file by a build's end" : ", the rows in the log") + ", " +
           std::to_string(c.rows) + " rows";
}

// A file moved away and put back, nobody at the path meanwhile, is the same
// file with the same log: nothing is raised and nothing lost. When the shell
// opened and closed a copy at the path meanwhile, it wrote the log it found
// there (the workstation's) into that copy and removed it as it closed: the
// workstation's next statement is a lost connection, its log is left alone
// (rows still in it went with the copy; rows a build's end wrote into the
// file stay), and the text opened again goes on in the same file with the
// log another program uses too. A row the other program commits is in the
// file after both have closed: the workstation's close never writes its old
// log over it.
std::string movedAwayAndPutBack(const PutBack &c)
{
    std::string failures;
    TestDatabase db(SalesSchema, "DEMO");
    const std::string aside = db.folder() + "/aparte.db";
    Connection cn;
    cn.open(db.sqliteText());
    int written = 0;
    int next = 1;
    const auto write = [&](int rows) {
        for (int i = 0; i < rows; ++i, ++next)
            written += insertNote(cn, next, failures) ? 1 : 0;
    };
    if (c.rowsSettled) {
        const ScatteredReads build(cn);
        write(c.rows);
    } else {
        write(c.rows);
    }
    renameByAnotherProcess(db.file(), aside);
    fs::copy_file(aside, db.file());
    if (c.copyOpened) {
        if (shell(db.file(), "SELECT COUNT(*) FROM clientes") != "3")
            failures += "the shell did not read the copy; ";
        if (fs::exists(db.file() + "-wal") || fs::exists(db.file() + "-shm"))
            failures += "the shell's close left the log beside the path; ";
    }
    renameByAnotherProcess(aside, db.file());
    // Rows that sat in the log when the shell took it are in the copy.
    const int inFile = c.copyOpened && !c.rowsSettled ? 0 : written;
    const int wentWithTheCopy = written - inFile;
    if (c.copyOpened) {
        if (insertNote(cn, next++, failures))
            failures += "a row after the file came back without its log reported written; ";
        if (shell(db.file(), "SELECT COUNT(*) FROM notas") != std::to_string(inFile))
            failures += "the file holds other rows than those written into it before the move; ";
    } else {
        if (!insertNote(cn, next++, failures))
            failures += "a row after the file came back with its log was refused; ";
        ++written;
    }
    // The recovery opens the text again, outside any work.
    cn.close();
    cn.open(db.sqliteText());
    write(c.rows);
    if (shell(db.file(), "INSERT INTO notas (texto, orden) VALUES ('otro programa', 0)") != "")
        failures += "the other program could not write; ";
    write(c.rows);
    cn.close();
    const std::string expected = "ok|" + std::to_string(written - wentWithTheCopy + 1) + "|1";
    const std::string got = shell(db.file(), "PRAGMA integrity_check; SELECT COUNT(*) FROM notas; "
                                             "SELECT COUNT(*) FROM notas WHERE texto = 'otro programa'");
    if (got != expected)
        failures += "the file holds \"" + got + "\", not \"" + expected + "\"; ";
    if (written != 3 * c.rows + (c.copyOpened ? 0 : 1))
        failures += "rows refused: " + std::to_string(3 * c.rows - written) + "; ";
    return failures;
}

TEST(SqliteProvider, AFileMovedAwayAndPutBackKeepsTheRowsOfTheProgramThatWroteItSince)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    for (const bool copyOpened : {true, false})
        for (const bool rowsSettled : {false, true}) {
            const PutBack c{copyOpened, rowsSettled};
            SCOPED_TRACE(describe(c));
            EXPECT_EQ(movedAwayAndPutBack(c), "");
        }
}

// The same at random: who opened the path meanwhile, where the rows stood,
// how many, against the rows counted reported written and the shell's
// reading of the file after both programs closed.
TEST(SqliteProvider, FilesMovedAwayAndPutBackAtRandomLoseNoCommittedRow)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    constexpr unsigned Seed = 132;
    std::mt19937 rng(Seed);
    for (int round = 0; round < 8; ++round) {
        const PutBack c{std::uniform_int_distribution<int>(0, 1)(rng) == 1,
                        std::uniform_int_distribution<int>(0, 1)(rng) == 1,
                        std::uniform_int_distribution<int>(1, 400)(rng)};
        SCOPED_TRACE("seed " + std::to_string(Seed) + ", round " + std::to_string(round) + ": " + describe(c));
        EXPECT_EQ(movedAwayAndPutBack(c), "");
    }
}

// The open file moved away and back with its log removed meanwhile (as a
// program that opened a copy at the path does as it closes), or a copy of it
// renamed over it.
void moveUnder(const std::string &file, bool cameBack)
{
    const std::string aside = fs::path(file).parent_path().string() + "/aparte.db";
    if (cameBack) {
        renameByAnotherProcess(file, aside);
        fs::remove(file + "-wal");
        fs::remove(file + "-shm");
        renameByAnotherProcess(aside, file);
    } else {
        fs::copy_file(file, aside);
        renameByAnotherProcess(aside, file);
    }
}

// Inside a build (a read scope) the file's move fails the work: every call
// is a lost connection, and the connection closed and opened again inside
// the scope refuses, whether the path names another file or the same file
// come back without its log. Once the build ends, the text opens as the
// recovery opens it on the same file, and stays refused on another one.
TEST(SqliteProvider, InsideABuildAMovedFileIsNotOpenedAgainUntilTheBuildEnds)
{
    for (const bool cameBack : {false, true}) {
        SCOPED_TRACE(cameBack ? "the same file moved away and back" : "a copy renamed over the open file");
        TestDatabase db(SalesSchema, "DEMO");
        Connection cn;
        cn.open(db.sqliteText());
        std::string failures;
        {
            const MappedReads build(cn);
            EXPECT_TRUE(insertNote(cn, 1, failures));
            EXPECT_FALSE(cn.workCut());
            moveUnder(db.file(), cameBack);
            EXPECT_FALSE(insertNote(cn, 2, failures));
            EXPECT_TRUE(cn.workCut());
            EXPECT_FALSE(answers(cn));
            cn.close();
            EXPECT_TRUE(cn.workCut());
            EXPECT_THROW(cn.open(db.sqliteText()), rt::Error);
            EXPECT_EQ(cn.errors().count() > 0 ? cn.errors()[0].nativeError() : 0, 11);
            EXPECT_EQ(cn.state(), ObjectState::Closed);
        }
        if (cameBack) {
            cn.open(db.sqliteText());
            EXPECT_FALSE(cn.workCut());
            EXPECT_TRUE(answers(cn));
            EXPECT_TRUE(insertNote(cn, 3, failures));
            cn.close();
        } else {
            EXPECT_THROW(cn.open(db.sqliteText()), rt::Error);
            EXPECT_TRUE(cn.fileReplaced());
            EXPECT_EQ(cn.state(), ObjectState::Closed);
        }
        EXPECT_EQ(failures, "");
    }
}

// A file moved under a build after its last statement: the move is first
// seen as the build's log is written into the file at the scope's end, and
// the scope's end tells the work failed, as a call inside it would have.
TEST(SqliteProvider, AMoveFirstSeenAsTheBuildEndsFailsTheBuild)
{
    for (const bool cameBack : {false, true}) {
        SCOPED_TRACE(cameBack ? "the same file moved away and back" : "a copy renamed over the open file");
        TestDatabase db(SalesSchema, "DEMO");
        Connection cn;
        cn.open(db.sqliteText());
        std::string failures;
        ScatteredReads build(cn);
        EXPECT_TRUE(insertNote(cn, 1, failures));
        moveUnder(db.file(), cameBack);
        EXPECT_TRUE(build.end()) << "the build's end did not tell the move";
        EXPECT_FALSE(build.end()) << "a scope ended twice";
        EXPECT_FALSE(cn.workCut());
        cn.close();
        EXPECT_EQ(failures, "");
    }
}

// The lost connection's box waits inside the build, the work's read scope
// open, while another program's read outlasts the time-out and then ends:
// the log is written into the file opened at the next quiet second, before
// the box is answered and the build ends.
TEST(SqliteProvider, WhileTheBuildOfAMovedFileStaysOpenItsLogIsWrittenOnceAnotherProgramsReadEnds)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    const QuietTimerInstalled quiet;
    TestDatabase db(SalesSchema, "DEMO");
    const std::string replacement = db.folder() + "/respaldo.db";
    fs::copy_file(db.file(), replacement);
    const std::string kept = db.folder() + "/abierto.db";
    fs::create_hard_link(db.file(), kept);
    Connection cn;
    cn.open(db.sqliteText());
    cn.setCommandTimeout(1);
    std::string failures;
    Reader reader(db.file(), "SELECT COUNT(*) FROM notas;");
    ASSERT_TRUE(reader.reading());
    int written = 0;
    for (int i = 1; i <= 300; ++i)
        written += insertNote(cn, i, failures) ? 1 : 0;
    {
        const ScatteredReads build(cn);
        for (int i = 301; i <= 310; ++i)
            written += insertNote(cn, i, failures) ? 1 : 0;
        renameByAnotherProcess(replacement, db.file());
        EXPECT_FALSE(insertNote(cn, 311, failures)) << "a row after the rename reported written";
        EXPECT_TRUE(cn.workCut());
        // As the box waits: the other program's read ends, the loop runs.
        EXPECT_EQ(shell(kept, "SELECT COUNT(*) FROM notas"), "0");
        reader.end();
        std::string inFile;
        for (int turn = 0; turn < 100 && inFile != std::to_string(written); ++turn) {
            QEventLoop loop;
            QTimer::singleShot(100, &loop, &QEventLoop::quit);
            loop.exec();
            inFile = shell(kept, "SELECT COUNT(*) FROM notas");
        }
        EXPECT_EQ(inFile, std::to_string(written)) << "the file opened while the build stayed open";
        EXPECT_EQ(shell(db.file(), "PRAGMA integrity_check; " + std::string(CopyOwnRows)), "ok|3|0");
    }
    cn.close();
    EXPECT_EQ(written, 310) << failures;
    EXPECT_EQ(shell(kept, "PRAGMA integrity_check; SELECT COUNT(*) FROM notas"), "ok|310");
    EXPECT_EQ(shell(db.file(), "PRAGMA integrity_check; " + std::string(CopyOwnRows)), "ok|3|0");
}

// A statement committed on a worker thread that then ends, its quiet timer
// with it: what it wrote is written into the file all the same, and the
// statements of the program's own thread after it are settled at their
// quiet second too.
TEST(SqliteProvider, RowsCommittedOnAThreadThatEndsAreWrittenIntoTheFileWhenQuiet)
{
    const QuietTimerInstalled quiet;
    TestDatabase db(SalesSchema, "DEMO");
    Connection cn;
    cn.open(db.sqliteText());
    std::string failures;
    bool inserted = false;
    std::unique_ptr<QThread> worker(QThread::create([&] { inserted = insertNote(cn, 1, failures); }));
    worker->start();
    ASSERT_TRUE(worker->wait(60000));
    EXPECT_TRUE(inserted) << failures;
    std::error_code ec;
    EXPECT_GT(fs::file_size(db.file() + "-wal", ec), 0u) << "the row was not in the log";
    EXPECT_TRUE(logEmptiedWhileQuiet(db.file())) << "after the worker thread's statement";
    EXPECT_TRUE(insertNote(cn, 2, failures)) << failures;
    EXPECT_GT(fs::file_size(db.file() + "-wal", ec), 0u) << "the row was not in the log";
    EXPECT_TRUE(logEmptiedWhileQuiet(db.file())) << "after the program's own thread's statement";
    cn.close();
}

} // namespace
} // namespace adodb::test

namespace adodb::test {
namespace {

// A single statement, then within its quiet second a copy renamed over the
// file and another program (the shell) committing a row into the copy, with
// the workstation's log beside the path: the quiet seconds that follow meet
// the move and write nothing of that log into the file opened, which stays
// whole without the other program's row; the copy holds its own row. With
// the shell still on the copy (a read begun after its row, another begun
// before it and ended), the shell's row sits in the shared log, free to be
// written by any checkpoint.
TEST(SqliteProvider, TheQuietSecondAfterAMoveWritesNoOtherProgramsPageIntoTheFileOpened)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    const QuietTimerInstalled quiet;
    for (const bool shellStays : {false, true}) {
        SCOPED_TRACE(shellStays ? "the shell still on the copy" : "the shell closed the copy");
        TestDatabase db(SalesSchema, "DEMO");
        const std::string replacement = db.folder() + "/respaldo.db";
        fs::copy_file(db.file(), replacement);
        const std::string kept = db.folder() + "/abierto.db";
        fs::create_hard_link(db.file(), kept);
        Connection cn;
        cn.open(db.sqliteText());
        std::string failures;
        EXPECT_TRUE(insertNote(cn, 1, failures)) << failures;
        renameByAnotherProcess(replacement, db.file());
        std::unique_ptr<Reader> before;
        if (shellStays)
            before = std::make_unique<Reader>(db.file(), "SELECT COUNT(*) FROM clientes;");
        EXPECT_EQ(shell(db.file(), "INSERT INTO notas (texto, orden) VALUES ('otro programa', 0)"), "");
        std::unique_ptr<Reader> reader;
        if (shellStays) {
            reader = std::make_unique<Reader>(db.file(), "SELECT COUNT(*) FROM notas;");
            before->end();
        }
        // Three quiet seconds, the file opened looked at after each tenth.
        for (int turn = 0; turn < 30; ++turn) {
            QEventLoop loop;
            QTimer::singleShot(100, &loop, &QEventLoop::quit);
            loop.exec();
            const std::string got = shell(kept, "PRAGMA quick_check; SELECT COUNT(*) FROM notas WHERE orden = 0");
            ASSERT_EQ(got, "ok|0") << "after " << turn + 1 << " tenths of a second";
        }
        if (reader)
            reader->end();
        EXPECT_FALSE(insertNote(cn, 2, failures)) << "a row after the move reported written";
        // The log another file's program was on is left, and the close says
        // so.
        try {
            cn.close();
            EXPECT_FALSE(shellStays) << "the log left was not told";
        } catch (const rt::Error &) {
            EXPECT_EQ(cn.leftLogs(), std::vector<std::string>{db.file()});
        }
        EXPECT_EQ(shell(kept, "PRAGMA quick_check; SELECT COUNT(*) FROM notas WHERE orden = 0"), "ok|0");
        EXPECT_EQ(shell(db.file(), "PRAGMA quick_check; SELECT COUNT(*) FROM notas WHERE orden = 0"), "ok|1");
    }
}

} // namespace
} // namespace adodb::test
