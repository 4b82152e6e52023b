// The check before each statement that the database file is still the one
// opened, met as a workstation meets it: another process renames the file
// while the program's connection runs INSERTs from a second thread, in each
// state the rest of the process may have left its signals in. Every INSERT
// begun before the rename was ordered succeeds; every one begun after the
// other process answered that its rename returned fails as a lost
// connection; every one that reported success is in the database once the
// file is back at its path, and no failed one is. The same once more where the system gives no io_uring
// (a sandbox that refuses it), so that the check reads the kernel's queue.
#include "test_database.h"

#include "platform/adodb/connection.h"
#include "platform/adodb/errors.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace adodb::test {
namespace {

// What the rest of the process did with its signals. The numbers are those a
// check driven by signals would take: SIGRTMIN+5, and SIGIO, which the kernel
// raises instead of a real-time signal when their queue is full.
enum class Host { LeftAlone, SignalBlocked, HandlerBeforeOpen, HandlerAfterOpen, SigioTakenQueueFull };

struct HostCase
{
    const char *what;
    Host host;
};

const HostCase Hosts[] = {
    {"signals left alone", Host::LeftAlone},
    {"SIGRTMIN+5 blocked in every thread", Host::SignalBlocked},
    {"a handler of the host on SIGRTMIN+5 installed before the open", Host::HandlerBeforeOpen},
    {"a handler of the host on SIGRTMIN+5 installed after the open", Host::HandlerAfterOpen},
    {"SIGIO taken by the host and the real-time queue full", Host::SigioTakenQueueFull},
};

// The host's own handler: it takes the signal for itself and counts nothing
// of the provider's.
void hostHandler(int) {}

void install(int number, void (*handler)(int))
{
    struct sigaction action
    {
    };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, nullptr);
}

// The host's state for one case, taken back at its end. The mask is the
// calling thread's, so it is set before the statements' thread starts and
// that thread inherits it.
class HostState
{
public:
    explicit HostState(Host host, std::vector<std::string> &failures) : host_(host)
    {
        pthread_sigmask(SIG_SETMASK, nullptr, &mask_);
        sigaction(SIGRTMIN + 5, nullptr, &rt_);
        sigaction(SIGIO, nullptr, &io_);
        getrlimit(RLIMIT_SIGPENDING, &limit_);
        if (host == Host::SignalBlocked)
            block(SIGRTMIN + 5);
        if (host == Host::HandlerBeforeOpen)
            install(SIGRTMIN + 5, hostHandler);
        if (host == Host::SigioTakenQueueFull) {
            install(SIGIO, hostHandler);
            // Filled by signals of the host's own, kept blocked; the limit is
            // lowered first so that filling takes a moment.
            block(SIGRTMIN + 6);
            rlimit lower = limit_;
            lower.rlim_cur = 64;
            setrlimit(RLIMIT_SIGPENDING, &lower);
            const sigval value{};
            while (sigqueue(::getpid(), SIGRTMIN + 6, value) == 0)
                ;
            if (errno != EAGAIN)
                failures.push_back("the real-time queue could not be filled");
        }
    }
    // Before the statements run.
    void afterOpen()
    {
        if (host_ == Host::HandlerAfterOpen)
            install(SIGRTMIN + 5, hostHandler);
    }
    ~HostState()
    {
        if (host_ == Host::SigioTakenQueueFull) {
            sigset_t queued;
            sigemptyset(&queued);
            sigaddset(&queued, SIGRTMIN + 6);
            const timespec now{};
            while (sigtimedwait(&queued, nullptr, &now) > 0)
                ;
            setrlimit(RLIMIT_SIGPENDING, &limit_);
        }
        // Only what the case installed is taken back: whatever the provider
        // itself may have installed stays.
        if (host_ == Host::HandlerBeforeOpen || host_ == Host::HandlerAfterOpen)
            sigaction(SIGRTMIN + 5, &rt_, nullptr);
        if (host_ == Host::SigioTakenQueueFull)
            sigaction(SIGIO, &io_, nullptr);
        pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    }
    HostState(const HostState &) = delete;
    HostState &operator=(const HostState &) = delete;

private:
    static void block(int number)
    {
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, number);
        pthread_sigmask(SIG_BLOCK, &one, nullptr);
    }

    Host host_;
    sigset_t mask_{};
    struct sigaction rt_
    {
    };
    struct sigaction io_
    {
    };
    rlimit limit_{};
};

// Another process that renames the database away and back when told, and
// answers once the rename has returned.
class Renamer
{
public:
    explicit Renamer(const std::string &file)
    {
        if (::pipe(orders_) != 0 || ::pipe(answers_) != 0)
            throw std::runtime_error("no pipe");
        child_ = ::fork();
        if (child_ == 0) {
            ::close(orders_[1]);
            ::close(answers_[0]);
            const std::string aside = file + ".aparte";
            char order = 0;
            while (::read(orders_[0], &order, 1) == 1) {
                const bool done = order == 'a' ? std::rename(file.c_str(), aside.c_str()) == 0
                                               : std::rename(aside.c_str(), file.c_str()) == 0;
                const char answer = done ? '+' : '-';
                if (::write(answers_[1], &answer, 1) != 1)
                    break;
            }
            ::_exit(0);
        }
        ::close(orders_[0]);
        ::close(answers_[1]);
    }
    ~Renamer()
    {
        ::close(orders_[1]);
        ::close(answers_[0]);
        ::waitpid(child_, nullptr, 0);
    }
    Renamer(const Renamer &) = delete;
    Renamer &operator=(const Renamer &) = delete;

    // Hands an order over: 'a' renames the file away, 'b' back.
    bool order(char what)
    {
        ssize_t n;
        while ((n = ::write(orders_[1], &what, 1)) < 0 && errno == EINTR)
            ;
        return n == 1;
    }
    // Whether the other process answered the order (its rename returned),
    // waiting for the answer or not; `done` is whether the rename was made.
    bool answered(bool wait, bool &done)
    {
        pollfd answer{answers_[0], POLLIN, 0};
        int ready;
        while ((ready = ::poll(&answer, 1, wait ? -1 : 0)) < 0 && errno == EINTR)
            ;
        if (ready <= 0)
            return false;
        char sign = 0;
        ssize_t n;
        while ((n = ::read(answers_[0], &sign, 1)) < 0 && errno == EINTR)
            ;
        done = n == 1 && sign == '+';
        return true;
    }
    // An order waited for: true once the rename was made.
    bool rename(char what)
    {
        bool done = false;
        return order(what) && answered(true, done) && done;
    }

private:
    int orders_[2]{-1, -1};
    int answers_[2]{-1, -1};
    pid_t child_ = -1;
};

// The program's second thread: runs the jobs handed to it one at a time, for
// the whole case (started after the host state is set, so that it inherits
// the mask).
class SecondThread
{
public:
    SecondThread() : thread_([this] { serve(); }) {}
    ~SecondThread()
    {
        start({});
        thread_.join();
    }
    SecondThread(const SecondThread &) = delete;
    SecondThread &operator=(const SecondThread &) = delete;

    // Hands a job over and returns at once; an empty one ends the thread.
    void start(std::function<void()> job)
    {
        std::lock_guard lock(mutex_);
        job_ = std::move(job);
        pending_ = true;
        changed_.notify_all();
    }
    // Waits for the job handed over to end.
    void wait()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !pending_; });
    }
    void run(std::function<void()> job)
    {
        start(std::move(job));
        wait();
    }

private:
    void serve()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return pending_; });
                job = std::move(job_);
            }
            if (!job)
                return;
            job();
            std::lock_guard lock(mutex_);
            pending_ = false;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;
    bool pending_ = false;
    std::thread thread_;
};

// One INSERT of the statements' thread: its number, whether the other
// process's answer (its rename returned) had reached that thread before it
// began, whether it reported success, and the native error it failed with.
struct Insert
{
    int n;
    bool afterRename;
    bool ok;
    long native;
};

long nativeError(Connection &cn)
{
    return cn.errors().count() > 0 ? cn.errors()[0].nativeError() : 0;
}

// The rows a round left in the file at the database's path, read by SQLite
// alone; the file's log is then written into it, so that the next round's
// connection reads a short log at its start.
std::set<int> rowsOfRound(const std::string &file, int round)
{
    std::set<int> rows;
    sqlite3 *db = nullptr;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT orden FROM notas WHERE texto = ?1", -1, &st, nullptr) == SQLITE_OK) {
        const std::string tag = "r" + std::to_string(round);
        sqlite3_bind_text(st, 1, tag.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW)
            rows.insert(sqlite3_column_int(st, 0));
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rows;
}

// Runs the rounds of one host state; the failures found, each naming its
// round (empty when every round held).
std::vector<std::string> runHost(const HostCase &c, int rounds, unsigned seed)
{
    std::vector<std::string> failures;
    auto fail = [&](int round, const std::string &what) {
        failures.push_back(std::string(c.what) + ", round " + std::to_string(round) + ": " + what);
    };
    // In memory where the system has such a folder: a round's first commit
    // into a log begun again waits for the disk, and the renames are the
    // same there.
    TestDatabase db(SalesSchema, "prueba", std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "");
    Renamer renamer(db.file());
    HostState host(c.host, failures);
    SecondThread second;
    std::mt19937 rng(seed);
    for (int round = 0; round < rounds && failures.size() < 5; ++round) {
        Connection cn;
        cn.open(db.sqliteText());
        host.afterOpen();
        // Half the rounds the opening thread runs the first statement, so
        // that the statements' thread takes the check over from it.
        if (rng() % 2 && !answers(cn))
            fail(round, "the opening thread's statement failed");
        // The statements' thread orders the rename after a few INSERTs and
        // goes on with them, asking after the answer before each; half the
        // rounds it waits for the answer instead. The opening thread waits
        // meanwhile: the answer reaches only the statements' thread.
        const int orderAt = static_cast<int>(rng() % 6);
        const bool waitForAnswer = rng() % 2;
        const std::string tag = "r" + std::to_string(round);
        std::vector<Insert> inserts;
        bool away = false;
        second.run([&] {
            bool ordered = false, answered = false;
            for (int n = 0; n < 100000; ++n) {
                if (n == orderAt)
                    ordered = renamer.order('a');
                if (ordered && !answered)
                    answered = renamer.answered(waitForAnswer, away);
                bool ok = true;
                try {
                    cn.execute("INSERT INTO notas (texto, orden) VALUES ('" + tag + "', " + std::to_string(n) + ")");
                } catch (const rt::Error &) {
                    ok = false;
                }
                inserts.push_back({n, answered, ok, ok ? 0 : nativeError(cn)});
                if (answered || (ordered && !ok))
                    break;
            }
            if (ordered && !answered)
                answered = renamer.answered(true, away);
        });
        cn.close();
        if (!away || !renamer.rename('b')) {
            failures.push_back(std::string(c.what) + ": the other process could not rename the file");
            break;
        }
        std::set<int> succeeded;
        for (const Insert &i : inserts) {
            if (i.ok)
                succeeded.insert(i.n);
            if (i.n < orderAt && !i.ok)
                fail(round, "INSERT " + std::to_string(i.n) + ", begun before the rename was ordered, failed");
            if (i.afterRename && i.ok)
                fail(round, "INSERT " + std::to_string(i.n) + ", begun after the rename, reported success");
            if (!i.ok && i.native != 11)
                fail(round, "INSERT " + std::to_string(i.n) + " failed with native error " + std::to_string(i.native) +
                                ", not as a lost connection");
        }
        const std::set<int> found = rowsOfRound(db.file(), round);
        if (found != succeeded)
            fail(round, std::to_string(succeeded.size()) + " INSERTs reported success, " +
                            std::to_string(found.size()) + " rows in the file at its path");
    }
    return failures;
}

std::vector<std::string> runAllHosts(int rounds)
{
    std::vector<std::string> failures;
    unsigned seed = 1207;
    for (const HostCase &c : Hosts) {
        const std::vector<std::string> found = runHost(c, rounds, seed++);
        failures.insert(failures.end(), found.begin(), found.end());
    }
    return failures;
}

TEST(SqliteProvider, ARenameByAnotherProcessFailsTheNextInsertOnAnyThreadInAnySignalState)
{
    for (const std::string &failure : runAllHosts(200))
        ADD_FAILURE() << failure;
}

// In a process of its own, which keeps the filter to itself. Fewer rounds:
// every statement there reads the queue, a system call that returns what
// was queued before it whatever the thread, so no round differs from another
// by the moment the kernel chose.
TEST(SqliteProvider, ARenameIsSeenTheSameWhereTheSystemGivesNoIoUring)
{
    const std::string out = inChildProcess([] {
        if (!refuseIoUring())
            return std::string("skip");
        std::string failures;
        for (const std::string &failure : runAllHosts(50))
            failures += failure + "\n";
        return failures;
    });
    if (out == "skip")
        GTEST_SKIP() << "the system takes no seccomp filter";
    EXPECT_EQ(out, "");
}

} // namespace
} // namespace adodb::test
