#include "voucher_db_fixture.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "platform/utility/program_folder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace voucherprint {

void VoucherDbTest::SetUp()
{
    std::string pattern = (fs::temp_directory_path() / "voucher-print-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    fs::create_directories(folder_ + "/prog");
    fs::copy_file(fs::path(demotest::demoFolder()) / "DEMO.db", fs::path(folder_) / "DEMO.db");
    platform::setProgramFolder(folder_ + "/prog");
    setenv("COMPUTERNAME", "PC1", 1);
    setenv("USERNAME", "ana", 1);
    unsetenv("TEMP");
    data::loginValues() = {};

    DB_Dll &db = DB_Dll::shared();
    db.gServidor = "sqlite:" + folder_;
    db.gDBName = "DEMO";
    db.OpenServerADODB(false, 3, {}, false, true);
    ASSERT_TRUE(db.gOpenFlag);
    check_ = std::make_unique<demotest::Db>(folder_ + "/DEMO.db");
}

void VoucherDbTest::TearDown()
{
    check_.reset();
    DB_Dll::releaseShared();
    platform::setProgramFolder({});
    unsetenv("COMPUTERNAME");
    unsetenv("USERNAME");
    unsetenv("TEMP");
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

void VoucherDbTest::cfg(const std::string &clave, const std::string &valor)
{
    sql().exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '" + clave +
               "';"
               "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES ('DATOS', '" +
               clave + "', '" + valor + "', '')");
}

std::string VoucherDbTest::archivo(const std::string &ruta, const std::string &contenido)
{
    fs::create_directories(fs::path(ruta).parent_path());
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
