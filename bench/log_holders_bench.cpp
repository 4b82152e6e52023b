// What an open and a close of the database cost beside 50 other programs
// holding it (each with 32 files open), against the same with none: the
// look at whose log it is asks the kernel about two locks, whatever the
// number of holders and their open files. Not a test: it prints the ratio.
//
//     log_holders_bench [opens]
#include "platform/adodb/connection.h"
#include "platform/adodb/sqlite/log_holders.h"
#include "platform/adodb/sqlite/sqlite_database.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Costs
{
    double open = 0;  // seconds per open
    double close = 0; // seconds per close
};

Costs openAndClose(const std::string &text, int times)
{
    Costs costs;
    for (int i = 0; i < times; ++i) {
        adodb::Connection cn;
        const auto start = Clock::now();
        cn.open(text);
        const auto opened = Clock::now();
        cn.close();
        costs.open += std::chrono::duration<double>(opened - start).count();
        costs.close += std::chrono::duration<double>(Clock::now() - opened).count();
    }
    costs.open /= times;
    costs.close /= times;
    return costs;
}

// The look itself (claimed and let go, no connection), in seconds.
double look(const std::string &file, int times)
{
    const auto start = Clock::now();
    for (int i = 0; i < times; ++i) {
        std::optional<adodb::sqlite::LogHolder> refusedBy;
        if (!adodb::sqlite::ConnectionFiles::claim(file, std::chrono::seconds(5), refusedBy) || refusedBy)
            std::fprintf(stderr, "the look failed\n");
    }
    return std::chrono::duration<double>(Clock::now() - start).count() / times;
}

// A program holding the database open until its input closes.
pid_t holder(const std::string &text, int stop, int stopWriter)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::close(stopWriter);
    for (int i = 0; i < 32; ++i)
        ::open("/dev/null", O_RDONLY);
    adodb::Connection cn;
    cn.open(text);
    char byte = 0;
    while (::read(stop, &byte, 1) > 0) {
    }
    cn.close();
    ::_exit(0);
}

} // namespace

int main(int argc, char **argv)
{
    const int opens = argc > 1 ? std::atoi(argv[1]) : 500;
    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / "log-holders-bench-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        return 1;
    adodb::sqlite::createDatabase(folder + "/bench.db", "CREATE TABLE t (x INTEGER);");
    const std::string text = "Provider=SQLOLEDB;Server=sqlite:" + folder + ";Database=bench;";

    openAndClose(text, opens / 10); // the system's caches warm
    const Costs alone = openAndClose(text, opens);
    const std::string file = folder + "/bench.db";
    const double lookAlone = look(file, opens * 10);
    int stop[2];
    if (::pipe(stop) != 0)
        return 1;
    std::vector<pid_t> holders;
    for (int i = 0; i < 50; ++i)
        holders.push_back(holder(text, stop[0], stop[1]));
    ::close(stop[0]);
    ::sleep(1); // every holder opened
    const Costs beside = openAndClose(text, opens);
    const double lookBeside = look(file, opens * 10);
    ::close(stop[1]);
    for (const pid_t pid : holders)
        ::waitpid(pid, nullptr, 0);
    fs::remove_all(folder);
    std::printf("open:  %.3f ms alone, %.3f ms beside 50 holders: %.2fx\n", alone.open * 1e3, beside.open * 1e3,
                beside.open / alone.open);
    std::printf("close: %.3f ms alone, %.3f ms beside 50 holders: %.2fx\n", alone.close * 1e3, beside.close * 1e3,
                beside.close / alone.close);
    std::printf("the look at whose log it is: %.1f us alone, %.1f us beside 50 holders: %.2fx\n", lookAlone * 1e6,
                lookBeside * 1e6, lookBeside / lookAlone);
    return 0;
}
