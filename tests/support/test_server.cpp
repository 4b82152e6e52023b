#include "test_server.h"

#include "scratch_folder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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
    stop();
    values_.clear();
    error_.clear();
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);

    std::vector<std::string> words{"/usr/bin/python3", "-u", script};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (auto &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    output_ = pipeEnds[0];
    if (spawned != 0) {
        pid_ = -1;
        error_ = std::string("posix_spawn: ") + std::strerror(spawned);
        return false;
    }

    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::string pending;
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            error_ = "the server printed no \"ready\" line in time";
            break;
        }
        pollfd watch{output_, POLLIN, 0};
        if (::poll(&watch, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char chunk[512];
        const ssize_t got = ::read(output_, chunk, sizeof chunk);
        if (got <= 0) {
            error_ = "the server ended before it was ready";
            break;
        }
        pending.append(chunk, static_cast<std::size_t>(got));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line == "ready")
                return true;
            const auto blank = line.find(' ');
            if (blank != std::string::npos)
                values_[line.substr(0, blank)] = line.substr(blank + 1);
        }
    }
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
}

std::string TestServer::value(const std::string &name) const
{
    const auto found = values_.find(name);
    return found == values_.end() ? std::string() : found->second;
}

int TestServer::port(const std::string &name) const
{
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
