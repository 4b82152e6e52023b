/*
 * Runs the sqlite3 shell as a separate process through posix_spawnp. shell() sends the shell's
 * stdout and stderr back over a pipe and waits for it to exit. Reader feeds one through its stdin:
 * it opens a transaction and touches a marker file once the statements have run, and that marker
 * is how reading() tells the read began. end(), also run by the destructor, commits, quits and
 * reaps the child.
 */
#include "other_program.h"

#include "command.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

extern char **environ;

namespace adodb::test {

namespace {

// The shell's arguments: quiet batch mode, the extension loaded first.
std::vector<std::string> shellArguments(const std::string &extension)
{
    // The `.load` goes through -cmd so it runs before the file and SQL arguments the callers
    // append after these.
    std::vector<std::string> args = {"sqlite3", "-batch", "-list"};
    if (!extension.empty()) {
        args.push_back("-cmd");
        args.push_back(".load " + extension);
    }
    return args;
}

pid_t spawnShell(std::vector<std::string> args, posix_spawn_file_actions_t &actions)
{
    // The pointers point into `args`, held by value here, so they stay valid through posix_spawnp;
    // exec needs the closing nullptr.
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawnp(&pid, "sqlite3", &actions, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

} // namespace

std::string shell(const std::string &file, const std::string &sql, const std::string &extension)
{
    int out[2];
    if (::pipe(out) != 0)
        return "no pipe";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // Errors land in the returned text too; the child drops the read end.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = shellArguments(extension);
    args.push_back(file);
    args.push_back(sql);
    const pid_t pid = spawnShell(std::move(args), actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; pid > 0 && (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    if (pid <= 0)
        return "no shell";
    int status = 0;
    ::waitpid(pid, &status, 0);
    return testsupport::joinedLines(text);
}

bool haveShell()
{
    return shell(":memory:", "SELECT 1") == "1";
}

Reader::Reader(const std::string &file, const std::string &read, const std::string &extension)
    : marker_(file + ".leyendo")
{
    std::error_code ignored;
    // A stale marker from an earlier run would otherwise pass as this read having begun.
    std::filesystem::remove(marker_, ignored);
    int in[2];
    if (::pipe(in) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = shellArguments(extension);
    args.push_back(file);
    pid_ = spawnShell(std::move(args), actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    if (pid_ <= 0) {
        ::close(in[1]);
        return;
    }
    input_ = in[1];
    // The touch runs only after BEGIN and `read` are processed, so the marker means the
    // transaction is under way.
    say("BEGIN;\n" + read + "\n.shell touch '" + marker_ + "'\n");
    // Waits at most 3000 × 10 ms, about 30 s; on timeout it returns anyway and reading() stays
    // false.
    for (int turn = 0; turn < 3000 && !std::filesystem::exists(marker_); ++turn)
        ::usleep(10000);
}

Reader::~Reader()
{
    end();
}

bool Reader::reading() const
{
    return std::filesystem::exists(marker_);
}

void Reader::end()
{
    // After a failed spawn or an earlier end(), input_ is -1, so the destructor's call does
    // nothing.
    if (input_ < 0)
        return;
    say("COMMIT;\n.quit\n");
    ::close(input_);
    input_ = -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

std::unique_ptr<Reader> anotherProgramOnACopy(const std::string &file, const std::string &aside, const std::string &sql)
{
    // The original file moves to `aside` and a fresh copy takes its path, so the Reader opens the
    // copy.
    std::filesystem::rename(file, aside);
    std::filesystem::copy_file(aside, file);
    return std::make_unique<Reader>(file, sql);
}

void Reader::say(const std::string &text) const
{
    if (::write(input_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        std::perror("the reader's input");
}

} // namespace adodb::test
