#include "platform/tsql/executor.h"

#include "platform/runtime/strings.h"
#include "platform/tsql/date_order.h"
#include "platform/tsql/keyed_delete.h"
#include "platform/tsql/numeric_type.h"
#include "platform/tsql/schema_watch.h"
#include "platform/tsql/sql_error.h"
#include "platform/tsql/statement_shape.h"
#include "platform/tsql/tokenizer.h"
#include "platform/tsql/translation_cache.h"
#include "platform/tsql/width_cut.h"

#include <sqlite3.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace tsql {

// Idle prepared statements of one connection, the most recently used last.
// A statement in use (a recordset still open on it) is out of the cache, so
// the same text run again meanwhile gets a statement of its own.
// A statement is taken again only under the schema it was prepared under:
// SQLite prepares a statement again when it first steps after a change, but
// its columns would still be the old ones until then (the recordset reads
// them after the first step for that reason). The connection's own changes are seen as they are
// prepared (the authorizer); another connection's when a statement had to be
// prepared again, after which none of the others is taken.
class StatementCache
{
public:
    static constexpr std::size_t Capacity = 64;

    // `schemaChanges`: the connection's count of schema changes seen, which
    // outlives the cache (schema_watch.h).
    explicit StatementCache(long long *schemaChanges) : schema_(*schemaChanges) {}

    ~StatementCache()
    {
        for (const Idle &idle : idle_)
            sqlite3_finalize(idle.stmt);
    }

    // By the text it was asked for, which is not always the text prepared
    // (a date column's order, date_order.h).
    sqlite3_stmt *take(const std::string &sql)
    {
        for (std::size_t i = idle_.size(); i-- > 0;) {
            if (idle_[i].text == sql) {
                Idle found = std::move(idle_[i]);
                idle_.erase(idle_.begin() + long(i));
                if (found.schema == schema_) {
                    inUse_[found.stmt] = {found.schema, std::move(found.text)};
                    return found.stmt;
                }
                sqlite3_finalize(found.stmt);
                return nullptr;
            }
        }
        return nullptr;
    }

    // Marked before SQLite prepares it: a change in between leaves it marked
    // older than it is, never newer.
    long long schema() const { return schema_; }
    void prepared(sqlite3_stmt *stmt, long long schema, const std::string &sql) { inUse_[stmt] = {schema, sql}; }

    void give(sqlite3_stmt *stmt)
    {
        if (sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 1) > 0)
            ++schema_;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        const auto it = inUse_.find(stmt);
        if (it == inUse_.end() || it->second.schema != schema_) {
            if (it != inUse_.end())
                inUse_.erase(it);
            sqlite3_finalize(stmt);
            return;
        }
        idle_.push_back({stmt, it->second.schema, std::move(it->second.text)});
        inUse_.erase(it);
        if (idle_.size() > Capacity) {
            sqlite3_finalize(idle_.front().stmt);
            idle_.erase(idle_.begin());
        }
    }

private:
    struct Prepared
    {
        long long schema; // the schema it was prepared under
        std::string text; // the text it was asked for
    };
    struct Idle
    {
        sqlite3_stmt *stmt;
        long long schema;
        std::string text;
    };
    long long &schema_;
    std::vector<Idle> idle_;
    std::unordered_map<sqlite3_stmt *, Prepared> inUse_;
};

void StmtDeleter::operator()(sqlite3_stmt *stmt) const
{
    if (const auto kept = cache.lock())
        kept->give(stmt);
    else
        sqlite3_finalize(stmt);
}

struct Executor::Run
{
    explicit Run(const Values &p) : params(p) {}
    const Values &params;
    std::size_t nextParam = 0;
    StmtPtr result;
    long long rowsAffected = -1;
    bool openedTransaction = false;
};

namespace {

// A data statement, led by its verb or by a WITH whose statement writes.
bool changesRows(const std::string &sql, sqlite3_stmt *stmt)
{
    auto startsWith = [&](const char *word) {
        std::size_t i = 0;
        for (; word[i]; ++i)
            if (i >= sql.size() || std::toupper(static_cast<unsigned char>(sql[i])) != word[i])
                return false;
        return true;
    };
    return startsWith("INSERT") || startsWith("UPDATE") || startsWith("DELETE") ||
           (startsWith("WITH") && !sqlite3_stmt_readonly(stmt));
}

// "<folder>/<name>.db", the name matched without regard to letter case.
std::filesystem::path databaseFile(const std::string &folder, const std::string &name)
{
    namespace fs = std::filesystem;
    const fs::path exact = fs::path(folder) / (name + ".db");
    std::error_code ec;
    if (fs::exists(exact, ec))
        return exact;
    std::string wanted = name + ".db";
    for (auto &c : wanted)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const auto &entry : fs::directory_iterator(folder, ec)) {
        std::string file = entry.path().filename().string();
        for (auto &c : file)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (file == wanted)
            return entry.path();
    }
    return {};
}

} // namespace

Executor::Executor(sqlite3 *db, std::string folder, ProcedureRegistry *procs)
    : db_(db), folder_(std::move(folder)), procs_(procs ? procs : &ProcedureRegistry::global()),
      statements_(std::make_shared<StatementCache>(watchSchemaOf(db)))
{
    // SCOPE_IDENTITY(): the row id of an insert of this batch, NULL when the
    // batch inserted nothing (@@IDENTITY keeps the connection's last one).
    batchStartRowid_ = std::make_shared<long long>(sqlite3_last_insert_rowid(db_));
    using Share = std::shared_ptr<long long>;
    auto scopeIdentity = [](sqlite3_context *ctx, int, sqlite3_value **) {
        const long long start = **static_cast<Share *>(sqlite3_user_data(ctx));
        const long long last = sqlite3_last_insert_rowid(sqlite3_context_db_handle(ctx));
        if (last == start)
            return sqlite3_result_null(ctx);
        sqlite3_result_int64(ctx, last);
    };
    sqlite3_create_function_v2(db_, "tsql_scope_identity", 0, SQLITE_UTF8, new Share(batchStartRowid_), scopeIdentity,
                               nullptr, nullptr, [](void *p) { delete static_cast<Share *>(p); });
}

Executor::~Executor()
{
    statements_.reset();
    unwatchSchemaOf(db_);
}

ExecResult Executor::execute(const std::string &text, const Values &params)
{
    // A SELECT met before with other literals runs on its shape's statement.
    // A shape is learnt at its second meeting, so that a text sent once costs
    // no second translation.
    std::optional<Shape> shape;
    if (params.empty())
        shape = shapeOf(text);
    if (shape) {
        const KnownShape *known = knownShape(shape->key);
        if (known && known->select) {
            const std::shared_ptr<const ShapedSelect> select = known->select;
            return runShaped(*select, shape->literals);
        }
        if (!known)
            rememberShape(shape->key, {});
        if (!known || known->refused)
            shape.reset();
    }
    const auto plan = cachedPlan(text);
    for (const auto &database : plan->attach)
        attach(database);
    *batchStartRowid_ = sqlite3_last_insert_rowid(db_);
    Run run{params};
    try {
        runSteps(plan->steps, run);
    } catch (...) {
        // A batch that opened a transaction and failed half-way leaves nothing behind.
        if (run.openedTransaction && !sqlite3_get_autocommit(db_)) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            nesting_ = 0;
        }
        throw;
    }
    if (shape)
        learnShape(*shape, *plan, run.result.get());
    return {std::move(run.result), run.rowsAffected};
}

namespace {

bool sameText(const char *a, const char *b)
{
    return a == b || (a && b && std::strcmp(a, b) == 0);
}

// The recordset reads its fields' names, declared types and base columns
// from the statement: the shape's must give what the text's gave.
bool sameColumns(sqlite3_stmt *a, sqlite3_stmt *b)
{
    const int n = sqlite3_column_count(a);
    if (n != sqlite3_column_count(b))
        return false;
    for (int i = 0; i < n; ++i)
        if (!sameText(sqlite3_column_name(a, i), sqlite3_column_name(b, i)) ||
            !sameText(sqlite3_column_decltype(a, i), sqlite3_column_decltype(b, i)) ||
            !sameText(sqlite3_column_database_name(a, i), sqlite3_column_database_name(b, i)) ||
            !sameText(sqlite3_column_table_name(a, i), sqlite3_column_table_name(b, i)) ||
            !sameText(sqlite3_column_origin_name(a, i), sqlite3_column_origin_name(b, i)))
            return false;
    return true;
}

} // namespace

// After the text ran as written: its shape's translation is kept when it is
// the text's own with parameters for the literals, and its statement names
// the same columns. Whatever fails here only leaves the shape refused.
void Executor::learnShape(const Shape &shape, const Plan &plan, sqlite3_stmt *rows)
{
    KnownShape known;
    known.refused = true;
    try {
        std::optional<ShapedSelect> select = rows ? translateShape(shape, plan) : std::nullopt;
        if (select) {
            StmtPtr stmt = prepare(select->sql);
            if (sameColumns(stmt.get(), rows)) {
                known.refused = false;
                known.select = std::make_shared<const ShapedSelect>(std::move(*select));
            }
        }
    } catch (const std::exception &) {
    }
    rememberShape(shape.key, std::move(known));
}

// The literals bound as texts, as SQLite holds a text literal: the same
// value, no affinity of its own.
ExecResult Executor::runShaped(const ShapedSelect &select, const std::vector<std::string> &literals)
{
    for (const auto &database : select.attach)
        attach(database);
    *batchStartRowid_ = sqlite3_last_insert_rowid(db_);
    Values values;
    values.reserve(literals.size());
    for (const std::string &literal : literals)
        values.emplace_back(unquoted(literal));
    Run run{values};
    runStatement(select.sql, int(values.size()), run);
    return {std::move(run.result), run.rowsAffected};
}

ExecResult Executor::callProcedure(const std::string &name, const Values &args)
{
    static const Values none;
    Run run{none};
    runProcedure(name, args, run);
    return {std::move(run.result), run.rowsAffected};
}

void Executor::runSteps(const std::vector<Step> &steps, Run &run)
{
    for (const Step &step : steps) {
        switch (step.kind) {
        case Step::Sql:
            runSql(step, run);
            break;
        case Step::If:
            runSteps(condition(step, run) ? step.thenSteps : step.elseSteps, run);
            break;
        case Step::Begin:
        case Step::Commit:
        case Step::Rollback:
            transaction(step.kind, run);
            break;
        case Step::Exec: {
            Values args;
            for (const auto &arg : step.args) {
                if (!arg.isParam)
                    args.push_back(arg.value);
                else if (run.nextParam < run.params.size())
                    args.push_back(run.params[run.nextParam++]);
                else
                    args.emplace_back();
            }
            runProcedure(step.procedure, args, run);
            break;
        }
        case Step::Nothing:
            break;
        }
    }
}

long long rowsChanged(sqlite3 *db, long long totalBefore)
{
    const long long directos = sqlite3_changes(db);
    if (directos > 0)
        return directos;
    // A statement on a view is carried out by its INSTEAD OF triggers, whose
    // rows sqlite3_changes leaves out; the server counts them.
    return sqlite3_total_changes(db) - totalBefore;
}

void Executor::runSql(const Step &step, Run &run)
{
    if (step.paramCount == 0) {
        if (const std::optional<KeyedDelete> d = keyedDelete(step.sql); d && ledByIndex(*d)) {
            runKeyedDelete(*d, step.sql, run);
            return;
        }
    }
    if (const std::optional<InsertParts> parts = insertParts(step.sql)) {
        if (const std::optional<std::string> cut = cutInsert(*parts, widthsOf(*parts))) {
            runStatement(*cut, step.paramCount, run);
            return;
        }
    }
    runStatement(step.sql, step.paramCount, run);
}

// Both lists belong to the schema: they start over once it changed (by this
// connection, or by another as a statement of this one found).
void Executor::followSchema()
{
    if (statements_->schema() == listsSchema_)
        return;
    listsSchema_ = statements_->schema();
    widths_.clear();
    ledByIndex_.clear();
}

// Read once per table and schema.
const Widths &Executor::widthsOf(const InsertParts &parts)
{
    followSchema();
    const std::string name = rt::LCase(parts.schema + "." + parts.table);
    if (const auto found = widths_.find(name); found != widths_.end())
        return found->second;
    return widths_[name] = cutWidths(db_, parts.schema, parts.table);
}

// Only where an index leads with the key's column: there the probe for other
// keys is three seeks; elsewhere it could cost more than the delete saves.
bool Executor::ledByIndex(const KeyedDelete &d)
{
    followSchema();
    const std::string name = rt::LCase(d.table + "." + d.column);
    if (const auto found = ledByIndex_.find(name); found != ledByIndex_.end())
        return found->second;
    StmtPtr stmt = prepare("SELECT 1 FROM pragma_index_list(?1) l, pragma_index_info(l.name) i "
                           "WHERE i.seqno = 0 AND i.name = ?2 COLLATE NOCASE");
    sqlite3_bind_text(stmt.get(), 1, d.table.c_str(), int(d.table.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt.get(), 2, d.column.c_str(), int(d.column.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail();
    return ledByIndex_[name] = rc == SQLITE_ROW;
}

// The probe and the delete run in one transaction that holds the write lock
// from its start (or inside the caller's, whose snapshot SQLite refuses to
// write from once another connection wrote): no row of another key can come
// in between and be taken with the table.
void Executor::runKeyedDelete(const KeyedDelete &d, const std::string &sql, Run &run)
{
    const bool own = sqlite3_get_autocommit(db_) != 0;
    if (own && sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail();
    try {
        bool others = true;
        {
            StmtPtr probe = prepare(d.otherKeysQuery());
            if (sqlite3_step(probe.get()) != SQLITE_ROW)
                fail();
            others = sqlite3_column_int(probe.get(), 0) != 0;
        }
        if (!others || !runKeepingOthers(d, run))
            runStatement(others ? sql : d.wholeTable(), 0, run);
        if (own && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    } catch (...) {
        if (own)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// Inside runKeyedDelete's transaction. Worth it when the rows kept are at
// most a fifth of the table (at least four rows of the key for each row of
// another key) and at most MaxKept: putting a row back costs about twice
// what deleting one does. False, with nothing changed, when it is not.
bool Executor::runKeepingOthers(const KeyedDelete &d, Run &run)
{
    auto number = [&](const std::string &query) {
        StmtPtr stmt = prepare(query);
        if (sqlite3_step(stmt.get()) != SQLITE_ROW)
            fail();
        return sqlite3_column_int64(stmt.get(), 0);
    };
    // Counted with bounds: neither side is read further than the choice needs.
    const long long others = number(d.otherRowsQuery(MaxKept + 1));
    if (others > MaxKept || number(d.keyRowsQuery(4 * others)) < 4 * others)
        return false;
    // Asked each time, not kept: a column added since would otherwise be
    // left out of the rows put back.
    if (number(d.refillableQuery()) == 0)
        return false;
    std::string columns;
    {
        StmtPtr stmt = prepare(d.storedColumnsQuery());
        if (sqlite3_step(stmt.get()) != SQLITE_ROW)
            fail();
        if (const unsigned char *text = sqlite3_column_text(stmt.get(), 0))
            columns = reinterpret_cast<const char *>(text);
    }
    if (columns.empty())
        return false;
    auto exec = [&](const std::string &sql) {
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    };
    // A savepoint, so that a failure inside the caller's transaction leaves
    // the table as it was, not emptied.
    exec("SAVEPOINT tsql_keyed_delete");
    try {
        exec(d.makeKept(columns));
        exec(d.keepOthers(columns));
        const long long kept = sqlite3_changes64(db_);
        exec(d.emptyTable());
        const long long deleted = sqlite3_changes64(db_) - kept;
        exec(d.putBack(columns));
        exec(d.clearKept(columns));
        exec("RELEASE tsql_keyed_delete");
        run.rowsAffected = (run.rowsAffected < 0 ? 0 : run.rowsAffected) + deleted;
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK TO tsql_keyed_delete; RELEASE tsql_keyed_delete", nullptr, nullptr, nullptr);
        throw;
    }
    return true;
}

void Executor::runStatement(const std::string &sql, int paramCount, Run &run)
{
    StmtPtr stmt = prepare(sql);
    bindNext(stmt.get(), paramCount, run);
    if (sqlite3_column_count(stmt.get()) > 0 && sqlite3_stmt_readonly(stmt.get())) {
        // Rows are the caller's to step through; a later result set replaces this one.
        run.result = std::move(stmt);
        return;
    }
    const long long antes = sqlite3_total_changes(db_);
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail();
    if (changesRows(sql, stmt.get()))
        run.rowsAffected = (run.rowsAffected < 0 ? 0 : run.rowsAffected) + rowsChanged(db_, antes);
}

bool Executor::condition(const Step &step, Run &run)
{
    StmtPtr stmt = prepare(step.sql);
    bindNext(stmt.get(), step.paramCount, run);
    const int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW)
        fail();
    return sqlite3_column_int(stmt.get(), 0) != 0;
}

void Executor::transaction(Step::Kind kind, Run &run)
{
    const bool inTransaction = !sqlite3_get_autocommit(db_);
    auto exec = [&](const char *sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    };
    switch (kind) {
    case Step::Begin:
        if (inTransaction) {
            ++nesting_;
        } else {
            exec("BEGIN");
            run.openedTransaction = true;
        }
        return;
    case Step::Commit:
        if (nesting_ > 0) {
            --nesting_;
        } else if (inTransaction) {
            exec("COMMIT");
            run.openedTransaction = false;
        } else {
            throw SqlError(3902, 0, "The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.");
        }
        return;
    case Step::Rollback:
        if (!inTransaction)
            throw SqlError(3903, 0, "The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.");
        nesting_ = 0;
        exec("ROLLBACK");
        run.openedTransaction = false;
        return;
    default:
        return;
    }
}

void Executor::runProcedure(const std::string &name, const Values &args, Run &run)
{
    const Procedure *proc = procs_->find(name);
    if (!proc)
        throw SqlError(native::UnknownProcedure, 0, "Could not find stored procedure '" + name + "'.");
    ProcedureContext context{db_, folder_};
    ProcedureResult result = (*proc)(context, args);
    if (!result.resultQuery)
        return;
    StmtPtr stmt = prepare(*result.resultQuery);
    Run inner{result.resultParams};
    bindNext(stmt.get(), sqlite3_bind_parameter_count(stmt.get()), inner);
    run.result = std::move(stmt);
}

void Executor::attach(const std::string &database)
{
    // Attached earlier on this connection (and still the file attached).
    if (sqlite3_db_filename(db_, database.c_str()) && (!attacher_ || attacher_(database, {})))
        return;
    const auto file = databaseFile(folder_, database);
    if (file.empty())
        throw SqlError(native::LostConnection, SQLITE_CANTOPEN, "Database '" + database + "' does not exist.");
    if (attacher_) {
        attacher_(database, file.string());
        return;
    }
    StmtPtr stmt = prepare("ATTACH DATABASE ?1 AS \"" + database + "\"");
    const std::string path = file.string();
    sqlite3_bind_text(stmt.get(), 1, path.c_str(), int(path.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(stmt.get()) != SQLITE_DONE)
        fail();
}

StmtPtr Executor::prepareSqlite(const std::string &sql)
{
    sqlite3_stmt *raw = statements_->take(sql);
    if (!raw) {
        const long long schema = statements_->schema();
        if (!dateColumns_)
            dateColumns_ = std::make_unique<ColumnTypes>();
        // Kept by the text as written: a schema change that makes a column a
        // date, or no more one, prepares every statement again anyway.
        const std::string text = orderDatesByInstant(db_, *dateColumns_, sql);
        if (sqlite3_prepare_v2(db_, text.c_str(), int(text.size()), &raw, nullptr) != SQLITE_OK || !raw)
            return StmtPtr(nullptr, StmtDeleter{statements_});
        statements_->prepared(raw, schema, sql);
    }
    return StmtPtr(raw, StmtDeleter{statements_});
}

StmtPtr Executor::prepare(const std::string &sql)
{
    StmtPtr stmt = prepareSqlite(sql);
    if (!stmt && sqlite3_errcode(db_) != SQLITE_OK)
        fail();
    return stmt;
}

void Executor::bindNext(sqlite3_stmt *stmt, int count, Run &run)
{
    for (int i = 1; i <= count && run.nextParam < run.params.size(); ++i) {
        const Value &v = run.params[run.nextParam++];
        if (const auto *n = std::get_if<std::int64_t>(&v))
            sqlite3_bind_int64(stmt, i, *n);
        else if (const auto *d = std::get_if<double>(&v))
            sqlite3_bind_double(stmt, i, *d);
        else if (const auto *s = std::get_if<std::string>(&v))
            sqlite3_bind_text(stmt, i, s->data(), int(s->size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(stmt, i);
    }
}

void Executor::fail()
{
    const int code = sqlite3_extended_errcode(db_);
    std::string message = sqlite3_errmsg(db_);
    // A function of the server that the dialect does not carry (PATINDEX,
    // STUFF, EOMONTH ...) fails in the server's words and says why.
    constexpr std::string_view noFunction = "no such function: ";
    if (message.rfind(noFunction, 0) == 0) {
        const std::string name = message.substr(noFunction.size());
        message = "'" + name + "' is not a recognized built-in function name: the embedded database (SQLite) does " +
                  "not support the function " + name + ".";
        throw SqlError(native::UnknownFunction, code, message);
    }
    throw SqlError(native::fromSqlite(code, message), code, message);
}

} // namespace tsql
