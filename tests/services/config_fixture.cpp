/*
 * Test fixture for the configuration tests. Archivo is a direct sqlite3 handle that tests use to
 * read and write a database file alongside the program's own connection. Plantillas builds the two
 * schema databases once per process, and each test's SetUp copies them into a new scratch folder,
 * opens Archivo handles on the copies and opens both program connections over them. TearDown
 * releases the connections, resets the configuration globals and deletes the folder. observar
 * records every statement the shared connection sends.
 */
#include "config_fixture.h"

#include "data/db_dll.h"
#include "data/executable_name.h"
#include "data/login_values.h"
#include "data/objetos_propios.h"
#include "platform/tsql/executor.h"
#include "platform/utility/program_folder.h"
#include "schema_text.h"
#include "scratch_folder.h"
#include "services/config_cache.h"
#include "services/config_store.h"
#include "services/estadisticas.h"

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace configtest {

Archivo::Archivo(const std::string &file)
{
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK)
        throw std::runtime_error("cannot open " + file);
    // Waits up to 2000 ms when the program's connection holds a lock, instead of failing straight
    // away.
    sqlite3_busy_timeout(db_, 2000);
    // Registers tsql's functions on this handle, so statements and views that call them also run
    // here.
    tsql::installFunctions(db_);
}

Archivo::~Archivo()
{
    sqlite3_close(db_);
}

void Archivo::exec(const std::string &sql) const
{
    char *message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // sqlite3_exec may leave no message, so "?" stands in, and the error quotes at most the
        // first 200 characters of the SQL.
        std::string text = message ? message : "?";
        sqlite3_free(message);
        throw std::runtime_error(text + " in: " + sql.substr(0, 200));
    }
}

std::vector<std::vector<std::optional<std::string>>> Archivo::rows(const std::string &sql) const
{
    sqlite3_stmt *st = nullptr;
    // Only the first statement of sql is prepared and run.
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db_));
    std::vector<std::vector<std::optional<std::string>>> out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<std::optional<std::string>> row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            // SQL NULL becomes nullopt, and every other value is read back as text.
            if (sqlite3_column_type(st, i) == SQLITE_NULL)
                row.emplace_back();
            else
                row.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
        }
        out.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return out;
}

std::optional<std::string> Archivo::scalar(const std::string &sql) const
{
    auto r = rows(sql);
    // Returns nullopt when there is no row or the first row has no columns.
    return r.empty() || r[0].empty() ? std::nullopt : r[0][0];
}

namespace {

void abrir(DB_Dll &db, const std::string &folder, const std::string &name)
{
    db.gServidor = "sqlite:" + folder;
    // The same name serves as the database, the user and the password.
    db.gDBName = db.gUsuario = db.gUserPassWord = name;
    db.OpenServerADODB(false, 3, {}, false, true);
    ASSERT_TRUE(db.gOpenFlag);
}

// The two empty databases, built once per process and copied for each test.
struct Plantillas
{
    std::string carpeta;
    Plantillas()
    {
        std::string pattern = testsupport::newScratchFolder("config-plantillas-");
        if (pattern.empty())
            throw std::runtime_error("cannot make a temporary folder");
        carpeta = pattern;
        // Templates only: no need to wait for the disk after every CREATE.
        const std::string rapido = "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF;";
        // The program's own views with the suite's, as on an installed database:
        // the demo's balance views read them, and a table rename checks every view.
        Archivo(carpeta + "/EMPRESA.db").exec(rapido + demodb::schemaText() + data::definicionesSqlite());
        Archivo(carpeta + "/KV_ESTADISTICAS.db").exec(rapido + demodb::statisticsSchemaText());
    }
    ~Plantillas()
    {
        std::error_code ec;
        fs::remove_all(carpeta, ec);
    }
};

const std::string &plantillas()
{
    // The templates are built once, on first use, and the folder is removed when the static object
    // is destroyed at exit.
    static const Plantillas p;
    return p.carpeta;
}

} // namespace

void ConfigTest::SetUp()
{
    std::string pattern = testsupport::newScratchFolder("config-test-");
    ASSERT_FALSE(pattern.empty());
    folder_ = pattern;
    platform::setProgramFolder(folder_);
    // Resets the login values, so values set by an earlier test cannot carry over.
    data::loginValues() = {};

    // Each test gets its own copies in a new folder, so copy_file never finds an existing target.
    fs::copy_file(fs::path(plantillas()) / "EMPRESA.db", fs::path(folder_) / "EMPRESA.db");
    fs::copy_file(fs::path(plantillas()) / "KV_ESTADISTICAS.db", fs::path(folder_) / "KV_ESTADISTICAS.db");
    principal_ = std::make_unique<Archivo>(folder_ + "/EMPRESA.db");
    estadisticas_ = std::make_unique<Archivo>(folder_ + "/KV_ESTADISTICAS.db");

    DB_Dll &db = DB_Dll::shared();
    db.gEsAdmin = true;
    abrir(db, folder_, "EMPRESA");
    ModGlobal::gDBEstadisticas = std::make_unique<DB_Dll>();
    ModGlobal::gDBEstadisticas->gEsAdmin = true;
    abrir(*ModGlobal::gDBEstadisticas, folder_, "KV_ESTADISTICAS");
}

void ConfigTest::TearDown()
{
    // The statistics connection is dropped before the shared one is released, and the cache
    // globals are cleared so a later test starts without a cache.
    ModGlobal::gDBEstadisticas.reset();
    DB_Dll::releaseShared();
    ModGlobal::gTablaCfg.clear();
    ModGlobal::ProgramasConCacheCfg().clear();
    ModGlobal::gCacheCfg.reset();
    ModGlobal::gCacheCfgPrecargada = false;
    principal_.reset();
    estadisticas_.reset();
    platform::setProgramFolder({});
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

std::vector<std::string> &ConfigTest::observar()
{
    // The observer captures this and appends every statement to the same vector. The returned
    // reference stays valid for the whole test.
    DB_Dll::shared().setStatementObserver([this](const std::string &sql) { enviadas_.push_back(sql); });
    return enviadas_;
}

void ConfigTest::activarCache() const
{
    ModGlobal::ProgramasConCacheCfg().push_back(data::executableName());
}

} // namespace configtest
