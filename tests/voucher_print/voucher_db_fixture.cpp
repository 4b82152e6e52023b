/*
 * Prepares each voucher test on top of the print data fixture: a program folder under the test
 * folder, workstation PC1 with user ana, and TEMP unset before and after the test. archivo and
 * leer write and read whole files in binary mode.
 */
#include "voucher_db_fixture.h"

#include "platform/utility/program_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace voucherprint {

void VoucherDbTest::SetUp()
{
    PrintDataTest::SetUp();
    fs::create_directories(folder_ + "/prog");
    platform::setProgramFolder(folder_ + "/prog");
    setenv("COMPUTERNAME", "PC1", 1);
    setenv("USERNAME", "ana", 1);
    unsetenv("TEMP");
}

void VoucherDbTest::TearDown()
{
    unsetenv("TEMP");
    PrintDataTest::TearDown();
}

std::string VoucherDbTest::archivo(const std::string &ruta, const std::string &contenido)
{
    fs::create_directories(fs::path(ruta).parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // path is returned.
    std::ofstream(ruta, std::ios::binary) << contenido;
    return ruta;
}

std::string VoucherDbTest::leer(const std::string &ruta)
{
    std::ifstream in(ruta, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace voucherprint
