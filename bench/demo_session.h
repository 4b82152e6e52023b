// What both ledger benchmarks do before they time anything: make the demo
// database in `carpeta` when it is missing (`lineas` ledger lines), set the
// program up as the workstation `puesto` and open the shared connection
// with no statement time-out (a benchmark measures statements however long
// they take).
#pragma once

#include <string>

namespace bench {

// False, with the reason on standard error, when the database cannot be opened.
bool abreDemo(const std::string &carpeta, long long lineas, const char *puesto);

} // namespace bench
