// trelvox-demo-db --out <folder> [--lines N] [--seed S]
// Creates the demo databases the program runs on with its embedded SQLite
// default (scripts/demo calls it when the demo folder has none).
#include "demo_database.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: trelvox-demo-db --out <folder> [--lines N] [--seed S]\n"
                 "  --lines  ledger lines to generate, 1 to %lld (default 20000)\n"
                 "  --seed   seed of the demo data, 0 to %llu (default 20240101)\n",
                 demodb::MaxDemoLines, static_cast<unsigned long long>(UINT64_MAX));
    return 2;
}

// Digits alone, no sign and no spaces, within the type: strtoull would read
// "-1" as the largest number and saturate a longer one.
bool parseNumber(const char *text, unsigned long long &value)
{
    if (!*text)
        return false;
    for (const char *c = text; *c; ++c)
        if (*c < '0' || *c > '9')
            return false;
    errno = 0;
    value = std::strtoull(text, nullptr, 10);
    return errno != ERANGE;
}

// The temporary files of the run, as C strings a signal handler may unlink.
std::vector<std::string> temporaries;
std::vector<const char *> temporaryNames;

// A run stopped by a signal (an interrupt, a termination, a crash) removes
// what it was writing, then ends as that signal would have ended it.
extern "C" void removeTemporariesAndStop(int signal)
{
    for (const char *name : temporaryNames)
        unlink(name);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void removeTemporariesWhenStopped(const std::string &folder)
{
    temporaries = demodb::temporaryFiles(folder);
    for (const std::string &t : temporaries)
        temporaryNames.push_back(t.c_str());
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL})
        std::signal(s, removeTemporariesAndStop);
}

} // namespace

int main(int argc, char **argv)
{
    demodb::DemoOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return usage();
        unsigned long long number = 0;
        if (arg == "--out") {
            options.folder = argv[++i];
        } else if (arg == "--lines") {
            const char *text = argv[++i];
            if (!parseNumber(text, number) || number < 1 ||
                number > static_cast<unsigned long long>(demodb::MaxDemoLines)) {
                std::fprintf(stderr, "trelvox-demo-db: --lines must be a whole number from 1 to %lld, not \"%s\"\n",
                             demodb::MaxDemoLines, text);
                return 2;
            }
            options.lines = static_cast<long long>(number);
        } else if (arg == "--seed") {
            const char *text = argv[++i];
            if (!parseNumber(text, number)) {
                std::fprintf(stderr, "trelvox-demo-db: --seed must be a whole number from 0 to %llu, not \"%s\"\n",
                             static_cast<unsigned long long>(UINT64_MAX), text);
                return 2;
            }
            options.seed = number;
        } else {
            return usage();
        }
    }
    if (options.folder.empty())
        return usage();
    removeTemporariesWhenStopped(options.folder);
    try {
        const demodb::DemoResult r = demodb::createDemoDatabases(options);
        const auto rate = [&](double seconds) {
            return seconds > 0 ? static_cast<double>(r.ledger.lines) / seconds : 0.0;
        };
        std::printf("%s: %lld ledger lines, %lld entries, %lld vouchers, %lld applications\n"
                    "  written in %.2f s (%.0f lines/s); with indexes and statistics %.2f s (%.0f lines/s)\n",
                    r.mainFile.c_str(), r.ledger.lines, r.ledger.entries, r.ledger.vouchers, r.ledger.applications,
                    r.ledgerSeconds, rate(r.ledgerSeconds), r.seconds, rate(r.seconds));
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "trelvox-demo-db: %s\n", e.what());
        return 1;
    }
}
