#include "demo_copy.h"

#include "test_server.h"

#include "data/date_literal.h"
#include "data/db_dll.h"
#include "db/demo_fixture.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/program_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace testsupport {

DemoCopy::DemoCopy() = default;

DemoCopy::~DemoCopy()
{
    close();
}

bool DemoCopy::open(const std::string &prefix)
{
    folder_ = makeTemporaryFolder(prefix + "-");
    if (folder_.empty())
        return false;
    std::error_code ec;
    fs::copy_file(fs::path(demotest::demoFolder()) / "DEMO.db", fs::path(folder_) / "DEMO.db", ec);
    if (ec)
        return false;
    platform::setProgramFolder(folder_);
    Dll_Funciones::setEscritorFechaSQL(&data::sqlDateLiteral);

    DB_Dll &db = DB_Dll::shared();
    db.gServidor = "sqlite:" + folder_;
    db.gDBName = "DEMO";
    db.OpenServerADODB(false, 3, {}, false, true);
    if (!db.gOpenFlag)
        return false;
    check_ = std::make_unique<demotest::Db>(folder_ + "/DEMO.db");
    return true;
}

void DemoCopy::close()
{
    if (folder_.empty())
        return;
    check_.reset();
    DB_Dll::releaseShared();
    Dll_Funciones::setEscritorFechaSQL(nullptr);
    data::setProviderKind(data::ProviderKind::SQLite);
    platform::setProgramFolder({});
    std::error_code ec;
    fs::remove_all(folder_, ec);
    folder_.clear();
}

} // namespace testsupport
