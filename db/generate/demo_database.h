// Creates the demo databases: "<folder>/DEMO.db" (the suite's tables, views
// and demo data) and "<folder>/KV_ESTADISTICAS.db" (the statistics database),
// and "<folder>/LOGIN.txt" with how to log in.
#pragma once

#include "ledger_writer.h"

#include <cstdint>
#include <string>

namespace demodb {

struct DemoOptions
{
    std::string folder;
    long long lines = 20000;       // ledger lines to write (at least)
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

// Throws std::runtime_error when a database cannot be written. Existing
// files are replaced only once the new ones are complete.
DemoResult createDemoDatabases(const DemoOptions &options);

// What LOGIN.txt holds for databases in `folder`.
std::string loginText(const std::string &folder);

} // namespace demodb
