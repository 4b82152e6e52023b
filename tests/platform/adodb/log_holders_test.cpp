// Whose log it is, read from the locks on the database file and its log's
// index, met as a shared machine meets it: a workstation of another Unix
// user, or one in a container (a pid namespace of its own, its /proc hiding
// other users' processes), opening the path once a backup was renamed over
// the file; a second connection of the same program; a program that took
// the log with another file while the file was away and back; a refused
// opener trying again and again beside a workstation that meets the move
// and closes; and a program opening and closing the same file, whose every
// open must be let in.
#include "test_database.h"

#include "child_answer.h"
#include "other_program.h"

#include "platform/adodb/connection.h"
#include "platform/adodb/errors.h"
#include "platform/adodb/recordset.h"
#include "platform/adodb/sqlite/log_holders.h"
#include "platform/adodb/sqlite/sqlite_database.h"
#include "platform/errors/error.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace adodb::test {
namespace {

namespace fs = std::filesystem;

// What another program on a copy of the file commits: the notes replaced
// by 400 of its own.
const std::string FourHundredOtherRows = "DELETE FROM notas; WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 "
                                         "FROM n WHERE v < 400) INSERT INTO notas (texto, orden) SELECT "
                                         "'otro programa', v FROM n; ";

void insertRow(Connection &cn, long id)
{
    cn.execute("INSERT INTO notas (texto, orden) VALUES ('fila', " + std::to_string(id) + ")");
}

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

// The other user's ids, or why there is none.
struct User
{
    uid_t uid = 0;
    gid_t gid = 0;
    std::string whyNot;
};

// A second Unix user without an account: a user and a group id that no
// account and no group of this machine has. Root takes them on with
// setuid and setgid, and files are owned by them, with no line in
// /etc/passwd or /etc/group: the machine's accounts stay as they were.
User otherUser()
{
    if (::geteuid() != 0)
        return {0, 0, "only root takes on another user's ids"};
    std::set<uid_t> users;
    std::set<gid_t> groups;
    ::setpwent();
    while (const passwd *p = ::getpwent())
        users.insert(p->pw_uid);
    ::endpwent();
    ::setgrent();
    while (const group *g = ::getgrent())
        groups.insert(g->gr_gid);
    ::endgrent();
    for (unsigned id = 60000; id > 1000; --id)
        if (!users.contains(id) && !groups.contains(id))
            return {id, id, ""};
    return {0, 0, "every id from 1001 to 60000 belongs to an account or a group here"};
}

// A folder every user may write in (a group folder of a shared terminal
// server), with a sales database "DEMO" in it that every user may write.
class SharedFolder
{
public:
    SharedFolder()
    {
        std::string pattern = "/tmp/trelvox-compartida-XXXXXX";
        if (::mkdtemp(pattern.data()))
            folder_ = pattern;
        fs::permissions(folder_, fs::perms::all);
        db_ = std::make_unique<TestDatabase>(SalesSchema, "DEMO", folder_);
        fs::permissions(db_->folder(), fs::perms::all);
        fs::permissions(db_->file(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                         fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
        backup_ = db_->folder() + "/respaldo.db";
        fs::copy_file(db_->file(), backup_);
        fs::permissions(backup_, fs::status(db_->file()).permissions());
        kept_ = db_->folder() + "/abierto.db";
        fs::create_hard_link(db_->file(), kept_);
    }
    ~SharedFolder()
    {
        db_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    const TestDatabase &db() const { return *db_; }
    // The backup put in place of the file, and the file opened under a
    // second name.
    const std::string &backup() const { return backup_; }
    const std::string &kept() const { return kept_; }

private:
    std::string folder_;
    std::unique_ptr<TestDatabase> db_;
    std::string backup_;
    std::string kept_;
};

// Where the other workstation runs.
struct Setting
{
    const char *name;
    bool otherUser;
    bool pidNamespace; // and a /proc of its own, as a container has
    bool hidePids;     // /proc mounted hidepid=2
};

// Runs `body` in a process set up as `s` says and hands back what it
// returned, or why it could not run ("SKIP ..." where the machine does not
// allow the setting).
std::string runAs(const Setting &s, const User &user, const std::function<std::string()> &body)
{
    const auto prepare = [&]() -> std::string {
        if (s.pidNamespace || s.hidePids) {
            const int flags = CLONE_NEWNS | (s.pidNamespace ? CLONE_NEWPID : 0);
            if (::unshare(flags) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return "SKIP no mount or pid namespace can be made here";
            // The first process made after the pid namespace is its first.
            if (s.pidNamespace) {
                const pid_t inside = ::fork();
                if (inside != 0) {
                    int status = 0;
                    ::waitpid(inside, &status, 0);
                    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
                }
            }
            if (::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                        s.hidePids ? "hidepid=2" : nullptr) != 0)
                return "SKIP /proc cannot be mounted anew here";
        }
        if (s.otherUser && (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0))
            return "SKIP cannot become the user " + std::to_string(user.uid);
        return "";
    };
    return testsupport::answerFromChild(prepare, body);
}

// Opens the database and, when let in, writes 300 rows numbered from
// `first`: "opened <rows told written>", or the refusal's words.
std::string openAndWrite(const std::string &text, long first)
{
    Connection cn;
    try {
        cn.open(text);
    } catch (const rt::Error &e) {
        return "refused: " + std::string(cn.errors().count() > 0 ? cn.errors()[0].description() : e.what());
    }
    int written = 0;
    for (long id = first; id < first + 300; ++id)
        try {
            insertRow(cn, id);
            ++written;
        } catch (const rt::Error &) {
            break;
        }
    cn.close();
    return "opened " + std::to_string(written);
}

// A workstation (this process) has the file open with rows in its log; a
// backup is renamed over it; another workstation in setting `s` opens the
// path: refused, whoever it runs as; the first meets the move and closes
// with its rows in its own file; the other then opens the backup. "" when
// all of that holds.
std::string anotherWorkstationOpensTheReplacedPath(const Setting &s, const User &user)
{
    SharedFolder shared;
    std::string failures;
    Connection cn;
    cn.open(shared.db().sqliteText());
    for (long id = 1; id <= 50; ++id)
        insertRow(cn, id);
    fs::rename(shared.backup(), shared.db().file());
    const std::string first = runAs(s, user, [&] { return openAndWrite(shared.db().sqliteText(), 100000); });
    if (first.starts_with("SKIP"))
        return first;
    if (first.find("another database open with it") == std::string::npos)
        failures += "the other workstation was not refused: " + first + "; ";
    try {
        insertRow(cn, 51);
        failures += "the workstation did not meet the move; ";
    } catch (const rt::Error &) {
    }
    cn.close();
    const std::string later = runAs(s, user, [&] { return openAndWrite(shared.db().sqliteText(), 200000); });
    if (later != "opened 300")
        failures += "once the workstation closed, the other one: " + later + "; ";
    const std::set<long> inKept = rowsIn(shared.kept());
    const std::set<long> atPath = rowsIn(shared.db().file());
    for (long id = 1; id <= 50; ++id)
        if (!inKept.contains(id) || atPath.contains(id))
            failures += "row " + std::to_string(id) + " told written is not in its own file only; ";
    for (const long id : inKept)
        if (id > 50)
            failures += "row " + std::to_string(id) + " of the other workstation is in the first one's file; ";
    if (atPath.size() != (first.starts_with("opened") ? 600U : 300U))
        failures += "the backup holds " + std::to_string(atPath.size()) + " rows; ";
    for (const std::string &file : {shared.kept(), shared.db().file()})
        if (const std::string check = shell(file, "PRAGMA quick_check"); check != "ok")
            failures += file + ": " + check + "; ";
    return failures;
}

TEST(LogHolders, AWorkstationOfAnotherUserOrContainerNeverJoinsTheReplacedFilesLog)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    const auto accounts = [] {
        std::ostringstream both;
        both << std::ifstream("/etc/passwd").rdbuf() << std::ifstream("/etc/group").rdbuf();
        return both.str();
    };
    const std::string accountsBefore = accounts();
    const User user = otherUser();
    const Setting settings[] = {
        {"another user", true, false, false},
        {"another user, /proc hidepid=2", true, false, true},
        {"a pid namespace with a /proc of its own", false, true, false},
        {"another user in a pid namespace, /proc hidepid=2", true, true, true},
    };
    int ran = 0;
    std::string skipped;
    for (const Setting &s : settings) {
        SCOPED_TRACE(s.name);
        if (s.otherUser && !user.whyNot.empty()) {
            skipped += std::string(s.name) + ": " + user.whyNot + "; ";
            continue;
        }
        const std::string failures = anotherWorkstationOpensTheReplacedPath(s, user);
        if (failures.starts_with("SKIP")) {
            skipped += std::string(s.name) + ": " + failures.substr(5) + "; ";
            continue;
        }
        ++ran;
        EXPECT_EQ(failures, "");
    }
    // The other user was taken on without an account: none added, none changed.
    EXPECT_TRUE(accounts() == accountsBefore) << "/etc/passwd or /etc/group changed";
    if (ran == 0)
        GTEST_SKIP() << skipped;
    if (!skipped.empty())
        std::printf("not run: %s\n", skipped.c_str());
}

// A second connection of the same program into the file put in place, while
// its first still holds the old file's log: refused, naming this program;
// the first's close writes its rows into its own file only.
TEST(LogHolders, ASecondConnectionOfTheSameProgramNeverJoinsTheOldFilesLog)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    const std::string failures = inChildProcess([] {
        SharedFolder shared;
        std::string failures;
        Connection first;
        first.open(shared.db().sqliteText());
        for (long id = 1; id <= 20; ++id)
            insertRow(first, id);
        fs::rename(shared.backup(), shared.db().file());
        Connection second;
        try {
            second.open(shared.db().sqliteText());
            insertRow(second, 1000);
            second.close();
            failures += "the second connection was let in; ";
        } catch (const rt::Error &e) {
            const std::string why = second.errors().count() > 0 ? second.errors()[0].description() : e.what();
            if (why.find("process " + std::to_string(::getpid())) == std::string::npos)
                failures += "the refusal does not name this program: " + why + "; ";
        }
        first.close();
        const std::set<long> inKept = rowsIn(shared.kept());
        if (inKept.size() != 20 || inKept.contains(1000))
            failures += "the first file holds " + std::to_string(inKept.size()) + " rows; ";
        if (!rowsIn(shared.db().file()).empty())
            failures += "rows went into the backup; ";
        for (const std::string &file : {shared.kept(), shared.db().file()})
            if (const std::string check = shell(file, "PRAGMA quick_check"); check != "ok")
                failures += file + ": " + check + "; ";
        return failures;
    });
    EXPECT_EQ(failures, "");
}

// The file moved away, a copy put at the path and opened by another program
// (the shell, which checks nothing) that commits rows and stays, the file
// put back: the log now holds that program's pages of the copy. The
// workstation, which never saw the path change, must not write them into
// its file at its close (without the close's guard: the other program's
// rows in it, or a malformed file).
TEST(LogHolders, TheCloseLeavesALogAnotherFilesProgramIsOn)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    TestDatabase db(SalesSchema, "DEMO");
    const std::string aside = db.folder() + "/aparte.db";
    const std::string copy = db.folder() + "/copia.db";
    Connection cn;
    cn.open(db.sqliteText());
    for (long id = 1; id <= 40; ++id)
        insertRow(cn, id);
    const std::unique_ptr<Reader> other =
        anotherProgramOnACopy(db.file(), aside,
                              FourHundredOtherRows + "UPDATE clientes SET nombre = 'otro'; COMMIT; BEGIN; "
                                                     "SELECT COUNT(*) FROM notas;");
    ASSERT_TRUE(other->reading());
    fs::rename(db.file(), copy);
    fs::rename(aside, db.file());
    // Closed all the same, and told: the workstation's last rows are not in
    // its file.
    try {
        cn.close();
        ADD_FAILURE() << "the close that left its log raised nothing";
    } catch (const rt::Error &) {
        ASSERT_GT(cn.errors().count(), 0);
        EXPECT_EQ(cn.errors()[0].nativeError(), native::LostConnection);
        EXPECT_NE(cn.errors()[0].description().find("closed without its last rows"), std::string::npos)
            << cn.errors()[0].description();
    }
    EXPECT_EQ(cn.state(), ObjectState::Closed);
    EXPECT_EQ(cn.leftLogs(), std::vector<std::string>{db.file()});
    // The file itself, with no log (read under a second name: a reader of
    // the path would join the other program's log, the shell looks at
    // nothing), holds nothing of the other program's.
    const std::string kept = db.folder() + "/abierto.db";
    fs::create_hard_link(db.file(), kept);
    EXPECT_EQ(shell(kept, "PRAGMA quick_check; SELECT COUNT(*) FROM notas WHERE texto = 'otro programa'; "
                          "SELECT COUNT(*) FROM clientes WHERE nombre = 'otro'"),
              "ok|0|0");
    // Once the other program ended, the path is read as the next program
    // reads it: the log left is applied to the file (the other program, on a
    // file that moved, left it there too). What the file then holds is
    // whole, and the workstation's rows that are not in it were told.
    other->end();
    const std::string afterwards =
        shell(db.file(), "PRAGMA quick_check; SELECT COUNT(*) FROM notas WHERE texto = 'fila'");
    EXPECT_TRUE(afterwards.starts_with("ok|")) << afterwards;
    if (afterwards != "ok|40") {
        EXPECT_FALSE(cn.leftLogs().empty()) << "rows lost untold: " << afterwards;
    }
}

// The same after a move: the file moved away and a copy put at the path,
// which another program opens (joining the log, as the shell looks at
// nothing), where it commits 400 rows and stays. The workstation meets the
// move at its next statement: its log is not written into its own file
// (the other program's pages are in it), and both the statement and the
// close say so.
TEST(LogHolders, AMovedFilesSettleLeavesALogAnotherFilesProgramIsOn)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    TestDatabase db(SalesSchema, "DEMO");
    const std::string aside = db.folder() + "/aparte.db";
    Connection cn;
    cn.open(db.sqliteText());
    cn.setCommandTimeout(1);
    for (long id = 1; id <= 40; ++id)
        insertRow(cn, id);
    const std::unique_ptr<Reader> other =
        anotherProgramOnACopy(db.file(), aside, FourHundredOtherRows + "COMMIT; BEGIN; SELECT COUNT(*) FROM notas;");
    ASSERT_TRUE(other->reading());
    try {
        insertRow(cn, 41);
        ADD_FAILURE() << "the workstation did not meet the move";
    } catch (const rt::Error &) {
        ASSERT_GT(cn.errors().count(), 0);
        EXPECT_NE(cn.errors()[0].description().find("was left as it was"), std::string::npos)
            << cn.errors()[0].description();
    }
    EXPECT_EQ(shell(aside, "PRAGMA quick_check; SELECT COUNT(*) FROM notas WHERE texto = 'otro programa'"), "ok|0");
    EXPECT_THROW(cn.close(), rt::Error);
    EXPECT_EQ(cn.leftLogs(), std::vector<std::string>{db.file()});
    EXPECT_EQ(shell(aside, "PRAGMA quick_check; SELECT COUNT(*) FROM notas WHERE texto = 'otro programa'"), "ok|0");
    other->end();
}

// The database of the program's folder is a symbolic link to the real
// file, or the folder is reached through a linked folder: the library keeps
// the log and its index beside the real file. A backup renamed over the
// real file while another program (the shell) still has the old file and
// its log: the workstation opening through the link is refused as through
// the real folder, and nothing is written anywhere.
TEST(LogHolders, ThroughALinkToTheFileOrALinkedFolderTheReplacedFileIsRefused)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    struct Case
    {
        const char *name;
        bool linkToTheFile; // otherwise a linked folder
    };
    for (const Case &c : {Case{"a link to the file", true}, Case{"a linked folder", false}}) {
        SCOPED_TRACE(c.name);
        TestDatabase db(SalesSchema, "DEMO");
        const std::string backup = db.folder() + "/respaldo.db";
        fs::copy_file(db.file(), backup);
        const std::string backupKept = db.folder() + "/respaldo-vinculo.db";
        fs::create_hard_link(backup, backupKept);
        const std::string kept = db.folder() + "/abierto.db";
        fs::create_hard_link(db.file(), kept);
        std::string folder = db.folder() + "/programa";
        if (c.linkToTheFile) {
            fs::create_directory(folder);
            fs::create_symlink("../DEMO.db", folder + "/DEMO.db");
        } else {
            fs::create_directory_symlink(".", folder);
        }
        Reader other(db.file(), "INSERT INTO notas (texto, orden) VALUES ('otro programa', 5); COMMIT; BEGIN; "
                                "SELECT COUNT(*) FROM notas;");
        ASSERT_TRUE(other.reading());
        fs::rename(backup, db.file());
        const std::string told =
            openAndWrite("Provider=SQLOLEDB;Server=sqlite:" + folder + ";Database=DEMO;Connect Timeout=5;", 1);
        EXPECT_NE(told.find("another database open with it"), std::string::npos) << told;
        EXPECT_NE(told.find(db.file() + "-shm"), std::string::npos) << "the real file's index is not named: " << told;
        other.end();
        if (c.linkToTheFile) {
            EXPECT_FALSE(fs::exists(folder + "/DEMO.db-wal")) << "a log was made beside the link";
        }
        EXPECT_TRUE(rowsIn(backupKept).empty());
        EXPECT_TRUE(rowsIn(kept).empty());
        for (const std::string &file : {kept, backupKept})
            EXPECT_EQ(shell(file, "PRAGMA quick_check"), "ok") << file;
    }
}

// The work table's fill reads another database of the folder through a
// four-part name, which the connection attaches. That database replaced by
// a backup while another program still has the old file and its log, before
// the statement or right after the look let it in (the look's own pause for
// tests, before the library opens the file): the statement is refused with
// a clear error, nothing is written into either file or the connection's
// own, and the connection goes on.
std::string renamedOver;
std::string renamedFrom;

TEST(LogHolders, AnAttachedDatabaseReplacedBesideAHolderIsRefusedAndNothingIsWritten)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    for (const bool afterTheLook : {false, true}) {
        SCOPED_TRACE(afterTheLook ? "replaced right after the look" : "replaced before the statement");
        TestDatabase db(SalesSchema, "DEMO");
        const std::string further = db.folder() + "/OTRA.db";
        sqlite::createDatabase(further,
                               std::string(SalesSchema) + "; INSERT INTO notas (texto, orden) VALUES ('de otra', 1);");
        const std::string backup = db.folder() + "/respaldo.db";
        fs::copy_file(further, backup);
        EXPECT_EQ(shell(backup, "UPDATE notas SET texto = 'respaldo', orden = 2"), "");
        const std::string backupKept = db.folder() + "/respaldo-vinculo.db";
        fs::create_hard_link(backup, backupKept);
        const std::string kept = db.folder() + "/otra-abierta.db";
        fs::create_hard_link(further, kept);
        const std::string fill = "INSERT INTO notas (texto, orden) SELECT texto, orden FROM [SR].OTRA.dbo.notas";
        Connection cn;
        cn.open(db.sqliteText());
        {
            Reader other(further, "INSERT INTO notas (texto, orden) VALUES ('en su registro', 3); COMMIT; BEGIN; "
                                  "SELECT COUNT(*) FROM notas;");
            ASSERT_TRUE(other.reading());
            renamedFrom = backup;
            renamedOver = further;
            if (afterTheLook)
                sqlite::setLookPause([](sqlite::LookMoment moment) {
                    if (moment == sqlite::LookMoment::BeforeOpen && fs::exists(renamedFrom))
                        fs::rename(renamedFrom, renamedOver);
                });
            else
                fs::rename(backup, further);
            try {
                cn.execute(fill);
                ADD_FAILURE() << "the replaced database was attached";
            } catch (const rt::Error &) {
                ASSERT_GT(cn.errors().count(), 0);
                const std::string why = cn.errors()[0].description();
                EXPECT_EQ(cn.errors()[0].nativeError(), native::CannotOpenDatabase) << why;
                EXPECT_NE(why.find("Cannot open database \"OTRA\""), std::string::npos) << why;
                EXPECT_NE(why.find("another database open with it"), std::string::npos) << why;
            }
            sqlite::setLookPause(nullptr);
            EXPECT_FALSE(fs::exists(backup)) << "the backup was never renamed over the database";
            EXPECT_EQ(cn.execute("SELECT COUNT(*) AS n FROM notas")["n"].value().toLong(), 0);
            other.end();
        }
        EXPECT_EQ(rowsIn(backupKept), std::set<long>{2});
        EXPECT_EQ(rowsIn(kept), std::set<long>{1});
        cn.close();
        EXPECT_EQ(rowsIn(db.file()), std::set<long>{});
    }
}

// An attached database's close decides from the same facts as the
// connection's own: the further database moved away and back while another
// program opened a copy at its path, committed into its log and stays. The
// close leaves that log (the other program's pages would otherwise be
// written into the further database) and says so, naming that database.
TEST(LogHolders, AnAttachedDatabasesCloseLeavesALogAnotherFilesProgramIsOn)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    TestDatabase db(SalesSchema, "DEMO");
    const std::string further = db.folder() + "/OTRA.db";
    sqlite::createDatabase(further,
                           std::string(SalesSchema) + "; INSERT INTO notas (texto, orden) VALUES ('de otra', 1);");
    const std::string kept = db.folder() + "/otra-abierta.db";
    fs::create_hard_link(further, kept);
    Connection cn;
    cn.open(db.sqliteText());
    cn.execute("INSERT INTO notas (texto, orden) SELECT texto, orden FROM [SR].OTRA.dbo.notas");
    const std::string aside = db.folder() + "/otra-aparte.db";
    const std::unique_ptr<Reader> other = anotherProgramOnACopy(
        further, aside, "UPDATE notas SET texto = 'otro programa'; COMMIT; BEGIN; SELECT COUNT(*) FROM notas;");
    ASSERT_TRUE(other->reading());
    fs::rename(further, db.folder() + "/otra-copia.db");
    fs::rename(aside, further);
    EXPECT_THROW(cn.close(), rt::Error);
    EXPECT_EQ(cn.leftLogs(), std::vector<std::string>{further});
    EXPECT_EQ(shell(kept, "PRAGMA quick_check; SELECT COUNT(*) FROM notas WHERE texto = 'otro programa'"), "ok|0");
    EXPECT_EQ(rowsIn(db.file()), std::set<long>{1});
    other->end();
}

// An attached database moved under the connection decides its close as the
// connection's own after a move: the rows written into it through the
// connection go into the file attached, and nothing is left at its path for
// the backup renamed there. Met at the close, or at the next statement that
// names it (which then attaches the file at the path anew, through the look).
TEST(LogHolders, AnAttachedDatabaseMovedUnderTheConnectionKeepsItsRowsInItsOwnFile)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    for (const bool atAStatement : {false, true}) {
        SCOPED_TRACE(atAStatement ? "met at a statement" : "met at the close");
        TestDatabase db(SalesSchema, "DEMO");
        const std::string further = db.folder() + "/OTRA.db";
        sqlite::createDatabase(further, SalesSchema);
        const std::string backup = db.folder() + "/respaldo.db";
        fs::copy_file(further, backup);
        const std::string kept = db.folder() + "/otra-abierta.db";
        fs::create_hard_link(further, kept);
        Connection cn;
        cn.open(db.sqliteText());
        for (long id = 1; id <= 20; ++id)
            cn.execute("INSERT INTO [SR].OTRA.dbo.notas (texto, orden) VALUES ('fila', " + std::to_string(id) + ")");
        fs::rename(backup, further);
        if (atAStatement) {
            cn.execute("INSERT INTO notas (texto, orden) SELECT texto, orden FROM [SR].OTRA.dbo.notas");
            EXPECT_EQ(cn.execute("SELECT COUNT(*) AS n FROM notas")["n"].value().toLong(), 0)
                << "the moved file was read after the move";
        }
        EXPECT_NO_THROW(cn.close());
        std::set<long> expected;
        for (long id = 1; id <= 20; ++id)
            expected.insert(id);
        EXPECT_EQ(rowsIn(kept), expected);
        EXPECT_EQ(rowsIn(further), std::set<long>{});
        for (const std::string &file : {kept, further})
            EXPECT_EQ(shell(file, "PRAGMA quick_check"), "ok") << file;
    }
}

// The log's indexes this process maps now, by the names the kernel gives.
std::set<std::string> mappedIndexes()
{
    std::set<std::string> found;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.ends_with("-shm"))
            found.insert(line.substr(line.find('/')));
    return found;
}

// The index the look asks about is the one the library maps, whatever way
// the folder text takes to the file: folders and files reached through
// links (relative, absolute, chained), ".." after a link, "." segments.
// Paths drawn at random (seed 153); the oracle is the kernel's own account
// of what the process maps.
TEST(LogHolders, TheLookAsksAboutTheIndexTheLibraryMapsWhateverThePath)
{
    constexpr unsigned Seed = 153;
    std::mt19937 rng(Seed);
    TestDatabase db(SalesSchema, "DEMO");
    const std::string f = db.folder();
    fs::create_directories(f + "/real/sub");
    fs::create_directories(f + "/x");
    fs::rename(db.file(), f + "/real/sub/DEMO.db");
    fs::create_symlink("DEMO.db", f + "/real/sub/ENLACE.db");
    fs::create_symlink("ENLACE.db", f + "/real/sub/CADENA.db");
    fs::create_directory_symlink("real", f + "/l1");
    fs::create_directory_symlink(f + "/real/sub", f + "/l2");
    fs::create_directory_symlink("l1/sub", f + "/l3");
    fs::create_directory_symlink("../l1", f + "/x/l4");
    const std::vector<std::string> folders = {"real/sub",      "l1/sub",   "l2",         "l3",       "x/../l2",
                                              "l1/sub/../sub", "x/l4/sub", "x/l4/../l3", "l3/../sub"};
    const std::vector<std::string> names = {"DEMO", "ENLACE", "CADENA"};
    const std::string real = fs::canonical(f + "/real/sub/DEMO.db").string();
    std::size_t opened = 0;
    for (int round = 0; round < 40; ++round) {
        std::string folder = f;
        for (std::string part = folders[rng() % folders.size()]; !part.empty();) {
            const std::size_t slash = part.find('/');
            folder += "/" + part.substr(0, slash);
            part = slash == std::string::npos ? "" : part.substr(slash + 1);
            if (rng() % 4 == 0)
                folder += "/.";
        }
        const std::string name = names[rng() % names.size()];
        SCOPED_TRACE("seed " + std::to_string(Seed) + ", round " + std::to_string(round) + ": " + folder + "/" + name +
                     ".db");
        std::error_code missing;
        if (!fs::exists(folder + "/" + name + ".db", missing))
            continue; // a ".." the kernel takes after the link names no such file
        std::optional<sqlite::LogHolder> refusedBy;
        const auto look =
            sqlite::ConnectionFiles::claim(folder + "/" + name + ".db", std::chrono::seconds(5), refusedBy);
        ASSERT_TRUE(look);
        EXPECT_EQ(look->name(), real);
        Connection cn;
        cn.open("Provider=SQLOLEDB;Server=sqlite:" + folder + ";Database=" + name + ";");
        insertRow(cn, round);
        ++opened;
        EXPECT_EQ(mappedIndexes(), std::set<std::string>{real + "-shm"});
        cn.close();
    }
    EXPECT_GT(opened, 20U);
    EXPECT_EQ(rowsIn(real).size(), opened) << "rows written through every path";
}

// One round: workstation 1 (a process of its own) has written `rows` rows
// when a backup is renamed over the file; workstation 2 tries to open the
// path again and again without a pause, its first try made while
// workstation 1 still holds the old file's log; then workstation 1 meets
// the move after `pause` microseconds, at a statement or at its close
// (`meetAtClose`), and closes. "" when workstation 2 was refused as beside
// another database's log (at least its first try), every row workstation 1
// was told written is in its own file and not in the backup, workstation
// 2's row in the backup only, and both files whole.
std::string refusedOpenerBesideAClose(int rows, int pause, bool meetAtClose)
{
    TestDatabase db(SalesSchema, "DEMO");
    const std::string backup = db.folder() + "/respaldo.db";
    fs::copy_file(db.file(), backup);
    const std::string kept = db.folder() + "/abierto.db";
    fs::create_hard_link(db.file(), kept);
    const std::string ready = db.folder() + "/listo";
    const std::string go = db.folder() + "/ya";
    const std::string report1 = db.folder() + "/puesto1.txt";
    const std::string report2 = db.folder() + "/puesto2.txt";
    const auto waitFor = [](const std::string &marker) {
        for (int turn = 0; turn < 60000 && !fs::exists(marker); ++turn)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    const pid_t first = ::fork();
    if (first == 0) {
        std::ofstream out(report1);
        try {
            Connection cn;
            cn.open(db.sqliteText());
            for (long id = 1; id <= rows; ++id) {
                insertRow(cn, id);
                out << "W " << id << '\n' << std::flush;
            }
            std::ofstream{ready};
            waitFor(go);
            std::this_thread::sleep_for(std::chrono::microseconds(pause));
            if (!meetAtClose)
                try {
                    insertRow(cn, rows + 1);
                    out << "W " << rows + 1 << '\n' << std::flush;
                } catch (const rt::Error &) {
                }
            cn.close();
        } catch (const std::exception &e) {
            out << "E " << e.what() << '\n';
        }
        out.flush();
        ::_exit(0);
    }
    waitFor(ready);
    fs::rename(backup, db.file());
    const std::string firstTried = db.folder() + "/probado";
    const pid_t second = ::fork();
    if (second == 0) {
        std::ofstream out(report2);
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        int refused = 0;
        while (std::chrono::steady_clock::now() < until) {
            Connection cn;
            try {
                cn.open(db.sqliteText());
            } catch (const rt::Error &e) {
                // Each refusal counted; the first, met while workstation 1
                // still holds the old file's log, told with its words.
                if (++refused == 1) {
                    out << "T " << (cn.errors().count() > 0 ? cn.errors()[0].description() : e.what()) << '\n';
                    std::ofstream{firstTried};
                }
                continue;
            }
            out << "N " << refused << '\n';
            if (refused == 0)
                std::ofstream{firstTried};
            try {
                insertRow(cn, 777777);
                out << "W 777777\n";
                cn.close();
            } catch (const std::exception &e) {
                out << "E " << e.what() << '\n';
            }
            break;
        }
        out.flush();
        ::_exit(0);
    }
    // Workstation 1 meets the move only after workstation 2 tried once.
    waitFor(firstTried);
    std::ofstream{go};
    for (const pid_t child : {first, second}) {
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    std::string failures;
    std::set<long> told1;
    bool told2 = false;
    int refusals = -1;
    std::string refusal;
    for (const auto &[report, told] : {std::pair{report1, 1}, std::pair{report2, 2}}) {
        std::ifstream in(report);
        std::string kind;
        while (in >> kind) {
            if (kind == "N") {
                in >> refusals;
            } else if (kind == "T") {
                std::getline(in, refusal);
            } else if (kind == "W") {
                long id = 0;
                in >> id;
                if (told == 1)
                    told1.insert(id);
                else
                    told2 = true;
            } else {
                std::string rest;
                std::getline(in, rest);
                failures += "workstation " + std::to_string(told) + ": " + kind + rest + "; ";
            }
        }
    }
    if (!told2)
        failures += "workstation 2 never wrote its row; ";
    // Its first open came while workstation 1 held the old file's log.
    if (refusals < 1)
        failures += "workstation 2 was refused " + std::to_string(refusals) + " times; ";
    else if (refusal.find("another database open with it") == std::string::npos)
        failures += "workstation 2's refusal: " + refusal + "; ";
    const std::set<long> inKept = rowsIn(kept);
    const std::set<long> atPath = rowsIn(db.file());
    for (const long id : told1)
        if (!inKept.contains(id) || atPath.contains(id))
            failures += "row " + std::to_string(id) + " of workstation 1 is not in its own file only; ";
    if (inKept.contains(777777) || (told2 && !atPath.contains(777777)))
        failures += "workstation 2's row is not in the backup only; ";
    for (const std::string &file : {kept, db.file()})
        if (const std::string check = shell(file, "PRAGMA quick_check"); check != "ok")
            failures += file + ": " + check + "; ";
    return failures;
}

TEST(LogHolders, ARefusedOpenerTryingAgainNeverMakesAClosingWorkstationLeaveItsLog)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    constexpr unsigned Seed = 145;
    std::mt19937 rng(Seed);
    for (int round = 0; round < 30; ++round) {
        const int rows = std::uniform_int_distribution<int>(1, 60)(rng);
        const int pause = std::uniform_int_distribution<int>(0, 3000)(rng);
        const bool meetAtClose = std::bernoulli_distribution(0.5)(rng);
        SCOPED_TRACE("seed " + std::to_string(Seed) + ", round " + std::to_string(round) + ": " + std::to_string(rows) +
                     " rows, the move met after " + std::to_string(pause) + " us " +
                     (meetAtClose ? "at the close" : "at a statement"));
        EXPECT_EQ(refusedOpenerBesideAClose(rows, pause, meetAtClose), "");
    }
}

// Files opened until `count` are open or the limit of open files (raised up
// to the hard one) leaves a hundred, as a long-running program has.
void openFiles(int count)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < static_cast<rlim_t>(count) + 100) {
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, static_cast<rlim_t>(count) + 100);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    for (int i = 0; i < count; ++i) {
        const int fd = ::open("/dev/null", O_RDONLY);
        if (fd < 0 || fd + 100 >= static_cast<int>(limit.rlim_cur))
            break;
    }
}

// A program of the library's own kind opening the file, reading it and
// closing, again and again until `stop` exists, keeping the log and its
// index at the path as it closes (the library's persistent log), as a
// program killed or one that keeps them would: the look then always finds
// an index to ask about. Its failed opens and reads, counted.
int openAndCloseKeepingTheIndex(const std::string &file, const std::string &stop)
{
    int failed = 0;
    while (!fs::exists(stop)) {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            ++failed;
            sqlite3_close_v2(db);
            continue;
        }
        sqlite3_busy_timeout(db, 5000);
        int keep = 1;
        sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
        if (sqlite3_exec(db, "SELECT COUNT(*) FROM notas", nullptr, nullptr, nullptr) != SQLITE_OK)
            ++failed;
        sqlite3_close_v2(db);
    }
    return failed;
}

// No open of the file is refused beside another program opening and closing
// the same file all the time (800 files open), its log's index kept at the
// path between its opens: its lock on the file comes before its lock on the
// index, and goes after, and a look that finds the index held without the
// file asks again with new holders kept off.
TEST(LogHolders, OpensBesideAProgramOpeningAndClosingTheSameFileAreNeverRefused)
{
    constexpr int Opens = 5000;
    TestDatabase db(SalesSchema, "DEMO");
    const std::string stop = db.folder() + "/basta";
    const pid_t other = ::fork();
    if (other == 0) {
        openFiles(800);
        ::_exit(std::min(openAndCloseKeepingTheIndex(db.file(), stop), 100));
    }
    int refused = 0;
    std::string first;
    for (int i = 0; i < Opens; ++i) {
        Connection cn;
        try {
            cn.open(db.sqliteText());
            cn.close();
        } catch (const rt::Error &e) {
            if (++refused == 1)
                first = cn.errors().count() > 0 ? cn.errors()[0].description() : e.what();
        }
    }
    std::ofstream{stop};
    int status = 0;
    ::waitpid(other, &status, 0);
    EXPECT_EQ(refused, 0) << first;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other program's opens or reads that failed";
}

// The race of a look made visible: each look waits 20 ms between its
// question about the file and the one about the index (the look's own
// pause for tests), a moment in which another workstation opening the
// file takes both. A workstation killed left the log's index at the path;
// workstations then open the file at once, a few milliseconds apart: none
// is refused (each is on the same file as the others).
TEST(LogHolders, FirstOpensAfterAWorkstationWasKilledAreNeverRefused)
{
    constexpr int Rounds = 4;
    constexpr int Openers = 6;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TestDatabase db(SalesSchema, "DEMO");
        const pid_t killed = ::fork();
        if (killed == 0) {
            Connection cn;
            cn.open(db.sqliteText());
            insertRow(cn, 1);
            ::kill(::getpid(), SIGKILL);
        }
        int status = 0;
        ::waitpid(killed, &status, 0);
        ASSERT_TRUE(fs::exists(db.file() + "-shm")) << "the killed workstation left no index";
        const std::string go = db.folder() + "/ya";
        std::vector<pid_t> openers;
        for (int n = 0; n < Openers; ++n) {
            const pid_t opener = ::fork();
            if (opener == 0) {
                sqlite::setLookPause([](sqlite::LookMoment moment) {
                    if (moment == sqlite::LookMoment::BetweenFileAndIndex)
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                });
                while (!fs::exists(go))
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                std::this_thread::sleep_for(std::chrono::milliseconds(4 * n));
                Connection cn;
                try {
                    cn.open(db.sqliteText());
                    insertRow(cn, 100 + n);
                    cn.close();
                } catch (const rt::Error &) {
                    ::_exit(1);
                }
                ::_exit(0);
            }
            openers.push_back(opener);
        }
        std::ofstream{go};
        int refused = 0;
        for (const pid_t opener : openers) {
            ::waitpid(opener, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                ++refused;
        }
        EXPECT_EQ(refused, 0);
        EXPECT_EQ(rowsIn(db.file()).size(), static_cast<std::size_t>(Openers) + 1);
    }
}

// A backup renamed over the path right after the look let the workstation
// in (the look's own pause for tests, before the library opens the file),
// while another workstation of this program holds the old file and its
// log: the file the library opened is not the one looked at, so it is
// looked at again and refused; nothing of the newcomer is written, and the
// other workstation's rows stay in its own file.
TEST(LogHolders, ABackupRenamedOverThePathRightAfterTheLookIsNeverJoinedToTheOldLog)
{
    if (!haveShell())
        GTEST_SKIP() << "the sqlite3 shell is not installed (scripts/setup installs it)";
    const std::string failures = inChildProcess([] {
        TestDatabase db(SalesSchema, "DEMO");
        static std::string backup;
        static std::string path;
        backup = db.folder() + "/respaldo.db";
        path = db.file();
        fs::copy_file(db.file(), backup);
        const std::string kept = db.folder() + "/abierto.db";
        fs::create_hard_link(db.file(), kept);
        std::string failures;
        Connection first;
        first.open(db.sqliteText());
        for (long id = 1; id <= 30; ++id)
            insertRow(first, id);
        sqlite::setLookPause([](sqlite::LookMoment moment) {
            if (moment == sqlite::LookMoment::BeforeOpen && fs::exists(backup))
                fs::rename(backup, path);
        });
        Connection second;
        try {
            second.open(db.sqliteText());
            insertRow(second, 1000);
            second.close();
            failures += "the workstation was let into the backup beside the old file's log; ";
        } catch (const rt::Error &e) {
            const std::string why = second.errors().count() > 0 ? second.errors()[0].description() : e.what();
            if (why.find("another database open with it") == std::string::npos)
                failures += "the refusal: " + why + "; ";
        }
        sqlite::setLookPause(nullptr);
        try {
            insertRow(first, 31);
            failures += "the first workstation did not meet the move; ";
        } catch (const rt::Error &) {
        }
        try {
            first.close();
        } catch (const rt::Error &e) {
            failures += std::string("the first workstation's close: ") + e.what() + "; ";
        }
        std::set<long> expected;
        for (long id = 1; id <= 30; ++id)
            expected.insert(id);
        if (rowsIn(kept) != expected)
            failures += "the first workstation's file holds " + std::to_string(rowsIn(kept).size()) + " rows; ";
        if (!rowsIn(db.file()).empty())
            failures += "rows went into the backup; ";
        for (const std::string &file : {kept, db.file()})
            if (const std::string check = shell(file, "PRAGMA quick_check"); check != "ok")
                failures += file + ": " + check + "; ";
        return failures;
    });
    EXPECT_EQ(failures, "");
}

} // namespace
} // namespace adodb::test
