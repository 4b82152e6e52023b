// Every report file the request can run, each with the options that lead to
// it: the account and ledger runs, then the sales, purchases and collections
// kinds in each mode that offers them.
#pragma once

#include "ledger_reports_fixture.h"

#include <vector>

namespace reportstest {

// The account and ledger files, then the sales, purchases and collections files.
std::vector<Caso> casosDeCuentas();
const std::vector<Caso> &casosDeVentas();

} // namespace reportstest
