// The database file moved or replaced while several programs have it open,
// as a careless administrator does it: workstations writing in processes of
// their own beside a build, a backup renamed over the file at a random
// moment; a program started afterwards; and the changes that leave the path
// naming the same file (a hard link renamed, the working folder of a
// relative folder text renamed), which must raise nothing.
#include "test_database.h"

#include "other_program.h"

#include "platform/adodb/connection.h"
#include "platform/adodb/errors.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace adodb::test {
namespace {

namespace fs = std::filesystem;

// A row of `notas` with its own number, written by itself.
void insertRow(Connection &cn, long id)
{
    cn.execute("INSERT INTO notas (texto, orden) VALUES ('fila', " + std::to_string(id) + ")");
}

long nativeOf(Connection &cn)
{
    return cn.errors().count() > 0 ? cn.errors()[0].nativeError() : 0;
}

// The numbers of `notas` in `file`, as the shell reads it.
std::set<long> rowsIn(const std::string &file)
{
    std::set<long> rows;
    std::istringstream in(shell(file, "SELECT orden FROM notas"));
    std::string one;
    while (std::getline(in, one, '|'))
        if (!one.empty())
            rows.insert(std::stol(one));
    return rows;
}

// One workstation in a process of its own: writes a row every millisecond
// or so, each numbered `first` on, and tells each in `report` ("W <n>"
// written, "R <n> <native>" refused) until a row is refused; then opens the
// text again, as the recovery does, and tells whether that was refused
// ("O" opened, "X" refused as another file, "F <native>" failed otherwise).
[[noreturn]] void workstation(const std::string &text, long first, const std::string &report)
{
    std::ofstream out(report);
    try {
        Connection cn;
        cn.open(text);
        for (long id = first; id < first + 20000; ++id) {
            try {
                insertRow(cn, id);
                out << "W " << id << '\n' << std::flush;
            } catch (const rt::Error &) {
                out << "R " << id << ' ' << nativeOf(cn) << '\n' << std::flush;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(800));
        }
        cn.close();
        try {
            cn.open(text);
            out << "O\n";
        } catch (const rt::Error &) {
            out << (cn.fileReplaced() ? "X" : "F " + std::to_string(nativeOf(cn))) << '\n';
        }
    } catch (const std::exception &e) {
        out << "E " << e.what() << '\n';
    }
    out.flush();
    ::_exit(0);
}

struct Told
{
    std::set<long> written;
    std::set<long> refused;
    std::string failures;
};

// Reads a workstation's report into `told`.
void readReport(const std::string &report, const std::string &who, Told &told)
{
    std::ifstream in(report);
    std::string kind;
    bool reopenTold = false;
    while (in >> kind) {
        if (kind == "W") {
            long id = 0;
            in >> id;
            told.written.insert(id);
        } else if (kind == "R") {
            long id = 0, native = 0;
            in >> id >> native;
            told.refused.insert(id);
            if (native != 11)
                told.failures +=
                    who + ": row " + std::to_string(id) + " refused with native error " + std::to_string(native) + "; ";
        } else if (kind == "X") {
            reopenTold = true;
        } else {
            std::string rest;
            std::getline(in, rest);
            told.failures += who + ": " + kind + rest + "; ";
            reopenTold = true;
        }
    }
    if (told.refused.empty())
        told.failures += who + ": no row was refused after the rename; ";
    else if (!reopenTold)
        told.failures += who + ": opening the text again was not refused as another file; ";
}

// One round: two workstations writing and a build writing its rows, a
// backup taken before any of them renamed over the file after the build's
// `renameAfter`-th row. "" when every row told written is in the file they
// opened and in no other, every refused row in neither, and both files are
// whole.
std::string renameBesideWriters(int renameAfter)
{
    TestDatabase db(SalesSchema, "DEMO");
    const std::string backup = db.folder() + "/respaldo.db";
    fs::copy_file(db.file(), backup);
    const std::string kept = db.folder() + "/abierto.db";
    fs::create_hard_link(db.file(), kept);

    std::vector<pid_t> children;
    std::vector<std::string> reports;
    for (int w = 1; w <= 2; ++w) {
        reports.push_back(db.folder() + "/puesto" + std::to_string(w) + ".txt");
        const pid_t child = ::fork();
        if (child == 0)
            workstation(db.sqliteText(), w * 100000L, reports.back());
        children.push_back(child);
    }
    Told told;
    // The workstations are writing before the build begins: each has told
    // rows written (waited for far past any load).
    for (const std::string &report : reports)
        for (int turn = 0; turn < 6000; ++turn) {
            std::error_code ec;
            if (fs::file_size(report, ec) > 100 && !ec)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    {
        Connection cn;
        cn.open(db.sqliteText());
        const ScatteredReads build(cn);
        for (long id = 900000;; ++id) {
            if (id == 900000 + renameAfter) {
                const pid_t mover = ::fork();
                if (mover == 0)
                    ::_exit(std::rename(backup.c_str(), db.file().c_str()) == 0 ? 0 : 1);
                int status = 0;
                ::waitpid(mover, &status, 0);
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                    told.failures += "the rename failed; ";
            }
            try {
                insertRow(cn, id);
                told.written.insert(id);
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            } catch (const rt::Error &) {
                told.refused.insert(id);
                if (!cn.workCut())
                    told.failures += "the build's refused row did not cut its work; ";
                break;
            }
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    for (std::size_t w = 0; w < reports.size(); ++w)
        readReport(reports[w], "workstation " + std::to_string(w + 1), told);

    std::string failures = told.failures;
    const std::string keptCheck = shell(kept, "PRAGMA quick_check");
    const std::string pathCheck = shell(db.file(), "PRAGMA quick_check");
    if (keptCheck != "ok")
        failures += "the file opened: " + keptCheck + "; ";
    if (pathCheck != "ok")
        failures += "the backup at the path: " + pathCheck + "; ";
    const std::set<long> inKept = rowsIn(kept);
    const std::set<long> atPath = rowsIn(db.file());
    for (const long id : told.written) {
        if (!inKept.contains(id))
            failures += "row " + std::to_string(id) + " told written is not in the file opened; ";
        if (atPath.contains(id))
            failures += "row " + std::to_string(id) + " told written is in the backup; ";
    }
    for (const long id : told.refused)
        if (inKept.contains(id) || atPath.contains(id))
            failures += "row " + std::to_string(id) + " told refused was written; ";
    for (const long id : inKept)
        if (!told.written.contains(id))
            failures += "row " + std::to_string(id) + " in the file opened was never told written; ";
    if (!atPath.empty())
        failures += std::to_string(atPath.size()) + " rows went into the backup; ";
    return failures;
}

TEST(MovedDatabase, ABackupRenamedOverTheFileBesideWritersDamagesNoFileAndLosesNoRowToldWritten)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    constexpr unsigned Seed = 139;
    std::mt19937 rng(Seed);
    for (int round = 0; round < 30; ++round) {
        const int renameAfter = std::uniform_int_distribution<int>(1, 150)(rng);
        SCOPED_TRACE("seed " + std::to_string(Seed) + ", round " + std::to_string(round) + ": the rename after the " +
                     std::to_string(renameAfter) + "th row of the build");
        EXPECT_EQ(renameBesideWriters(renameAfter), "");
    }
}

// A program started once the file was replaced, while a workstation still
// holds the old file and its log at the path: refused, naming the process;
// once that workstation closed, it opens the file put there.
TEST(MovedDatabase, AProgramOpeningTheFilePutInPlaceIsRefusedWhileTheOldFilesLogIsHeld)
{
    TestDatabase db(SalesSchema, "DEMO");
    const std::string backup = db.folder() + "/respaldo.db";
    fs::copy_file(db.file(), backup);
    Connection cn;
    cn.open(db.sqliteText());
    insertRow(cn, 1);
    fs::rename(backup, db.file());
    const auto later = [&] {
        return inChildProcess([&] {
            Connection other;
            try {
                other.open(db.sqliteText());
                other.close();
                return std::string("opened");
            } catch (const rt::Error &e) {
                return std::string(e.what()) + " / " + other.errors()[0].description();
            }
        });
    };
    const std::string refused = later();
    EXPECT_NE(refused.find("process " + std::to_string(::getpid())), std::string::npos) << refused;
    EXPECT_NE(refused.find("another database open with it"), std::string::npos) << refused;
    // The workstation that holds the old file meets the move at its next
    // statement, and the later program stays refused while it is open.
    EXPECT_THROW(insertRow(cn, 2), rt::Error);
    EXPECT_NE(later(), "opened");
    cn.close();
    EXPECT_EQ(later(), "opened");
}

// Changes that leave the path naming the file opened raise nothing, inside a
// build and a transaction: another name of the file (a hard link) renamed,
// the file moved away and back with nobody at the path meanwhile, and the
// working folder of a relative folder text renamed (in a process of its own,
// which changes its working folder).
enum class Harmless { HardLinkRenamed, AwayAndBack, WorkingFolderRenamed };

const char *describe(Harmless h)
{
    switch (h) {
    case Harmless::HardLinkRenamed:
        return "a hard link of the file made and renamed";
    case Harmless::AwayAndBack:
        return "the file moved away and back, nobody at the path meanwhile";
    case Harmless::WorkingFolderRenamed:
        return "the working folder of a relative folder text renamed";
    }
    return "";
}

std::string harmlessChange(Harmless h)
{
    TestDatabase db(SalesSchema, "DEMO");
    std::string text = db.sqliteText();
    const fs::path work = fs::path(db.folder()) / "trabajo";
    if (h == Harmless::WorkingFolderRenamed) {
        fs::create_directories(work / "w");
        fs::rename(db.file(), work / "w" / "DEMO.db");
        if (::chdir(work.c_str()) != 0)
            return "the working folder could not be entered";
        text = "Provider=SQLOLEDB;Server=sqlite:w;Database=DEMO;";
    }
    std::string failures;
    Connection cn;
    cn.open(text);
    {
        const ScatteredReads build(cn);
        cn.beginTrans();
        insertRow(cn, 1);
        switch (h) {
        case Harmless::HardLinkRenamed:
            fs::create_hard_link(db.file(), db.folder() + "/x");
            fs::rename(db.folder() + "/x", db.folder() + "/y");
            break;
        case Harmless::AwayAndBack:
            fs::rename(db.file(), db.folder() + "/aparte.db");
            fs::rename(db.folder() + "/aparte.db", db.file());
            break;
        case Harmless::WorkingFolderRenamed:
            fs::rename(work, fs::path(db.folder()) / "renombrado");
            break;
        }
        try {
            insertRow(cn, 2);
            cn.commitTrans();
        } catch (const rt::Error &e) {
            failures += std::string("the transaction failed: ") + e.what() + "; ";
        }
        if (cn.workCut())
            failures += "the build was cut; ";
    }
    try {
        insertRow(cn, 3);
        Recordset rs = cn.execute("SELECT COUNT(*) FROM notas");
        if (rs[0].value().toLong() != 3)
            failures += "the file holds " + std::to_string(rs[0].value().toLong()) + " rows, not 3; ";
        rs.close();
    } catch (const rt::Error &e) {
        failures += std::string("a statement after the build failed: ") + e.what() + "; ";
    }
    cn.close();
    return failures;
}

TEST(MovedDatabase, ChangesThatLeaveThePathNamingTheFileRaiseNothing)
{
    for (const Harmless h : {Harmless::HardLinkRenamed, Harmless::AwayAndBack, Harmless::WorkingFolderRenamed}) {
        SCOPED_TRACE(describe(h));
        EXPECT_EQ(inChildProcess([h] { return harmlessChange(h); }), "");
    }
}

// The file moved away, a copy put at the path and opened and closed by the
// shell (which removes the log beside the path), the file put back; another
// program then commits a row into it while the workstation, which made no
// statement since, still has it open. The workstation's close must not write
// its old log over that row.
TEST(MovedDatabase, AwayAndBackWhileTheShellOpenedTheCopyKeepsTheOtherProgramsLaterRow)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    for (const bool laterOpenStill : {false, true}) {
        SCOPED_TRACE(laterOpenStill ? "the other program still reading at the close" : "the other program closed");
        TestDatabase db(SalesSchema, "DEMO");
        const std::string aside = db.folder() + "/aparte.db";
        Connection cn;
        cn.open(db.sqliteText());
        for (long id = 1; id <= 40; ++id)
            insertRow(cn, id);
        fs::rename(db.file(), aside);
        fs::copy_file(aside, db.file());
        EXPECT_EQ(shell(db.file(), "SELECT COUNT(*) FROM clientes"), "3");
        fs::rename(aside, db.file());
        EXPECT_EQ(shell(db.file(), "INSERT INTO notas (texto, orden) VALUES ('otro programa', 0)"), "");
        std::unique_ptr<Reader> reader;
        if (laterOpenStill)
            reader = std::make_unique<Reader>(db.file(), "SELECT COUNT(*) FROM notas;");
        cn.close();
        if (reader)
            reader->end();
        EXPECT_EQ(shell(db.file(), "PRAGMA quick_check; SELECT COUNT(*) FROM notas WHERE texto = 'otro programa'"),
                  "ok|1");
    }
}

// The restore the README gives for a database with workstations open: the
// shell's `.restore` of a backup into the open file, through its own log.
// Two workstations write a row every millisecond or so before, during and
// after it: neither meets an error nor a lost connection, the file holds the
// backup's rows and every row told written after the restore ended, every
// row in it was told written, and `PRAGMA quick_check` is "ok".
TEST(MovedDatabase, TheShellsRestoreIntoTheOpenFileKeepsEveryWorkstationWorking)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    TestDatabase db(SalesSchema, "DEMO");
    const std::string backup = db.folder() + "/respaldo.db";
    fs::copy_file(db.file(), backup);
    ASSERT_EQ(shell(backup, "UPDATE clientes SET nombre = 'respaldo'; INSERT INTO notas (texto, orden) VALUES "
                            "('respaldo', 1)"),
              "");
    const std::string restored = db.folder() + "/restaurada";
    std::vector<pid_t> children;
    std::vector<std::string> reports;
    for (int w = 1; w <= 2; ++w) {
        reports.push_back(db.folder() + "/puesto" + std::to_string(w) + ".txt");
        const pid_t child = ::fork();
        if (child == 0) {
            std::ofstream out(reports.back());
            try {
                Connection cn;
                cn.open(db.sqliteText());
                // Until 100 rows after the restore ended.
                long after = 0;
                for (long id = w * 100000L; after < 100 && id < w * 100000L + 50000; ++id) {
                    if (fs::exists(restored))
                        ++after;
                    try {
                        insertRow(cn, id);
                        out << "W " << id << '\n' << std::flush;
                    } catch (const rt::Error &e) {
                        out << "R " << id << ' ' << nativeOf(cn) << '\n' << std::flush;
                    }
                    std::this_thread::sleep_for(std::chrono::microseconds(800));
                }
                cn.close();
            } catch (const std::exception &e) {
                out << "E " << e.what() << '\n';
            }
            out.flush();
            ::_exit(0);
        }
        children.push_back(child);
    }
    for (const std::string &report : reports)
        for (int turn = 0; turn < 6000; ++turn) {
            std::error_code ec;
            if (fs::file_size(report, ec) > 500 && !ec)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    // The shell gives up on a workstation's write lock after a few tries:
    // run again, as the operator would.
    std::string said = "not run";
    for (int attempt = 0; attempt < 20 && !said.empty(); ++attempt)
        said = shell(db.file(), ".restore " + backup);
    EXPECT_EQ(said, "");
    std::set<long> lastBefore;
    for (const std::string &report : reports) {
        std::ifstream in(report);
        std::string kind;
        long id = 0, last = 0;
        while (in >> kind >> id)
            last = id;
        lastBefore.insert(last);
    }
    std::ofstream{restored};
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    std::string failures;
    std::set<long> written;
    std::set<long> after;
    for (std::size_t w = 0; w < reports.size(); ++w) {
        std::ifstream in(reports[w]);
        std::string kind;
        while (in >> kind) {
            std::string rest;
            if (kind != "W") {
                std::getline(in, rest);
                failures += "workstation " + std::to_string(w + 1) + ": " + kind + rest + "; ";
                continue;
            }
            long id = 0;
            in >> id;
            written.insert(id);
            if (id > *std::next(lastBefore.begin(), static_cast<long>(w)))
                after.insert(id);
        }
    }
    EXPECT_EQ(failures, "");
    EXPECT_EQ(shell(db.file(), "PRAGMA quick_check; SELECT COUNT(*) FROM clientes WHERE nombre = 'respaldo'; "
                               "SELECT COUNT(*) FROM notas WHERE texto = 'respaldo'"),
              "ok|3|1");
    const std::set<long> inFile = rowsIn(db.file());
    for (const long id : after)
        if (!inFile.contains(id))
            failures += "row " + std::to_string(id) + " told written after the restore is not in the file; ";
    for (const long id : inFile)
        if (id != 1 && !written.contains(id))
            failures += "row " + std::to_string(id) + " in the file was never told written; ";
    EXPECT_EQ(failures, "");
}

} // namespace
} // namespace adodb::test
