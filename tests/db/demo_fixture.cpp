/*
 * Reads the demo's SQLite files for the tests and builds the shared demo once per process. Db
 * wraps a read-write connection with the dialect's functions installed, and it turns each query
 * into rows of cells that hold a null flag, the text and a double all at once; scalar builds on
 * rows. demoFolder generates the databases lazily into a scratch folder, using options that
 * setDemoOptions may change before that first call, and it arranges for the folder to be removed
 * at exit. DemoDbTest opens one Db over DEMO.db per test suite. accountsOf, voucherAmounts and
 * applications recompute ledger figures in cents, and the procedure tests compare against them.
 */
#include "demo_fixture.h"

#include "demo_database.h"

#include "platform/tsql/executor.h"
#include "scratch_folder.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace demotest {

Db::Db(const std::string &file)
{
    // Opening with SQLITE_OPEN_READWRITE and no CREATE flag makes a missing file throw here,
    // instead of leaving an empty new database behind.
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open " + file);
    tsql::installFunctions(db_);
}

Db::~Db()
{
    sqlite3_close(db_);
}

std::vector<Row> Db::rows(const std::string &sql) const
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in: " + sql);
    std::vector<Row> out;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        // Every column is read both as text and as a double, so a test can use either without
        // knowing the stored type. A NULL gives empty text and the number 0.
        Row row(static_cast<std::size_t>(sqlite3_column_count(stmt)));
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            Cell &c = row[static_cast<std::size_t>(i)];
            c.null = sqlite3_column_type(stmt, i) == SQLITE_NULL;
            if (const auto *t = sqlite3_column_text(stmt, i))
                c.text = reinterpret_cast<const char *>(t);
            c.number = sqlite3_column_double(stmt, i);
        }
        out.push_back(std::move(row));
    }
    // The error text is copied before the statement is finalized, because finalizing can change
    // the connection's error message.
    const std::string message = sqlite3_errmsg(db_);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(message + " in: " + sql);
    return out;
}

Cell Db::scalar(const std::string &sql) const
{
    const auto r = rows(sql);
    // A query with no rows or no columns gives a default Cell: null, empty text, number 0.
    return r.empty() || r[0].empty() ? Cell{} : r[0][0];
}

void Db::exec(const std::string &sql) const
{
    char *message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "?";
        sqlite3_free(message);
        throw std::runtime_error(text + " in: " + sql);
    }
}

std::set<std::string> accountsOf(const Db &db, const char *views)
{
    std::set<std::string> out;
    for (const Row &r :
         db.rows(std::string("SELECT CODIGO FROM MA_CUENTAS WHERE TITULO = 0 AND tipovista IN ") + views))
        out.insert(r[0].text);
    return out;
}

std::map<VoucherKey, std::int64_t> voucherAmounts(const Db &db, const std::set<std::string> &accounts)
{
    std::map<VoucherKey, std::int64_t> out;
    for (const Row &r : db.rows("SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE, ESRESUMEN, "
                                "ES_SALDO_APERTURA, IFNULL(EsCierre, 0) FROM MV_ASIENTOS")) {
        if (!accounts.count(r[0].text) || r[7].number != 0 || r[8].number != 0 || r[9].number != 0)
            continue;
        const std::int64_t amount = r[6].cents();
        // Debits add and credits subtract, so each key holds the voucher's net amount in cents.
        // For example, lines of D 100.00 and H 30.00 on one key give 7000.
        out[{r[0].text, r[1].text, r[2].text, r[3].text, r[4].text}] += r[5].text == "D" ? amount : -amount;
    }
    return out;
}

void applications(const Db &db, std::map<VoucherKey, std::int64_t> &appliedTo,
                  std::map<VoucherKey, std::int64_t> &appliedBy)
{
    for (const Row &r : db.rows("SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                                "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE FROM MV_APLICACION")) {
        // Every application adds to its origin voucher, delivery notes ('RM') included. Only
        // applications whose origin is not 'RM' add to the voucher that applies them.
        appliedTo[{r[0].text, r[5].text, r[6].text, r[7].text, r[8].text}] += r[9].cents();
        if (r[5].text != "RM")
            appliedBy[{r[0].text, r[1].text, r[2].text, r[3].text, r[4].text}] += r[9].cents();
    }
}

namespace {

std::string &folderPath()
{
    static std::string path;
    return path;
}

demodb::DemoOptions &chosenOptions()
{
    // The default options, 2,000 lines with the generator's default seed, are built once.
    // setDemoOptions edits this same object.
    static demodb::DemoOptions options = [] {
        demodb::DemoOptions o;
        o.lines = 2000;
        return o;
    }();
    return options;
}

void removeDemoFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(folderPath(), ignored);
}

} // namespace

const std::string &demoFolder()
{
    // The static is initialized on the first call only, so the options are read once. A
    // setDemoOptions call made after that changes nothing.
    static const std::string folder = [] {
        const std::filesystem::path dir = testsupport::newScratchFolder("trelvox-demo-db-test-");
        demodb::DemoOptions options = chosenOptions();
        options.folder = dir.string();
        // The path is recorded before the exit handler is registered and the databases are
        // generated. removeDemoFolder then deletes whatever was written, even a half-built folder.
        folderPath() = dir.string();
        std::atexit(removeDemoFolder);
        demodb::createDemoDatabases(options);
        return dir.string();
    }();
    return folder;
}

void setDemoOptions(long long lines, std::uint64_t seed)
{
    chosenOptions().lines = lines;
    if (seed != 0)
        chosenOptions().seed = seed;
}

Db *DemoDbTest::db_ = nullptr;

void DemoDbTest::SetUpTestSuite()
{
    // The guard keeps one connection open at a time. TearDownTestSuite deletes it and resets the
    // pointer, so the next suite opens a fresh one.
    if (!db_)
        db_ = new Db(demoFolder() + "/DEMO.db");
}

void DemoDbTest::TearDownTestSuite()
{
    delete db_;
    db_ = nullptr;
}

} // namespace demotest
