// The account and ledger kinds' runs, shared by the tests that run every
// file of these kinds.
#pragma once

#include "ledger_reports_fixture.h"

#include <string>
#include <vector>

namespace reportstest {

// One file run: the options, the amount column checked and the test's own sum.
struct Corrida
{
    Caso caso;
    std::string columna;
    std::string suma;
};

const std::vector<Corrida> &corridas();

} // namespace reportstest
