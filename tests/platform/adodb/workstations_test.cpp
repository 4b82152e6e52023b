// Several workstations opening one database at the same moment: a database
// still in rollback-journal mode is switched to WAL by whichever program opens
// it first, and every other one must wait for that lock, not fail.
#include "test_database.h"

#include "platform/adodb/connection.h"
#include "platform/adodb/recordset.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace adodb::test {
namespace {

constexpr int Workstations = 4;
constexpr int RowsEach = 25;
constexpr int PaddingFiles = 800;

std::string journalMode(const std::string &file)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr);
    std::string mode;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        mode = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return mode;
}

// Forks the workstations (numbered from 1), lets them all go at one moment,
// once `beforeStart` ran in the test's own process, and waits for them:
// how many ended with another status than 0. A workstation runs
// `work(id)`, which ends its process.
int runWorkstations(const std::function<void(int)> &work, const std::function<void()> &beforeStart = {})
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        ADD_FAILURE() << "no pipe for the start signal";
        return Workstations;
    }
    std::vector<pid_t> children;
    for (int id = 1; id <= Workstations; ++id) {
        const pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[1]);
            char go = 0;
            if (read(pipeEnds[0], &go, 1) != 1)
                _exit(10);
            work(id);
            _exit(0);
        }
        if (child > 0)
            children.push_back(child);
    }
    close(pipeEnds[0]);
    // Closing the pipe without a signal ends the workstations forked when one
    // could not be, or when the test's own preparation failed.
    bool prepared = true;
    if (beforeStart) {
        try {
            beforeStart();
        } catch (const std::exception &e) {
            ADD_FAILURE() << "before the start: " << e.what();
            prepared = false;
        }
    }
    if (prepared && children.size() == static_cast<std::size_t>(Workstations)) {
        const std::string go(Workstations, 'g');
        EXPECT_EQ(write(pipeEnds[1], go.data(), go.size()), static_cast<ssize_t>(go.size()));
    }
    close(pipeEnds[1]);
    int failed = Workstations - static_cast<int>(children.size());
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            ++failed;
    }
    return failed;
}

// One workstation: opens the database as the program does and writes its
// rows. Its exit status is what went wrong.
[[noreturn]] void workstation(const std::string &text, int id)
{
    try {
        Connection cn;
        cn.open(text);
        for (int i = 0; i < RowsEach; ++i)
            cn.execute("INSERT INTO movimientos (puesto, orden) VALUES (" + std::to_string(id) + ", " +
                       std::to_string(i) + ")");
        cn.close();
    } catch (const std::exception &e) {
        // The parent sees only the status: the reason goes to the test's output.
        std::fprintf(stderr, "workstation %d: %s\n", id, e.what());
        _exit(1);
    } catch (...) {
        _exit(1);
    }
    _exit(0);
}

// Rounds in one run: the race is won or lost in microseconds, and was lost in
// one round of ten on a loaded machine. TRELVOX_WORKSTATION_ROUNDS sets
// another number (bench/workstations_stress.sh runs one round per process).
int rounds()
{
    const char *text = std::getenv("TRELVOX_WORKSTATION_ROUNDS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 50;
}

TEST(Workstations, FourProgramsOpenAndWriteANewDatabaseAtOnceWithoutALockError)
{
    const int total = rounds();
    for (int round = 0; round < total; ++round) {
        TestDatabase db("PRAGMA journal_mode=DELETE;"
                        "CREATE TABLE movimientos (puesto INTEGER, orden INTEGER);");
        ASSERT_EQ(journalMode(db.file()), "delete");

        const int failed = runWorkstations([&](int id) { workstation(db.sqliteText(), id); });
        EXPECT_EQ(failed, 0) << "round " << round;

        Connection cn;
        cn.open(db.sqliteText());
        Recordset rs;
        rs.open("SELECT count(*) AS filas, count(DISTINCT puesto) AS puestos FROM movimientos", cn);
        EXPECT_EQ(rs["filas"].value().toLong(), Workstations * RowsEach);
        EXPECT_EQ(rs["puestos"].value().toLong(), Workstations);
        rs.close();
        cn.close();
        EXPECT_EQ(journalMode(db.file()), "wal");
    }
}

// One workstation opening the database, writing a row and closing it again
// and again, with short random pauses (its own seed): beside others doing the
// same, each open looks for a program holding the log with another file and
// meets the others mid-close. Its exit status is what went wrong.
[[noreturn]] void comingAndGoing(const std::string &text, int id, unsigned seed, int cycles)
{
    // Many files open before the database's, as a long-running program has:
    // another program's look through them takes long enough for this one to
    // close its connection while it looks. As many as the limit of open
    // files leaves room for (raised up to the hard one), a hundred kept for
    // the database's and the program's own.
    rlimit limite{};
    int relleno = PaddingFiles;
    if (::getrlimit(RLIMIT_NOFILE, &limite) == 0) {
        if (limite.rlim_cur < PaddingFiles + 100U) {
            limite.rlim_cur = std::min<rlim_t>(limite.rlim_max, PaddingFiles + 100U);
            ::setrlimit(RLIMIT_NOFILE, &limite);
        }
        relleno = static_cast<int>(std::min<rlim_t>(PaddingFiles, limite.rlim_cur > 100 ? limite.rlim_cur - 100 : 0));
    }
    for (int i = 0; i < relleno; ++i)
        if (::open("/dev/null", O_RDONLY) < 0)
            _exit(11);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pause(0, 2000); // microseconds
    for (int cycle = 0; cycle < cycles; ++cycle) {
        try {
            Connection cn;
            cn.open(text);
            cn.execute("INSERT INTO movimientos (puesto, orden) VALUES (" + std::to_string(id) + ", " +
                       std::to_string(cycle) + ")");
            std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
            cn.close();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "workstation %d (seed %u), cycle %d: %s\n", id, seed, cycle, e.what());
            _exit(1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
    }
    _exit(0);
}

// Workstations that open and close the database all the time are never
// taken for a program that holds its log with another file: each open reads
// who holds the log while the others close and open again, and one that
// closed between two readings of its open files looked, for a moment, like
// one holding the log without the database. Every row told written is there.
TEST(Workstations, OnesClosingAndOpeningAgainAreNeverTakenForAnotherFilesHolder)
{
    constexpr int Cycles = 40;
    TestDatabase db("PRAGMA journal_mode=WAL; CREATE TABLE movimientos (puesto INTEGER, orden INTEGER);");
    // One more keeps the database open throughout, so the log and its index
    // stay at the path and every open meets the others' locks on them. Opened
    // after the forks: a workstation would otherwise have its files too.
    Connection keeper;
    const int failed = runWorkstations(
        [&](int id) { comingAndGoing(db.sqliteText(), id, 139000U + static_cast<unsigned>(id), Cycles); },
        [&] { keeper.open(db.sqliteText()); });
    EXPECT_EQ(failed, 0) << "the workstations' messages are above";

    Recordset rs;
    rs.open("SELECT count(*) AS filas FROM movimientos", keeper);
    EXPECT_EQ(rs["filas"].value().toLong(), Workstations * Cycles);
    rs.close();
    keeper.close();
}

} // namespace
} // namespace adodb::test
