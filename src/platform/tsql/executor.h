// Runs SQL Server text on an SQLite connection: translates it (cached by
// text), splits batches, carries out IF EXISTS/ELSE, EXEC and @@IDENTITY, and
// hands back the last result set as a prepared statement that the caller steps
// through, so that large results stream instead of being copied.
// Keep one Executor per connection: it counts nested BEGIN TRANSACTIONs.
#pragma once

#include "platform/tsql/plan.h"
#include "platform/tsql/procedure_registry.h"
#include "platform/tsql/value.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tsql {

struct KeyedDelete;
struct InsertParts;
struct Shape;
struct ShapedSelect;

class StatementCache;
class ColumnTypes;

// Gives a statement back to the cache of the Executor that prepared it (reset,
// bindings cleared), or finalizes it when there is none any more.
struct StmtDeleter
{
    std::weak_ptr<StatementCache> cache;
    void operator()(sqlite3_stmt *stmt) const;
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// Rows the statement just stepped on `db` changed, given the connection's
// total count of changes before it: its own changes, or, for a statement on a
// view, the rows its INSTEAD OF triggers wrote.
long long rowsChanged(sqlite3 *db, long long totalBefore);

struct ExecResult
{
    StmtPtr rows;                // positioned before its first row; null when the text returns no rows
    long long rowsAffected = -1; // rows changed by the data statements of the text, -1 when none ran
};

class Executor
{
public:
    // `folder`: where the database file lives; four-part names and other
    // databases are files "<name>.db" in it. The registry defaults to the global one.
    Executor(sqlite3 *db, std::string folder, ProcedureRegistry *procs = nullptr);
    ~Executor();
    Executor(const Executor &) = delete;
    Executor &operator=(const Executor &) = delete;

    // Throws SqlError. `params` bind positional "?" of the statement that yields the rows
    // (or of the single statement when the text holds one).
    ExecResult execute(const std::string &sqlServerText, const Values &params = {});

    // Runs procedure `name` with `args` (a stored-procedure command).
    ExecResult callProcedure(const std::string &name, const Values &args);

    // Attaches another database a statement names ("<folder>/<name>.db") as
    // `database`, in place of a plain ATTACH: the connection's owner looks
    // at the file before the library touches it. Called before each
    // statement that names the database, also once it is attached (`file`
    // then empty): false when the owner let it go (it left its path), and
    // it is attached anew. Throws SqlError when the database must not be
    // used.
    using Attacher = std::function<bool(const std::string &database, const std::string &file)>;
    void setAttacher(Attacher attacher) { attacher_ = std::move(attacher); }

    // SQLite text, not translated, prepared through the statement cache (the
    // data layer writes a recordset's rows with the same insert per row).
    // Null when SQLite refuses it: the error is the connection's.
    StmtPtr prepareSqlite(const std::string &sqliteText);

private:
    struct Run;
    void runSteps(const std::vector<Step> &steps, Run &run);
    ExecResult runShaped(const ShapedSelect &select, const std::vector<std::string> &literals);
    void learnShape(const Shape &shape, const Plan &plan, sqlite3_stmt *rows);
    void runSql(const Step &step, Run &run);
    void runStatement(const std::string &sql, int paramCount, Run &run);
    void runKeyedDelete(const KeyedDelete &d, const std::string &sql, Run &run);
    bool ledByIndex(const KeyedDelete &d);
    bool runKeepingOthers(const KeyedDelete &d, Run &run);
    static constexpr long long MaxKept = 100000;
    const std::map<std::string, int> &widthsOf(const InsertParts &parts);
    void followSchema();
    bool condition(const Step &step, Run &run);
    void transaction(Step::Kind kind, Run &run);
    void runProcedure(const std::string &name, const Values &args, Run &run);
    void attach(const std::string &database);
    StmtPtr prepare(const std::string &sql);
    void bindNext(sqlite3_stmt *stmt, int count, Run &run);
    [[noreturn]] void fail();

    sqlite3 *db_;
    std::string folder_;
    ProcedureRegistry *procs_;
    Attacher attacher_;
    int nesting_ = 0; // BEGIN TRANSACTIONs inside the one SQLite transaction
    // Prepared statements kept by their text: a statement run again (a
    // command per row, the same query per voucher) skips SQLite's parse and plan.
    std::shared_ptr<StatementCache> statements_;
    std::unordered_map<std::string, bool> ledByIndex_;                   // "table.column", lower case
    std::unordered_map<std::string, std::map<std::string, int>> widths_; // "schema.table", lower case
    long long listsSchema_ = 0; // the statement cache's schema count the two lists above were read under
    // The column names some table declares a date, for the ORDER BY of a date
    // column by its instants (date_order.h); read when first asked.
    std::unique_ptr<ColumnTypes> dateColumns_;
    // The connection's last row id when the running batch began, read by
    // tsql_scope_identity() (which holds its own share of it).
    std::shared_ptr<long long> batchStartRowid_;
};

// Registers on a fresh connection what the dialect needs: the TSQL collation,
// the SQL Server functions, the typed "+" and the LIKE with character classes.
void installFunctions(sqlite3 *db);

} // namespace tsql
