#include "several_programs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr const char *NumberVariable = "TRELVOX_DOS_PROGRAMAS";
constexpr const char *CountVariable = "TRELVOX_DOS_PROGRAMAS_CUANTOS";
constexpr const char *FolderVariable = "TRELVOX_DOS_PROGRAMAS_CARPETA";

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
    return std::atoi(number);
}

int programCount()
{
    const char *count = std::getenv(CountVariable);
    return count ? std::atoi(count) : 2;
}

std::string sharedFolder()
{
    const char *folder = std::getenv(FolderVariable);
    return folder ? folder : "";
}

std::vector<ProgramEnd> runPrograms(const std::string &folder, int count)
{
    const ::testing::TestInfo &test = *::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test.test_suite_name() + "." + test.name();
    std::vector<pid_t> children(static_cast<std::size_t>(count), -1);
    for (int number = 0; number < count; ++number) {
        const std::string output = folder + "/salida-" + std::to_string(number);
        const pid_t child = ::fork();
        if (child == 0) {
            if (!std::freopen(output.c_str(), "w", stdout) || !std::freopen(output.c_str(), "a", stderr))
                ::_exit(126);
            ::setenv(NumberVariable, std::to_string(number).c_str(), 1);
            ::setenv(CountVariable, std::to_string(count).c_str(), 1);
            ::setenv(FolderVariable, folder.c_str(), 1);
            ::execl("/proc/self/exe", "/proc/self/exe", filter.c_str(), static_cast<char *>(nullptr));
            ::_exit(127);
        }
        children[std::size_t(number)] = child;
    }
    std::vector<ProgramEnd> ends(static_cast<std::size_t>(count));
    for (int number = 0; number < count; ++number) {
        ProgramEnd &end = ends[std::size_t(number)];
        int status = 0;
        const pid_t child = children[std::size_t(number)];
        end.ok = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::ifstream in(folder + "/salida-" + std::to_string(number));
        std::ostringstream text;
        text << in.rdbuf();
        end.output = child > 0 ? text.str() : "(it could not be started)";
    }
    return ends;
}

bool meet(const std::string &point)
{
    const int me = programNumber().value_or(0);
    std::ofstream(mark(point, me)) << "aqui";
    const auto all = [&] {
        for (int other = 0; other < programCount(); ++other)
            if (!std::filesystem::exists(mark(point, other)))
                return false;
        return true;
    };
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!all()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace testsupport
