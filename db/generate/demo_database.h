// Creates the demo databases: "<folder>/DEMO.db" (the suite's tables, views
// and demo data) and "<folder>/KV_ESTADISTICAS.db" (the statistics database),
// and "<folder>/LOGIN.txt" with how to log in.
#pragma once

#include "ledger_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace demodb {

// The most ledger lines a demo is made with: ten times the large demo of
// the benchmarks.
inline constexpr long long MaxDemoLines = 10000000;

struct DemoOptions
{
    std::string folder;
    long long lines = 20000;       // ledger lines to write (at least), 1 to MaxDemoLines
    std::uint64_t seed = 20240101; // same seed, same databases
};

struct DemoResult
{
    LedgerSummary ledger;
    double seconds = 0;       // wall time of the whole run
    double ledgerSeconds = 0; // of which writing the vouchers and the ledger
    std::string mainFile;
    std::string statisticsFile;
    std::string loginFile;
};

// Throws std::runtime_error when a database cannot be written, or when
// `lines` is out of range. The databases are written to temporary files in
// the folder (temporaryFiles) and renamed over the existing ones only once
// complete; a run that fails removes them.
DemoResult createDemoDatabases(const DemoOptions &options);

// The temporary files a run in `folder` writes before it renames them, with
// the sidecars SQLite may keep beside them: what a run stopped by a signal
// has to remove.
std::vector<std::string> temporaryFiles(const std::string &folder);

// What LOGIN.txt holds for databases in `folder`.
std::string loginText(const std::string &folder);

} // namespace demodb
