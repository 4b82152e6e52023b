// The print data tests' fixture (a fresh copy of the demo database, the shared
// DB_Dll, scripted dialogs) with the workstation PC1 of user ana, a program
// folder of its own and no TEMP.
#pragma once

#include "print_data/print_fixture.h"

#include <string>

namespace voucherprint {

class VoucherDbTest : public printtest::PrintDataTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes `contenido` into `ruta` (folders made as needed); returns the path.
    std::string archivo(const std::string &ruta, const std::string &contenido);
    static std::string leer(const std::string &ruta);
    // The program folder with its final separator.
    std::string programa() const { return folder_ + "/prog/"; }
};

} // namespace voucherprint
