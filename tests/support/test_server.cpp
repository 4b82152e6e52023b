/*
 * Runs a Python script as a child process with posix_spawn, its standard output on a pipe and its
 * standard error in a temporary file. start() reads the pipe line by line until "ready", keeping
 * each "name value" line for value() and port(). stop() sends SIGTERM, reaps the child, closes the
 * pipe, and copies the error file into the test's own standard error before deleting it. start()
 * calls stop() first, and the destructor calls it as well, so one object can be started again and
 * again.
 */
#include "test_server.h"

#include "scratch_folder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace testsupport {

TestServer::~TestServer()
{
    stop();
}

bool TestServer::start(const std::string &script, const std::vector<std::string> &arguments,
                       std::chrono::milliseconds wait)
{
    // Ends any earlier child and flushes its error file before the new values are gathered.
    stop();
    values_.clear();
    error_.clear();
    // What the script says on its standard error (a traceback, a server's
    // complaint) goes to a file of its own: the reason of a start that
    // failed, and the test's output once the server is stopped.
    std::string said = (scratchParent() / "test-server-XXXXXX").string();
    // mkstemp fills in the XXXXXX in place, which is why the string's own buffer is passed.
    const int saidFd = ::mkstemp(said.data());
    if (saidFd < 0) {
        error_ = std::string("mkstemp: ") + std::strerror(errno);
        return false;
    }
    // Recorded at once, so a later stop() or the destructor removes the file even when the pipe
    // below fails.
    said_ = said;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        ::close(saidFd);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output becomes the pipe's write end and standard error the file; the
    // descriptors it inherits from this process are then closed.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, saidFd, STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    posix_spawn_file_actions_addclose(&actions, saidFd);

    // With -u, Python writes each line as soon as it is printed, so the "ready" line is not held
    // back in a buffer.
    std::vector<std::string> words{"/usr/bin/python3", "-u", script};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (auto &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // posix_spawn returns its error number instead of setting errno, hence strerror(spawned).
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    ::close(saidFd);
    // Kept even when the spawn fails, so the next stop() closes it; closing the write end above is
    // what lets read() see end of file once the child exits.
    output_ = pipeEnds[0];
    if (spawned != 0) {
        pid_ = -1;
        error_ = std::string("posix_spawn: ") + std::strerror(spawned);
        return false;
    }

    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::string pending;
    while (true) {
        // Recomputed on every pass, so the whole wait stays within `wait` however many chunks
        // arrive.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            error_ = "the server printed no \"ready\" line in time" + spoken();
            break;
        }
        pollfd watch{output_, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the deadline check, which ends the loop.
        if (::poll(&watch, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char chunk[512];
        const ssize_t got = ::read(output_, chunk, sizeof chunk);
        // Zero means the child closed its output, normally by ending; waitpid collects its status
        // for the message.
        if (got <= 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
            error_ = "the server ended before it was ready (" + endOf(status) + ")" + spoken();
            break;
        }
        // A chunk may hold part of a line or several lines; the unfinished tail stays in pending
        // until its newline arrives.
        pending.append(chunk, static_cast<std::size_t>(got));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line == "ready")
                return true;
            // "port 2121" stores "2121" under "port"; a line without a blank is ignored, and a
            // repeated name keeps its last value.
            const auto blank = line.find(' ');
            if (blank != std::string::npos)
                values_[line.substr(0, blank)] = line.substr(blank + 1);
        }
    }
    // On a timeout this kills a child that is still running and shows what it wrote.
    stop();
    return false;
}

void TestServer::stop()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    if (output_ >= 0) {
        ::close(output_);
        output_ = -1;
    }
    if (!said_.empty()) {
        // Into the test's own output, as if the script had written there.
        std::cerr << readWholeFile(said_) << std::flush;
        ::unlink(said_.c_str());
        said_.clear();
    }
}

std::string TestServer::spoken() const
{
    std::string text = readWholeFile(said_);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    // A 5000-character traceback becomes "..." followed by its last 4000 characters, the end where
    // the cause is given.
    constexpr std::size_t Most = 4000;
    if (text.size() > Most)
        text = "..." + text.substr(text.size() - Most);
    return text.empty() ? "; it said nothing on its standard error" : "; it said: " + text;
}

std::string TestServer::endOf(int status)
{
    // exit(2) gives "exit status 2"; a child killed by a signal gives the system's name for that
    // signal.
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("signal ") + ::strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

std::string TestServer::value(const std::string &name) const
{
    const auto found = values_.find(name);
    return found == values_.end() ? std::string() : found->second;
}

int TestServer::port(const std::string &name) const
{
    // Gives 0 when there is no such value or it does not start with a number.
    return std::atoi(value(name).c_str());
}

std::string supportFolder()
{
    return TRELVOX_TEST_SUPPORT_DIR;
}

std::string makeTemporaryFolder(const std::string &prefix)
{
    return newScratchFolder(prefix);
}

std::string readWholeFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace testsupport
