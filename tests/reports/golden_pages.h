// Stored expected pages: one file of each report kind, rendered from a small
// fixed demo (2,000 ledger lines, seed 1) on a fixed day, compared with what
// is kept under tests/reports/golden. A changed page fails with the lines
// around the first difference and the path of what was rendered; after a
// deliberate change, running the test program with TRELVOX_UPDATE_GOLDEN=1
// rewrites the files, to be reviewed in the commit.
//
// The kinds that count days (debt by days past due, pending amounts) read
// today's date, so a program linking this runs with its clock set to a fixed
// day: it starts itself again under the system's fake-time library.
#pragma once

#include "ledger_reports_fixture.h"

#include <string>
#include <vector>

namespace reportstest {

// True once the process runs on the fixed day, on the small fixed demo.
bool enDiaFijo();

class PaginasEsperadas : public LedgerReportsTest
{
protected:
    // Compares `texto` with the stored file `nombre`, or rewrites it.
    void compara(const std::string &nombre, const std::string &texto);
    // Runs case `c` as the stored pages were made: a failing statement
    // aborted, the proforma question answered as the case says.
    const report::RenderedDocument &ejecutaCaso(const Caso &c);
};

// One file per kind: the first run the request makes for it, in the mode
// that offers it first.
std::vector<Caso> unoPorTipo();
// The stored files' name for case `c`, without extension.
std::string nombreDe(const Caso &c);

} // namespace reportstest
