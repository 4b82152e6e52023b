#include "demo_database.h"

#include "master_data.h"
#include "schema_text.h"
#include "sqlite_statement.h"

#include "data/objetos_propios.h"
#include "platform/tsql/executor.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace demodb {
namespace {

namespace fs = std::filesystem;

struct Connection
{
    sqlite3 *db = nullptr;
    explicit Connection(const std::string &file)
    {
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            std::string message = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            throw std::runtime_error("cannot create " + file + ": " + message);
        }
        // The schema's text columns are declared with the TSQL collation.
        tsql::installFunctions(db);
        // Nothing to recover: a failed run leaves only a temporary file.
        execSql(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE;"
                    "PRAGMA cache_size=-131072; PRAGMA temp_store=MEMORY; PRAGMA threads=4;");
    }
    ~Connection() { sqlite3_close(db); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
};

void removeIfPresent(const fs::path &file)
{
    std::error_code ignored;
    fs::remove(file, ignored);
}

// SQLite keeps a file's pending work beside it ("-wal", "-shm", a hot
// "-journal") and applies it when the file is next opened: left beside a new
// file of the same name, an old database's sidecars would be replayed into it
// (a corrupt file, or reports on the old data).
// Puts the new file in place of the old one, the old one's sidecars gone first.
void replaceDatabase(const fs::path &fresh, const fs::path &target)
{
    for (const char *sidecar : {"-wal", "-shm", "-journal"})
        removeIfPresent(target.string() + sidecar);
    fs::rename(fresh, target);
}

int customerCount(long long lines)
{
    return static_cast<int>(std::clamp(lines / 60, 150LL, 999LL));
}

// Writes both databases into their temporary files.
void writeDatabases(const DemoOptions &options, const fs::path &mainTemp, const fs::path &statsTemp, DemoResult &result)
{
    DemoRandom random(options.seed);
    {
        Connection c(mainTemp.string());
        execSql(c.db, schemaText());
        execSql(c.db, "BEGIN");
        const int customers = customerCount(options.lines);
        const Masters masters = writeMasterData(c.db, random, customers, customers / 2);
        const auto ledgerStarted = std::chrono::steady_clock::now();
        result.ledger = writeLedger(c.db, random, masters, options.lines);
        writeVoucherContacts(c.db);
        writeSummaryControl(c.db);
        writeVoucherWork(c.db);
        writeKitchenOrder(c.db);
        writePrintChoices(c.db);
        writeReceiptPrints(c.db);
        execSql(c.db, "COMMIT");
        result.ledgerSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - ledgerStarted).count();
        execSql(c.db, indexText());
        // The program's own views and indexes, as trelvox-db-objects installs
        // them in the suite's database.
        execSql(c.db, data::definicionesSqlite());
        // Statistics for the planner (sampled: the views group large tables),
        // on as many rows as trelvox-db-objects analyses the indexes it makes.
        execSql(c.db, ("PRAGMA analysis_limit=" + std::to_string(data::LimiteAnalisisSqlite) + "; ANALYZE;").c_str());
    }
    {
        Connection c(statsTemp.string());
        execSql(c.db, statisticsSchemaText());
        writeStatisticsData(c.db);
    }
}

} // namespace

std::string loginText(const std::string &folder)
{
    std::string text = "Bases de demostración en " + folder +
                       "\n"
                       "  DEMO.db (base principal) y KV_ESTADISTICAS.db (estadísticas)\n\n"
                       "Usuarios de demostración:\n";
    for (const DemoLogin &login : demoLogins())
        text += "  " + login.user + "  contraseña: " + login.password +
                (login.administrator ? "  (administrador)\n" : "  (consulta, vistas restringidas)\n");
    text += "\nLínea de comandos:\n  @Server=sqlite:" + folder +
            ";@DbName=DEMO;@Usuario=DEMO;@UsuarioLogeado=" + demoLogins().front().user +
            ";@Password=" + demoLogins().front().password + ";@ParametroAdicional=V\n";
    return text;
}

std::vector<std::string> temporaryFiles(const std::string &folder)
{
    std::vector<std::string> out;
    for (const char *name : {"DEMO.db.new", "KV_ESTADISTICAS.db.new"}) {
        const std::string file = (fs::path(folder) / name).string();
        out.push_back(file);
        for (const char *sidecar : {"-wal", "-shm", "-journal"})
            out.push_back(file + sidecar);
    }
    return out;
}

DemoResult createDemoDatabases(const DemoOptions &options)
{
    if (options.lines < 1 || options.lines > MaxDemoLines)
        throw std::runtime_error("the ledger lines must be 1 to " + std::to_string(MaxDemoLines) + ", not " +
                                 std::to_string(options.lines));
    const auto started = std::chrono::steady_clock::now();
    const fs::path folder(options.folder);
    fs::create_directories(folder);

    DemoResult result;
    result.mainFile = (folder / "DEMO.db").string();
    result.statisticsFile = (folder / "KV_ESTADISTICAS.db").string();
    result.loginFile = (folder / "LOGIN.txt").string();
    const fs::path mainTemp = folder / "DEMO.db.new";
    const fs::path statsTemp = folder / "KV_ESTADISTICAS.db.new";
    // A run stopped earlier (killed outright) may have left them.
    auto removeTemporaries = [&] {
        for (const std::string &f : temporaryFiles(options.folder))
            removeIfPresent(f);
    };
    removeTemporaries();
    try {
        writeDatabases(options, mainTemp, statsTemp, result);
    } catch (...) {
        removeTemporaries();
        throw;
    }
    replaceDatabase(mainTemp, result.mainFile);
    replaceDatabase(statsTemp, result.statisticsFile);

    std::ofstream login(result.loginFile, std::ios::binary | std::ios::trunc);
    login << loginText(fs::absolute(folder).lexically_normal().string());
    if (!login)
        throw std::runtime_error("cannot write " + result.loginFile);

    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

} // namespace demodb
