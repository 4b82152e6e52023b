// Runs one command as a process of its own and prints what it cost: wall
// seconds from the fork to its end, the processor seconds it and its children
// took (user and system) and its peak resident memory. The bench scripts time
// both sides of a comparison through it, so that the program and the sqlite3
// shell are started, fed and timed alike. Not a test.
//
//     timed_run [--stdin FILE] [--out FILE] -- COMMAND [ARGUMENTS...]
//
// --stdin: the command reads this file (the shell's script); --out: its
// standard output goes there (the program's figures), else to /dev/null.
// Prints "WALL CPU PEAK_KIB" on one line; exits with the command's status.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

double seconds(const timeval &t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Points descriptor `target` at `file`, opened with `flags`; false if it cannot be opened.
bool redirect(const char *file, int flags, int target)
{
    const int fd = open(file, flags, 0644);
    if (fd < 0)
        return false;
    dup2(fd, target);
    close(fd);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const char *input = nullptr;
    const char *output = "/dev/null";
    int i = 1;
    for (; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--")) {
            ++i;
            break;
        }
        if (i + 1 < argc && !std::strcmp(argv[i], "--stdin"))
            input = argv[++i];
        else if (i + 1 < argc && !std::strcmp(argv[i], "--out"))
            output = argv[++i];
        else
            break;
    }
    if (i >= argc) {
        std::fprintf(stderr, "usage: timed_run [--stdin FILE] [--out FILE] -- COMMAND [ARGUMENTS...]\n");
        return 2;
    }
    const double t0 = now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0) {
        if ((input && !redirect(input, O_RDONLY, STDIN_FILENO)) ||
            !redirect(output, O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO)) {
            std::perror("timed_run");
            _exit(127);
        }
        execvp(argv[i], argv + i);
        std::perror(argv[i]);
        _exit(127);
    }
    int status = 0;
    rusage use{};
    while (wait4(child, &status, 0, &use) < 0 && errno == EINTR) {
    }
    const double wall = now() - t0;
    std::printf("%.6f %.6f %ld\n", wall, seconds(use.ru_utime) + seconds(use.ru_stime), use.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
