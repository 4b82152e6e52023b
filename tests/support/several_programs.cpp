/*
 * Runs one test as several copies of the test program at once. runPrograms forks a child per
 * number; each child re-executes the test binary filtered to the current test, with environment
 * variables holding its number, the count and a shared folder, which programNumber, programCount
 * and sharedFolder read back. Before the exec, a child may enter its own mount namespace (inside a
 * user namespace when not root) and mount tmpfs volumes; privateMountsRefused tries this in a
 * throwaway child to learn whether the machine allows it. The copies meet at named points through
 * mark files in the shared folder.
 */
#include "several_programs.h"

#include "waiting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

namespace {

// A process without NumberVariable is not one of the started copies, so programNumber gives
// nullopt there.
constexpr const char *NumberVariable = "TRELVOX_DOS_PROGRAMAS";
constexpr const char *CountVariable = "TRELVOX_DOS_PROGRAMAS_CUANTOS";
constexpr const char *FolderVariable = "TRELVOX_DOS_PROGRAMAS_CARPETA";

// One file per point and program: point "enviado" and number 1 give "<shared
// folder>/en-enviado-1".
std::string mark(const std::string &point, int number)
{
    return sharedFolder() + "/en-" + point + "-" + std::to_string(number);
}

} // namespace

std::optional<int> programNumber()
{
    const char *number = std::getenv(NumberVariable);
    if (!number)
        return std::nullopt;
    // atoi gives 0 for text that is not a number, so such a value reads as program 0.
    return std::atoi(number);
}

int programCount()
{
    const char *count = std::getenv(CountVariable);
    // Without the variable the count is 2.
    return count ? std::atoi(count) : 2;
}

std::string sharedFolder()
{
    const char *folder = std::getenv(FolderVariable);
    return folder ? folder : "";
}

namespace {

// What a child writes and mounts between its fork and its exec, made before
// the fork: the parent may have threads, so the child does nothing there
// but system calls.
struct ChildSteps
{
    std::string uidMap, gidMap;
    std::vector<std::string> volumeFolders, volumeOptions;
};

// Built in the parent, so that between fork and exec the child only makes system calls. Each map
// sends the effective id to itself, one id long: uid 1000 gives "1000 1000 1".
ChildSteps childSteps(const ProgramSetting &setting)
{
    ChildSteps steps;
    steps.uidMap = std::to_string(::geteuid()) + " " + std::to_string(::geteuid()) + " 1";
    steps.gidMap = std::to_string(::getegid()) + " " + std::to_string(::getegid()) + " 1";
    for (const ProgramSetting::Volume &v : setting.volumes) {
        steps.volumeFolders.push_back(v.folder);
        steps.volumeOptions.push_back(v.options);
    }
    return steps;
}

// True only when the whole text went in one write; the kernel reads an id map from a single write.
bool writeText(const char *path, const std::string &text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

// In the child: the mount namespace and the volumes. 0, or the errno of the
// step that failed (its number in `step`).
int enterPrivateMounts(const ProgramSetting &setting, const ChildSteps &steps, int &step)
{
    // `step` names the call under way, so the caller can report it through stepName.
    step = 1;
    // Root can unshare a mount namespace directly; other users first need a user namespace, which
    // gives them the rights over the new mount namespace.
    if (::geteuid() != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return errno;
        step = 2;
        // The user's own ids inside, so that his files stay his; setgroups
        // must be refused before an unprivileged gid map.
        writeText("/proc/self/setgroups", "deny");
        if (!writeText("/proc/self/uid_map", steps.uidMap) || !writeText("/proc/self/gid_map", steps.gidMap))
            return errno;
    } else if (::unshare(CLONE_NEWNS) != 0) {
        return errno;
    }
    step = 3;
    // Making every mount below / private keeps the tmpfs mounts that follow from reaching the
    // parent's namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return errno;
    step = 4;
    // Indexes the setting's volumes and the prepared folders side by side, so both must come from
    // the same setting.
    for (std::size_t i = 0; i < setting.volumes.size(); ++i)
        if (::mount("tmpfs", steps.volumeFolders[i].c_str(), "tmpfs", 0, steps.volumeOptions[i].c_str()) != 0)
            return errno;
    return 0;
}

// Step 4, like any other value, is the tmpfs mount.
const char *stepName(int step)
{
    switch (step) {
    case 1:
        return "unshare";
    case 2:
        return "the user namespace's id maps";
    case 3:
        return "making the mounts private";
    default:
        return "mounting a tmpfs";
    }
}

} // namespace

// "" when private mounts work, else which step was refused and why, tried on a fresh folder with a
// 64k tmpfs.
std::string privateMountsRefused()
{
    const char *tmpdir = std::getenv("TMPDIR");
    std::string pattern = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/trelvox-mounts-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return std::string("no folder to try a mount on: ") + std::strerror(errno);
    const std::string tried = pattern;
    ProgramSetting setting;
    setting.privateMounts = true;
    setting.volumes.push_back({tried, "size=64k,mode=0700"});
    const ChildSteps steps = childSteps(setting);
    int channel[2];
    if (::pipe(channel) != 0)
        return std::string("no pipe: ") + std::strerror(errno);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        int step = 0;
        const int error = enterPrivateMounts(setting, steps, step);
        // The child sends its step and errno as two ints and always exits 0, so only the answer
        // counts.
        const int answer[2] = {step, error};
        (void)!::write(channel[1], answer, sizeof answer);
        ::_exit(0);
    }
    ::close(channel[1]);
    int answer[2] = {0, 0};
    // A failed fork (-1) leaves `read` false, which reports "no answer".
    const bool read = child > 0 && ::read(channel[0], answer, sizeof answer) == sizeof answer;
    ::close(channel[0]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    // The tmpfs lived only in the child's namespace, so the folder is empty again here and remove
    // succeeds.
    std::filesystem::remove(tried);
    if (!read)
        return "the trying process gave no answer";
    if (answer[1] == 0)
        return {};
    return std::string(stepName(answer[0])) + " was refused: " + std::strerror(answer[1]);
}

std::vector<ProgramEnd> runPrograms(const std::string &folder, int count, const ProgramSetting &setting)
{
    const ChildSteps steps = childSteps(setting);
    // Needs a running test: each copy runs only it, e.g. "--gtest_filter=Suite.Name".
    const ::testing::TestInfo &test = *::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test.test_suite_name() + "." + test.name();
    // -1 stays for a number whose fork failed.
    std::vector<pid_t> children(static_cast<std::size_t>(count), -1);
    for (int number = 0; number < count; ++number) {
        const std::string output = folder + "/salida-" + std::to_string(number);
        const pid_t child = ::fork();
        if (child == 0) {
            // Both streams go to one file per number, stderr appending; the exit codes 124 to 127
            // mark which setup step failed, seen afterwards only as a non-zero end.
            if (!std::freopen(output.c_str(), "w", stdout) || !std::freopen(output.c_str(), "a", stderr))
                ::_exit(126);
            ::setenv(NumberVariable, std::to_string(number).c_str(), 1);
            ::setenv(CountVariable, std::to_string(count).c_str(), 1);
            ::setenv(FolderVariable, folder.c_str(), 1);
            if (setting.privateMounts) {
                int step = 0;
                if (const int error = enterPrivateMounts(setting, steps, step)) {
                    std::printf("%s was refused: %s\n", stepName(step), std::strerror(error));
                    std::fflush(stdout);
                    ::_exit(125);
                }
            }
            if (!setting.workingFolder.empty() && ::chdir(setting.workingFolder.c_str()) != 0)
                ::_exit(124);
            ::execl("/proc/self/exe", "/proc/self/exe", filter.c_str(), static_cast<char *>(nullptr));
            ::_exit(127);
        }
        children[std::size_t(number)] = child;
    }
    // Each has past its own waits (a Patience each) to end: one still running
    // then is stuck, ended by its id and told so.
    const auto deadline = std::chrono::steady_clock::now() + 2 * Patience;
    std::vector<ProgramEnd> ends(static_cast<std::size_t>(count));
    for (int number = 0; number < count; ++number) {
        ProgramEnd &end = ends[std::size_t(number)];
        int status = 0;
        const pid_t child = children[std::size_t(number)];
        bool ended = child > 0 && waitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; },
                                            std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::max(deadline - std::chrono::steady_clock::now(),
                                                         std::chrono::steady_clock::duration::zero())));
        // A stuck child is killed and then reaped, so its status is read and no zombie is left.
        if (child > 0 && !ended) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        // A child that was killed or exited non-zero is not ok.
        end.ok = ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::ifstream in(folder + "/salida-" + std::to_string(number));
        std::ostringstream text;
        text << in.rdbuf();
        end.output = child <= 0
                         ? "(it could not be started)"
                         : text.str() + (ended ? "" : "\n(it had not ended after four minutes: ended by the test)");
    }
    return ends;
}

bool meet(const std::string &point)
{
    // A process started without a number, the parent, counts as program 0.
    const int me = programNumber().value_or(0);
    // Only the file's existence is checked, not its text.
    std::ofstream(mark(point, me)) << "aqui";
    const auto all = [&] {
        for (int other = 0; other < programCount(); ++other)
            if (!std::filesystem::exists(mark(point, other)))
                return false;
        return true;
    };
    // Polls every millisecond for one minute; false when some copy never reached the point.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!all()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace testsupport
