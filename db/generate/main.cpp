// trelvox-demo-db --out <folder> [--lines N] [--seed S]
// Creates the demo databases the program runs on with its embedded SQLite
// default (scripts/demo calls it when the demo folder has none).
#include "demo_database.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: trelvox-demo-db --out <folder> [--lines N] [--seed S]\n"
                         "  --lines  ledger lines to generate (default 20000)\n"
                         "  --seed   seed of the demo data (default 20240101)\n");
    return 2;
}

bool parseNumber(const char *text, unsigned long long &value)
{
    char *end = nullptr;
    value = std::strtoull(text, &end, 10);
    return end && *end == '\0' && end != text;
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
        } else if (arg == "--lines" && parseNumber(argv[i + 1], number) && number > 0) {
            options.lines = static_cast<long long>(number);
            ++i;
        } else if (arg == "--seed" && parseNumber(argv[i + 1], number)) {
            options.seed = number;
            ++i;
        } else {
            return usage();
        }
    }
    if (options.folder.empty())
        return usage();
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
