// The SQLite provider: a database file opened with the SQL Server dialect
// installed, every statement passed through the dialect's executor.
#include "platform/adodb/ado_error.h"
#include "platform/adodb/data_types.h"
#include "platform/adodb/provider_factory.h"
#include "platform/adodb/quiet_timer.h"
#include "platform/adodb/sqlite/log_holders.h"
#include "platform/adodb/sqlite/opened_file.h"
#include "platform/adodb/sqlite/sqlite_values.h"
#include "platform/adodb/statement_pulse.h"
#include "platform/tsql/executor.h"
#include "platform/tsql/procedures/suite_procedures.h"
#include "platform/tsql/sql_error.h"
#include "platform/tsql/tokenizer.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <utility>

namespace adodb::detail {

namespace {

constexpr const char *Source = "SQLite";

ProviderError sqlError(int nativeError, const std::string &message)
{
    return ProviderError(numberForNative(nativeError), nativeError, sqlStateForNative(nativeError), message, Source);
}

// What every call says once the file opened is no longer at its path.
ProviderError lostConnectionError(const std::string &database)
{
    return sqlError(native::LostConnection,
                    "General network error: the database \"" + database + "\" cannot be reached.");
}

// The same once the loss is the file's: moved, replaced, or its log taken.
ProviderError movedFileError(const std::string &database)
{
    return sqlError(native::LostConnection, "General network error: the database \"" + database +
                                                "\" was moved or replaced while the program had it open.");
}

ProviderError engineError(sqlite3 *db)
{
    int code = sqlite3_extended_errcode(db);
    std::string message = sqlite3_errmsg(db);
    return sqlError(native::fromSqlite(code, message), message);
}

struct StmtCloser
{
    void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtCloser>;

// "<folder>/<name>.db" as the program names it, found without regard to case.
std::filesystem::path findFile(const std::filesystem::path &wanted)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(wanted, ec))
        return wanted;
    fs::path folder = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
    std::string name = foldName(wanted.filename().string());
    for (const auto &entry : fs::directory_iterator(folder, ec))
        if (foldName(entry.path().filename().string()) == name)
            return entry.path();
    return {};
}

// Holds a connection's lock (none where the library was built without).
class RowLock
{
public:
    explicit RowLock(sqlite3 *db) : mutex_(sqlite3_db_mutex(db)) { sqlite3_mutex_enter(mutex_); }
    ~RowLock() { sqlite3_mutex_leave(mutex_); }
    RowLock(const RowLock &) = delete;
    RowLock &operator=(const RowLock &) = delete;

private:
    sqlite3_mutex *mutex_;
};

class SqliteRows;

// The rows this connection has open, and whether a call of the library
// runs (a statement stepping further down the stack, the timer run from its
// pulse): a build's end finishes the open ones only when none does.
struct OpenRows
{
    std::vector<SqliteRows *> open;
    int inCall = 0;
};

// A call of the library under way, for its length.
class InCall
{
public:
    explicit InCall(OpenRows &rows) : rows_(rows) { ++rows_.inCall; }
    ~InCall() { --rows_.inCall; }
    InCall(const InCall &) = delete;
    InCall &operator=(const InCall &) = delete;

private:
    OpenRows &rows_;
};

class SqliteRows final : public RowSource
{
public:
    // The columns are read after the first step: that step is where SQLite
    // compares the statement with the file's schema and prepares it again
    // when another program changed a table since (rebuilt it with its columns
    // in another order, dropped or renamed one, redefined a view). Read
    // before it, a kept statement, a shape's or even a freshly prepared one
    // named the old columns over the new rows.
    // `ended`: set once the connection ended what it held open on a file
    // that moved (its statements reset: stepping on would read from the
    // first row again); `database` names it in the lost connection's text.
    SqliteRows(tsql::StmtPtr stmt, sqlite3 *db, std::shared_ptr<const bool> ended, std::string database,
               std::shared_ptr<OpenRows> registry)
        : stmt_(std::move(stmt)), db_(db), ended_(std::move(ended)), database_(std::move(database)),
          registry_(std::move(registry))
    {
        step();
        stepped_ = true;
        sqlite3_stmt *s = stmt_.get();
        int n = sqlite3_column_count(s);
        columns_.resize(static_cast<std::size_t>(n));
        untypedColumns_.assign(static_cast<std::size_t>(n), false);
        for (int i = 0; i < n; ++i) {
            ColumnInfo &c = columns_[static_cast<std::size_t>(i)];
            c.name = sqlite3_column_name(s, i);
            const char *decl = sqlite3_column_decltype(s, i);
            const bool untyped = !decl || !*decl;
            untypedColumns_[static_cast<std::size_t>(i)] = untyped;
            const TypeInfo t = untyped ? typeOfFirstValue(i) : typeFromDeclared(decl);
            c.type = t.type;
            c.definedSize = t.definedSize;
            c.precision = t.precision;
            c.scale = t.scale;
            if (const char *table = sqlite3_column_table_name(s, i))
                c.baseTable = table;
            if (const char *origin = sqlite3_column_origin_name(s, i))
                c.baseColumn = origin;
        }
        registry_->open.push_back(this);
    }

    ~SqliteRows() override { std::erase(registry_->open, this); }
    SqliteRows(const SqliteRows &) = delete;
    SqliteRows &operator=(const SqliteRows &) = delete;

    const std::vector<ColumnInfo> &columns() const override { return columns_; }

    bool fetch(Row &row) override
    {
        // The row is read under one hold of the connection's lock: each
        // value read takes it again, and for the thread already holding it
        // that is a count, not an atomic operation; taken afresh three times
        // a value, the lock was most of the cost of reading a wide row.
        const RowLock lock(db_);
        if (*ended_)
            throw movedFileError(database_);
        // Rows a finish() read come first, also when it failed part way:
        // they were read already and must not be lost.
        if (!left_.empty()) {
            row = std::move(left_.front());
            left_.pop_front();
            return true;
        }
        if (finished_)
            return false;
        if (stepped_)
            stepped_ = false;
        else
            step();
        if (!pending_)
            return false;
        readRow(row);
        return true;
    }

    // Reads the rows not handed out yet into memory and lets go of the
    // statement, which holds a read of the log and keeps it from being
    // written into the file; fetch() hands them out as before. False when
    // the statement failed on the way (it is left as it was, its rows read
    // so far kept).
    bool finish()
    {
        if (finished_)
            return true;
        if (failure_)
            return false;
        const RowLock lock(db_);
        try {
            if (stepped_ && pending_) {
                left_.emplace_back();
                readRow(left_.back());
            }
            stepped_ = false;
            // Not past the last row: a statement stepped again after it
            // would run from its start.
            while (pending_) {
                step();
                if (pending_) {
                    left_.emplace_back();
                    readRow(left_.back());
                }
            }
        } catch (const ProviderError &) {
            return false; // kept by step(), told by the fetch past the rows read
        }
        sqlite3_reset(stmt_.get());
        finished_ = true;
        return true;
    }

private:
    void readRow(Row &row)
    {
        sqlite3_stmt *s = stmt_.get();
        row.resize(columns_.size());
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const bool untyped = i < untypedColumns_.size() && untypedColumns_[i];
            row[i] =
                untyped ? readUntypedColumn(s, static_cast<int>(i)) : readColumn(s, static_cast<int>(i), columns_[i]);
        }
    }

    // Expressions have no declared type: the first row's values give the
    // type the field reports. Each value is still read by its own storage
    // class: a first row holding NULL would otherwise make a money column
    // text and misread every later amount.
    TypeInfo typeOfFirstValue(int i) const
    {
        sqlite3_stmt *s = stmt_.get();
        const int storage = pending_ ? sqlite3_column_type(s, i) : SQLITE_TEXT;
        if (storage == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(s, i);
            return typeInfoFor(v > INT_MAX || v < INT_MIN ? DataType::BigInt : DataType::Integer);
        }
        return storage == SQLITE_FLOAT  ? typeInfoFor(DataType::Double)
               : storage == SQLITE_BLOB ? typeInfoFor(DataType::LongVarBinary)
                                        : typeInfoFor(DataType::VarChar, 8000);
    }

    // Every step of the statement, a fetch's and a finish()'s alike. SQLite
    // resets a statement stepped again after it failed, so the next step
    // would run it from its first row and hand out its rows a second time:
    // once failed, it stays failed, and every later step tells the failure
    // again.
    void step()
    {
        if (failure_)
            throw *failure_;
        const InCall call(*registry_);
        int rc = sqlite3_step(stmt_.get());
        if (rc == SQLITE_ROW) {
            pending_ = true;
            return;
        }
        pending_ = false;
        if (rc != SQLITE_DONE) {
            failure_ = engineError(db_);
            throw *failure_;
        }
    }

    tsql::StmtPtr stmt_;
    sqlite3 *db_;
    std::shared_ptr<const bool> ended_;
    std::string database_;
    std::shared_ptr<OpenRows> registry_;
    std::vector<ColumnInfo> columns_;
    std::vector<bool> untypedColumns_;
    bool pending_ = false; // the statement stands on a row
    bool stepped_ = false; // that row was stepped to ahead of fetch()
    // Read into memory and the statement let go (finish()).
    bool finished_ = false;
    std::deque<Row> left_;
    // Why a step failed: told again by every later step (step()).
    std::optional<ProviderError> failure_;
};

class SqliteSession final : public Session
{
public:
    SqliteSession(const Target &target, int commandTimeout)
        : folder_(target.folder), jet_(target.jet), commandTimeout_(commandTimeout)
    {
        openFile(target.file, target.database, target.sameFileAs);
    }

    ~SqliteSession() override
    {
        closeFile();
        // Closed without close(): told by the program all the same.
        keepLeftLogs(left_);
    }

    std::vector<LeftLog> close() override
    {
        closeFile();
        return std::exchange(left_, {});
    }

    Dialect dialect() const override { return Dialect::SQLite; }

    ExecResult execute(const std::string &text, const Row &params) override
    {
        checkAlive();
        const InCall call(*rows_);
        tsql::ExecResult r = guarded([&] { return executor_->execute(text, toSqlValues(params)); });
        return wrap(std::move(r));
    }

    ExecResult callProcedure(const std::string &name, const Row &params) override
    {
        checkAlive();
        const InCall call(*rows_);
        tsql::ExecResult r = guarded([&] { return executor_->callProcedure(name, toSqlValues(params)); });
        return wrap(std::move(r));
    }

    long long executeNative(const std::string &text, const Row &params, const std::vector<bool> &binary = {}) override
    {
        checkAlive();
        const InCall call(*rows_);
        tsql::StmtPtr stmt = executor_->prepareSqlite(text);
        if (!stmt)
            fail();
        bindValues(stmt.get(), params, binary);
        const long long antes = sqlite3_total_changes(db_);
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            fail();
        return tsql::rowsChanged(db_, antes);
    }

    void beginTransaction(IsolationLevel) override
    {
        // IMMEDIATE: a transaction that reads and then writes must not fail
        // half-way because another connection wrote in between.
        exec("BEGIN IMMEDIATE");
    }
    void commit() override
    {
        exec("COMMIT");
        if (mappedReads_ == 0 && scatteredReads_ == 0 && !settleLog(false))
            settleWhenQuiet();
    }
    void rollback() override
    {
        // On a file that moved, the call that saw it rolled back already.
        if (!sqlite3_get_autocommit(db_))
            exec("ROLLBACK");
        // What single statements wrote before the transaction is still in
        // the log.
        if (lost_)
            settleLost(false);
        if (ownFrames_ && mappedReads_ == 0 && scatteredReads_ == 0)
            settleWhenQuiet();
    }

    std::vector<TableEntry> tables() override
    {
        checkAlive();
        std::vector<TableEntry> out;
        Stmt stmt = prepare("SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view') "
                            "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY type, name");
        while (stepRow(stmt.get())) {
            std::string type = text(stmt.get(), 1) == "view" ? "VIEW" : "TABLE";
            out.push_back({database_, "", text(stmt.get(), 0), type});
        }
        return out;
    }

    std::vector<ColumnEntry> columns(const std::string &table) override
    {
        checkAlive();
        std::vector<ColumnEntry> out;
        std::vector<std::string> names;
        if (!table.empty()) {
            names.push_back(rightTrimmed(table));
        } else {
            for (const TableEntry &t : tables())
                names.push_back(t.name);
        }
        for (const std::string &name : names) {
            Stmt stmt = prepare("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1)");
            bindValues(stmt.get(), {rt::Variant(name)});
            std::string tableName = canonicalName(name);
            int ordinal = 0;
            while (stepRow(stmt.get())) {
                ColumnEntry c;
                c.catalog = database_;
                c.table = tableName;
                c.name = text(stmt.get(), 0);
                c.ordinal = ++ordinal;
                TypeInfo t = typeFromDeclared(text(stmt.get(), 1));
                c.type = t.type;
                c.maxLength = isTextType(t.type) ? t.definedSize : 0;
                c.precision = t.precision;
                c.scale = t.scale;
                c.nullable = sqlite3_column_int(stmt.get(), 2) == 0 && sqlite3_column_int(stmt.get(), 4) == 0;
                c.hasDefault = sqlite3_column_type(stmt.get(), 3) != SQLITE_NULL;
                if (c.hasDefault)
                    c.defaultText = text(stmt.get(), 3);
                out.push_back(std::move(c));
            }
        }
        return out;
    }

    std::vector<std::string> primaryKey(const std::string &table) override
    {
        checkAlive();
        Stmt stmt = prepare("SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk");
        bindValues(stmt.get(), {rt::Variant(table)});
        std::vector<std::string> key;
        while (stepRow(stmt.get()))
            key.push_back(text(stmt.get(), 0));
        return key;
    }

    bool isView(const std::string &name) override
    {
        checkAlive();
        Stmt stmt = prepare("SELECT 1 FROM sqlite_master WHERE type = 'view' AND name = ?1 COLLATE NOCASE");
        bindValues(stmt.get(), {rt::Variant(name)});
        return stepRow(stmt.get());
    }

    std::optional<std::int64_t> lastInsertId() override { return sqlite3_last_insert_rowid(db_); }

    std::string quoteName(const std::string &name) const override { return tsql::quoted(name, '"'); }

    std::string currentDatabase() override { return database_; }

    void setCurrentDatabase(const std::string &name) override
    {
        std::string wanted = rightTrimmed(name);
        if (wanted.empty() || sameName(wanted, database_))
            return;
        std::filesystem::path file = findFile(std::filesystem::path(folder_) / (wanted + ".db"));
        if (file.empty())
            throw ProviderError(errnum::ErrorsInCommand, 911, "42000",
                                "Database '" + wanted +
                                    "' does not exist. Make sure that the name is entered "
                                    "correctly.",
                                Source);
        closeFile();
        openFile(file.string(), wanted);
    }

    bool movedAway() const override { return movedAway_; }

    std::string openedFile() const override { return openedFile_; }

    void setCommandTimeout(int seconds) override
    {
        commandTimeout_ = seconds;
        if (db_)
            sqlite3_busy_timeout(db_, seconds <= 0 ? INT_MAX : seconds * 1000);
    }

    void setReads(ReadPattern pattern, bool on) override
    {
        int &scopes = pattern == ReadPattern::Sequential ? mappedReads_ : scatteredReads_;
        if (on)
            ++scopes;
        else if (scopes > 0)
            --scopes;
        applyReads();
        // The outermost scope ends with the build.
        if (!on && mappedReads_ == 0 && scatteredReads_ == 0)
            buildEnded();
    }

private:
    // A database a statement attached, and what is known of it as of the
    // connection's own file.
    struct AttachedFile
    {
        std::string database; // attached as
        std::string file;     // as the folder holds it
        std::unique_ptr<sqlite::ConnectionFiles> files;
        std::unique_ptr<sqlite::OpenedFile> opened;
    };

    void openFile(const std::string &wanted, const std::string &name, const std::string &sameFileAs = {},
                  int attempt = 0)
    {
        std::filesystem::path file = findFile(wanted);
        if (file.empty())
            throw cannotOpen(name, "the file " + wanted + " does not exist", "3024");
        // Opened again after the file it had open left the path: a file put
        // in its place is another database, whatever it holds; the program
        // stops there rather than go on in it.
        if (!sameFileAs.empty()) {
            const sqlite::OpenedFile::Identity now = sqlite::OpenedFile::of(file.string());
            if (!now.known || identityText(now) != sameFileAs)
                throw sqlError(native::LostConnection,
                               "General network error: the database \"" + name +
                                   "\" was moved or replaced while the program had it open; the file now at " +
                                   file.string() + " is another file, and it is not opened in its place.");
        }
        // SQLite takes an empty file for a new, empty database and would write
        // a header into it: a database cut to nothing (a failed copy, a full
        // disk) would then open as good and fail at every query instead.
        std::error_code sizeError;
        if (std::filesystem::file_size(file, sizeError) == 0 && !sizeError)
            throw cannotOpen(name, "the file " + file.string() + " is empty (0 bytes): it holds no database", "3051");
        // The library counts every allocation under a lock of its own for
        // figures the program never reads: one lock and its release per
        // allocation, a twentieth of a receipt's processor time. Only taken
        // before the library's first use in the process.
        static const bool uncounted = (sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0), true);
        (void)uncounted;
        // A workstation opening a database put in place of one that others
        // still have open would join their log (it lies beside the file's
        // name, every link followed) and their pages and its own would meet
        // in it: asked before the library touches the log, so that a
        // refused opener holds nothing of it.
        std::optional<sqlite::LogHolder> refusedBy;
        files_ = sqlite::ConnectionFiles::claim(file.string(), waitTime(), refusedBy);
        if (refusedBy)
            throw cannotOpen(name, refusal(file.string(), *refusedBy), "3051");
        if (!files_)
            throw cannotOpen(name, "the file " + file.string() + " cannot be opened", "3051");
        sqlite::lookPause(sqlite::LookMoment::BeforeOpen);
        sqlite3 *db = nullptr;
        int rc = sqlite3_open_v2(files_->name().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) {
            std::string message = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close_v2(db);
            files_.reset();
            throw cannotOpen(name, message, "3051");
        }
        // The file the library opened must be the one looked at: one renamed
        // over the path after the look would join the log of the file looked
        // at. Compared before any statement reads the log; the library has
        // read nothing yet, and its close writes nothing. Looked at again.
        if (!files_->isTheFileOpened(db, "main")) {
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_close_v2(db);
            files_.reset();
            if (attempt < 3)
                return openFile(wanted, name, sameFileAs, attempt + 1);
            throw cannotOpen(name, "the file " + file.string() + " kept changing while it was opened", "3051");
        }
        db_ = db;
        // The wait for another workstation's lock comes first.
        setCommandTimeout(commandTimeout_);
        // A file that is not a database (an Access file, say) fails here.
        char *message = nullptr;
        // WAL with synchronous NORMAL: a committed transaction survives a crash
        // of the program; a power cut may undo the last ones, never corrupt the
        // file. The page cache goes with the way a build reads (applyReads).
        // Deleted rows are zeroed in the pages written anyway, not by writing
        // the freed pages again (the system library's default): clearing a
        // build's rows costs a third.
        if (switchToWal(&message) != SQLITE_OK || sqlite3_exec(db_,
                                                               "PRAGMA synchronous=NORMAL; "
                                                               "PRAGMA secure_delete=FAST; PRAGMA foreign_keys=ON; "
                                                               "SELECT count(*) FROM sqlite_master",
                                                               nullptr, nullptr, &message) != SQLITE_OK) {
            std::string text = message ? message : "not a database";
            sqlite3_free(message);
            closeFile();
            throw cannotOpen(name, text, "3051");
        }
        // The statement above opened the log's index.
        files_->indexOpened();
        applyReads(); // the page cache's size too
        // A check run: SQLite hands back the rows of a statement without ORDER
        // BY in the other order, as another server might; a result that
        // changes with it relies on an order it never asked for.
        if (const char *reversed = std::getenv("TRELVOX_REVERSE_UNORDERED_SELECTS"); reversed && *reversed == '1')
            sqlite3_exec(db_, "PRAGMA reverse_unordered_selects=ON", nullptr, nullptr, nullptr);
        // Every few thousand virtual-machine steps of a running statement the
        // program may repaint its notice windows; the call never stops it.
        sqlite3_progress_handler(
            db_, 4000,
            [](void *) {
                statementPulse();
                return 0;
            },
            nullptr);
        tsql::installFunctions(db_);
        // The suite's database answers its stored procedures on every connection.
        static const bool suiteProcedures = (tsql::registerSuiteProcedures(), true);
        (void)suiteProcedures;
        executor_ = std::make_unique<tsql::Executor>(db_, folder_);
        executor_->setAttacher(
            [this](const std::string &database, const std::string &file) { return attach(database, file); });
        file_ = file.string();
        database_ = name;
        sqlite3_wal_hook(db_, &SqliteSession::committed, this);
        ownFrames_ = false;
        rowsOutOfFile_ = false;
        logDone_ = false;
        ended_ = std::make_shared<bool>(false);
        const sqlite::OpenedFile::Identity identity{files_->device(), files_->inode(), true};
        openedFile_ = identityText(identity);
        opened_ = std::make_unique<sqlite::OpenedFile>(file_, identity);
        lost_ = false;
        movedAway_ = false;
        logLeft_.clear();
    }

    // How long a lock of another workstation is waited for.
    std::chrono::milliseconds waitTime() const
    {
        return commandTimeout_ <= 0 ? std::chrono::milliseconds(INT_MAX) : std::chrono::seconds(commandTimeout_);
    }

    // A file as the connection's loss remembers it, "<device>:<inode>".
    static std::string identityText(const sqlite::OpenedFile::Identity &identity)
    {
        return std::to_string(identity.device) + ":" + std::to_string(identity.inode);
    }

    // After each commit that wrote to the log (the library's own hook,
    // taken in place of its automatic checkpoint, which it keeps).
    static int committed(void *self, sqlite3 *db, const char *name, int frames)
    {
        auto *session = static_cast<SqliteSession *>(self);
        session->ownFrames_ = true;
        if (frames >= AutoCheckpointFrames)
            sqlite3_wal_checkpoint(db, name);
        // A build's end and a transaction's commit settle their own rows; a
        // statement committed by itself is settled once the program is quiet.
        session->lastCommit_ = Clock::now();
        if (session->mappedReads_ == 0 && session->scatteredReads_ == 0)
            session->settleWhenQuiet();
        return SQLITE_OK;
    }

    // Rows this connection left in the log are written into its file once
    // no statement has committed for QuietDelay, from the event loop of the
    // thread that runs the statements (adodb/quiet_timer.h): one timer per
    // quiet spell, however many statements came before it, and the clock
    // read at each commit is the system's in-process clock (no system
    // call). A long-lived recordset or another workstation's read that
    // keeps the log from being emptied is waited out a QuietDelay at a
    // time; a transaction or a build settles at its own end. Where no timer
    // can be had, the rows wait for the next build's end, commit or close.
    void settleWhenQuiet()
    {
        if (!quietArmed_)
            quietIn(QuietDelay);
    }

    void quietIn(std::chrono::milliseconds after)
    {
        const std::weak_ptr<SqliteSession *> back = back_;
        quietArmed_ = callWhenQuiet(after, [back] {
            if (const std::shared_ptr<SqliteSession *> session = back.lock())
                (*session)->quietCame();
        });
    }

    void quietCame()
    {
        quietArmed_ = false;
        if (!db_ || (!ownFrames_ && !movedAway_))
            return;
        // Under the connection's own lock: a statement of another thread
        // that shares the connection is either over or not begun.
        const RowLock lock(db_);
        // A move since the last statement is met here first when no
        // statement came after it: the log is then no longer simply this
        // file's, and what may be written into the file is moved()'s to say.
        // Not from the pulse of a statement still stepping: what moved()
        // ends is under way further down the stack, and the call that
        // follows it sees the move.
        if (!lost_ && opened_ && !opened_->stillThere()) {
            if (rows_->inCall > 0)
                quietIn(QuietDelay);
            else
                moved(false);
            return;
        }
        // On a file that moved nothing of this connection's is open any
        // more (its statements reset, its transaction rolled back): only
        // another program's read keeps the log, whatever work the program
        // still has open around the lost connection's box, which waits
        // with this timer running. Tried each quiet second until written.
        if (lost_) {
            if (!settleLost(false))
                quietIn(QuietDelay);
            return;
        }
        // Statements kept committing: the spell counts from the last.
        const auto since = Clock::now() - lastCommit_;
        if (since < QuietDelay) {
            quietIn(std::chrono::ceil<std::chrono::milliseconds>(QuietDelay - since));
            return;
        }
        if (!sqlite3_get_autocommit(db_) || mappedReads_ > 0 || scatteredReads_ > 0)
            return;
        // A statement still stepping (the timer run from the pulse of a long
        // statement, a recordset read row by row) holds the log: the library
        // must not be re-entered under it, and it holds a read of its own.
        if (!stepping() && settleLog(false))
            return;
        quietIn(QuietDelay);
    }

    bool stepping() const
    {
        for (sqlite3_stmt *s = sqlite3_next_stmt(db_, nullptr); s; s = sqlite3_next_stmt(db_, s))
            if (sqlite3_stmt_busy(s))
                return true;
        return false;
    }

    // The outermost read scope closed: the build is over. It is also a look
    // at the file (free on the thread whose ring waits): a build that left
    // a recordset open and ends after the file moved ends that recordset
    // and settles the log at once, not at the next statement.
    void buildEnded()
    {
        if (!lost_ && opened_ && !opened_->stillThere()) {
            moved();
            return;
        }
        if (settleLost(false) || (finishOwnReads() && settleLost(false)))
            return;
        settleWhenQuiet();
    }

    // A recordset the build left open holds a read of the log, which keeps
    // it from being written into the file: its rows not read yet are read
    // into memory and its statement let go, so that the build's end never
    // waits on the program's own reads. Not while a call of the library runs
    // further down the stack (a statement stepping). True when one was.
    bool finishOwnReads()
    {
        if (rows_->inCall > 0 || rows_->open.empty())
            return false;
        bool any = false;
        for (SqliteRows *rows : std::vector<SqliteRows *>(rows_->open))
            any = rows->finish() || any;
        return any;
    }

    // The file opened is no longer at its path, or its log is no longer the
    // one there. What this connection holds open on it ends (its statements
    // reset, its transaction rolled back: that work failed with the file),
    // so that nothing keeps the log from being written into the file
    // opened, which is waited for as for any lock when `waitForReaders`.
    // Another program still reading an earlier state of the file can keep
    // it from being emptied past the wait: it is tried again when the
    // program is quiet, at every later call and at the close.
    void moved(bool waitForReaders = true)
    {
        lost_ = true;
        movedAway_ = true;
        endOpenWork();
        if (!settleMoved(waitForReaders))
            settleWhenQuiet();
    }

    // After a move, the log at the path is written into the file opened and
    // emptied by the library's own checkpoint (`PRAGMA
    // wal_checkpoint(TRUNCATE)`, through the connection's descriptor of the
    // file), whoever wrote it, when every frame in it is this file's: it is
    // still the log this connection opened, and no program holds it with
    // another database open. The other workstations on this file write
    // into the same log, and the last of them to close would leave it at
    // the path (the library does not checkpoint a file that moved) for the
    // next program to apply to whatever file is there then. Otherwise the
    // log is left alone for good (logDone_): a program on another database
    // may have written its pages into it, and writing them into this file
    // would damage it; and once the log at the path is not this one (a
    // program that opened a copy there removed it as it closed, having
    // written the log into that copy), the library's close must not write
    // this one over the file either, since a program may have written the
    // file since through a log of its own. True when nothing is left to do.
    bool settleMoved(bool waitForReaders)
    {
        if (logDone_ || !db_)
            return true;
        if (!opened_ || !opened_->logStillThere()) {
            logDone_ = true;
            return true;
        }
        if (const std::optional<sqlite::LogHolder> holder =
                files_ ? files_->anotherFileOnLog(waitTime()) : std::nullopt) {
            logDone_ = true;
            logLeft_ = logLeftFor(files_->name(), *holder);
            return true;
        }
        logDone_ = checkpoint(waitForReaders);
        return logDone_;
    }

    // A settle tried again on a lost connection (the call that saw the
    // loss waited its time-out already, unless told).
    bool settleLost(bool waitForReaders)
    {
        return movedAway_ ? settleMoved(waitForReaders) : settleLog(waitForReaders);
    }

    void endOpenWork()
    {
        *ended_ = true;
        for (sqlite3_stmt *s = sqlite3_next_stmt(db_, nullptr); s; s = sqlite3_next_stmt(db_, s))
            sqlite3_reset(s);
        if (!sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    // Writes the log into the file this connection opened, through the
    // library's own descriptor, and empties it, when this connection wrote
    // to it since it was last emptied. The log lies beside the path, not
    // beside the file: frames left in it are applied by the next program to
    // open whatever file is at the path then, another database put in place
    // of this one included (a damaged file, or another file's rows in a
    // copy of this one). A connection that wrote nothing leaves the log
    // alone: once the file moved, the log at the path may be another
    // program's, on the new file.
    // `waitForReaders`: wait as for any lock (the connection's time-out)
    // for other workstations reading an earlier state; otherwise a log
    // still read is left, and emptied at the next occasion. True when
    // nothing of this connection's is left in the log.
    bool settleLog(bool waitForReaders)
    {
        if (!db_ || !ownFrames_)
            return true;
        if (checkpoint(waitForReaders))
            ownFrames_ = false;
        return !ownFrames_;
    }

    // The log written into the file opened and emptied: true when it was.
    bool checkpoint(bool waitForReaders)
    {
        if (!waitForReaders)
            sqlite3_busy_handler(db_, nullptr, nullptr);
        // The pages are written and the disk waited on first without the
        // write lock, which the emptying then holds for a moment only:
        // another workstation's writes never wait on this one's disk.
        int frames = 0;
        int written = 0;
        sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, &frames, &written);
        const int rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, &frames, &written);
        rowsOutOfFile_ = rowsLeftOut(rc, frames, written);
        if (!waitForReaders)
            setCommandTimeout(commandTimeout_);
        return rc == SQLITE_OK;
    }

    // A checkpoint that could not empty the log (`rc`) left rows out of the
    // file when it could not write every frame in the log into it; one that
    // could not run at all may have.
    static bool rowsLeftOut(int rc, int frames, int written)
    {
        return rc != SQLITE_OK && (frames < 0 || written < frames);
    }

    // Switching a database still in rollback-journal mode to WAL turns this
    // connection's read lock into the exclusive lock that rewrites the file's
    // header, and SQLite does not wait on the busy handler for that step:
    // with several programs opening a new database at once, all but one were
    // refused with "database is locked". The switch is tried again, with
    // growing pauses, until the connection's time-out.
    int switchToWal(char **message)
    {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::seconds(commandTimeout_ <= 0 ? INT_MAX : commandTimeout_);
        int pause = 1; // milliseconds
        for (;;) {
            const int rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, message);
            if ((rc & 0xFF) != SQLITE_BUSY || Clock::now() >= deadline)
                return rc;
            sqlite3_free(*message);
            *message = nullptr;
            sqlite3_sleep(pause);
            pause = std::min(2 * pause, 50);
        }
    }

    // A build reads most of a large file in index order, page by page; read
    // through a map, the pages come from the system's cache without a copy
    // into the connection's. The connection's cache then holds only the pages
    // being written, and a small one serves better: every page the build
    // touches is first looked up there, through memory the cache's size
    // (kind 2 over the whole ledger: 5.3-6.4 s unmapped, 4.9-5.3 s mapped
    // with the small cache). A build that reads a few pages here and there,
    // each once (a receipt's vouchers spread over the ledger), reads them
    // without the map into the small cache: a mapped page costs a fault at
    // its first touch and each page the large cache takes in costs memory
    // touched for the first time, dearer than the copy of a read (1,000
    // spread vouchers: twice as fast as either). The large cache otherwise,
    // so that a report's resident memory is its own. The library takes the
    // change only when no statement holds mapped pages, which is so between
    // the builder's statements.
    void applyReads()
    {
        if (!db_)
            return;
        const int mapa = mappedReads_ > 0 ? INT_MAX : 0;
        const int cacheKiB = mappedReads_ > 0 || scatteredReads_ > 0 ? SmallCacheKiB : CacheKiB;
        const std::string pragmas =
            "PRAGMA mmap_size=" + std::to_string(mapa) + "; PRAGMA cache_size=" + std::to_string(-cacheKiB);
        sqlite3_exec(db_, pragmas.c_str(), nullptr, nullptr, nullptr);
    }

    void closeFile()
    {
        // The library checkpoints on its last connection's close, but not on
        // a file that moved: its log would stay at the path for the file now
        // there, so settleMoved() empties it first where it may. A file
        // still at its path is left to the library: emptying its log here
        // would take the write lock from the other workstations once more as
        // this one leaves.
        executor_.reset();
        // Each attached database decides its close from the same facts,
        // before the library's close reaches it.
        if (db_)
            for (const AttachedFile &attached : attached_)
                settleAttached(attached);
        if (db_ && opened_) {
            if (!lost_ && !opened_->stillThere()) {
                lost_ = true;
                movedAway_ = true;
            }
            if (movedAway_) {
                // What the close would undo or end anyway goes first: the
                // log cannot be written into the file under an open
                // transaction or a statement still reading.
                endOpenWork();
                settleMoved(true);
                // Rows the log still holds past the wait, which this
                // program's last connection of the file may yet write (no
                // other program writes a moved file's log), or a log left:
                // told.
                if (!logDone_ && rowsOutOfFile_ && files_ && files_->lastOfProgramOnFile())
                    logLeft_ = rowsNotWritten(files_->name());
                if (!logLeft_.empty())
                    left_.push_back({database_, file_, logLeft_});
            }
            // The library's close writes the log into the file when this is
            // the file's last connection, looking at the file's path only:
            // not with another program's database in the log too (a program
            // that opened the path while this file was away and still has
            // it), nor after a move (the log at the path, if it is still
            // this one, was emptied above).
            const std::optional<sqlite::LogHolder> holder =
                movedAway_ || !files_ ? std::nullopt : files_->anotherFileOnLog(waitTime());
            if (holder)
                left_.push_back({database_, file_, logLeftFor(files_->name(), *holder)});
            if (movedAway_ || holder) {
                closeAttachedAsTheLibrary();
                sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            }
        }
        // A connection given up while it opened (not the file looked at, not
        // a database) wrote nothing: the log is not its to write.
        if (db_ && !opened_)
            sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        opened_.reset();
        if (db_)
            sqlite3_close_v2(db_);
        db_ = nullptr;
        // Only once the library let go of its locks on the files.
        attached_.clear();
        files_.reset();
    }

    // The flag that keeps the library's close from writing the connection's
    // own log covers every database of the connection. A database attached
    // and still at its path, left to the library's close (settleAttached),
    // has that close first, as it would have had: let go on its own, its
    // log written into it when this is the file's last connection anywhere
    // and left to the others' closes otherwise. One that cannot be let go
    // (a statement or a transaction still on it, ended here as the close
    // ends it, then tried again) keeps its log: told.
    void closeAttachedAsTheLibrary()
    {
        for (const AttachedFile &attached : attached_) {
            if (!sqlite3_db_filename(db_, attached.database.c_str()))
                continue; // let go already (settleAttached)
            if (detach(attached.database))
                continue;
            endOpenWork();
            if (!detach(attached.database))
                left_.push_back({attached.database, attached.file,
                                 "its log " + attached.files->name() +
                                     "-wal could not be written into the file: " + sqlite3_errmsg(db_)});
        }
    }

    // After a move, the log still holds rows the checkpoint could not write
    // into the file.
    static std::string rowsNotWritten(const std::string &name)
    {
        return "its log " + name +
               "-wal could not be written into the file: another program kept reading an earlier state of it past "
               "the wait";
    }

    static std::string logLeftFor(const std::string &name, const sqlite::LogHolder &holder)
    {
        return "its log " + name + "-wal was left as it was, not written into the file: " + sqlite::describe(holder) +
               " has another database open with it";
    }

    // A database a statement names, attached with the same look as the
    // connection's own file: asked before the library touches it, the file
    // the library opened compared with the one looked at, and at every
    // later statement that names it, whether it is still at its path. One
    // that left its path has its log settled as the connection's own after
    // a move and is let go (false): it is attached anew, through the look.
    bool attach(const std::string &database, const std::string &file, int attempt = 0)
    {
        const auto found = std::find_if(attached_.begin(), attached_.end(),
                                        [&](const AttachedFile &a) { return a.database == database; });
        if (file.empty()) {
            if (found == attached_.end() || found->opened->stillThere())
                return true;
            // Not let go inside a transaction: tried again at the next
            // statement that names it.
            if (!settleAttached(*found))
                throw tsql::SqlError(native::CannotOpenDatabase, SQLITE_CANTOPEN,
                                     "Cannot use database \"" + database + "\": the file " + found->file +
                                         " was moved or replaced while the program had it open.");
            attached_.erase(found);
            return false;
        }
        const auto cannotAttach = [&](const std::string &why) {
            return tsql::SqlError(native::CannotOpenDatabase, SQLITE_CANTOPEN,
                                  "Cannot open database \"" + database + "\": " + why + ".");
        };
        std::optional<sqlite::LogHolder> refusedBy;
        std::unique_ptr<sqlite::ConnectionFiles> files = sqlite::ConnectionFiles::claim(file, waitTime(), refusedBy);
        if (refusedBy)
            throw cannotAttach(refusal(file, *refusedBy));
        if (!files)
            throw cannotAttach("the file " + file + " cannot be opened");
        sqlite::lookPause(sqlite::LookMoment::BeforeOpen);
        Stmt stmt = prepare("ATTACH DATABASE ?1 AS " + tsql::quoted(database, '"'));
        sqlite3_bind_text(stmt.get(), 1, files->name().c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt.get()) != SQLITE_DONE)
            throw cannotAttach(sqlite3_errmsg(db_));
        stmt.reset();
        // Attaching reads the file's schema: compared right after.
        if (!files->isTheFileOpened(db_, database.c_str())) {
            detachLeavingLog(database);
            files.reset();
            if (attempt < 3)
                return attach(database, file, attempt + 1);
            throw cannotAttach("the file " + file + " kept changing while it was opened");
        }
        files->indexOpened();
        AttachedFile attached{database, file, nullptr, nullptr};
        attached.opened = std::make_unique<sqlite::OpenedFile>(
            file, sqlite::OpenedFile::Identity{files->device(), files->inode(), true});
        attached.files = std::move(files);
        attached_.push_back(std::move(attached));
        return true;
    }

    // An attached database's close, decided as the connection's own: after
    // a move its log is written into the file attached, unless another
    // file's connection is on it or it is no longer the log attached, and
    // the database is let go without the library's checkpoint; still at its
    // path, it is left to the library's close unless another file's
    // connection is on its log. A log left is told. False when it could not
    // be let go (a transaction open).
    bool settleAttached(const AttachedFile &attached)
    {
        std::optional<std::string> left;
        bool leave = true;
        const std::string &name = attached.files->name();
        if (!attached.opened->stillThere()) {
            if (!attached.opened->logStillThere()) {
                // Another program had the path and took the log with it.
            } else if (const std::optional<sqlite::LogHolder> holder = attached.files->anotherFileOnLog(waitTime())) {
                left = logLeftFor(name, *holder);
            } else {
                int frames = 0;
                int written = 0;
                const int rc = sqlite3_wal_checkpoint_v2(db_, attached.database.c_str(), SQLITE_CHECKPOINT_TRUNCATE,
                                                         &frames, &written);
                if (rowsLeftOut(rc, frames, written) && attached.files->lastOfProgramOnFile())
                    left = rowsNotWritten(name);
            }
        } else if (const std::optional<sqlite::LogHolder> holder = attached.files->anotherFileOnLog(waitTime())) {
            left = logLeftFor(name, *holder);
        } else {
            leave = false;
        }
        if (leave && !detachLeavingLog(attached.database))
            return false;
        if (left)
            left_.push_back({attached.database, attached.file, *left});
        return true;
    }

    // Lets an attached database go without the library's checkpoint: its
    // log is not this connection's to write.
    bool detachLeavingLog(const std::string &database)
    {
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        const bool detached = detach(database);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return detached;
    }

    // Lets an attached database go as the library's close lets it go.
    bool detach(const std::string &database)
    {
        return sqlite3_exec(db_, ("DETACH DATABASE " + tsql::quoted(database, '"')).c_str(), nullptr, nullptr,
                            nullptr) == SQLITE_OK;
    }

    // Why a database is not opened beside the log another file's connection
    // holds (its log and index lie beside the file's real name).
    static std::string refusal(const std::string &file, const sqlite::LogHolder &holder)
    {
        const std::string real = sqlite::libraryName(file);
        return "its log " + (real.empty() ? file : real) + "-shm is held by " + sqlite::describe(holder) +
               ", which has another database open with it (the database was moved or replaced while programs had it "
               "open)";
    }

    ProviderError cannotOpen(const std::string &name, const std::string &why, const char *jetState) const
    {
        return ProviderError(errnum::Unspecified, native::CannotOpenDatabase, jet_ ? jetState : "08004",
                             "Cannot open database \"" + name + "\": " + why + ".", Source);
    }

    // A database file removed or replaced under an open connection still
    // answers from the old file: that is a lost connection, as a server
    // that went away would be, and stays so until the connection is reopened.
    // What this connection wrote goes into the file it opened, and leaves
    // nothing at the path for the file there now, before the caller hears
    // of the loss (and shows its box).
    void checkAlive()
    {
        if (!lost_) {
            if (opened_ && opened_->stillThere())
                return;
            moved();
        } else {
            settleLost(false);
        }
        throw lostConnection();
    }

    ProviderError lostConnection() const
    {
        if (!movedAway_)
            return lostConnectionError(database_);
        if (logLeft_.empty())
            return movedFileError(database_);
        return sqlError(native::LostConnection, std::string(movedFileError(database_).what()) + " " + logLeft_ + ".");
    }

    template <class F> tsql::ExecResult guarded(F &&f)
    {
        try {
            return f();
        } catch (const tsql::SqlError &e) {
            if (e.nativeError() == native::LostConnection) {
                lost_ = true;
                throw lostConnection();
            }
            throw sqlError(e.nativeError(), e.what());
        }
    }

    ExecResult wrap(tsql::ExecResult r)
    {
        ExecResult out;
        out.rowsAffected = r.rowsAffected;
        if (r.rows)
            out.rows = std::make_unique<SqliteRows>(std::move(r.rows), db_, ended_, database_, rows_);
        return out;
    }

    Stmt prepare(const std::string &sql)
    {
        sqlite3_stmt *raw = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK)
            fail();
        return Stmt(raw);
    }

    bool stepRow(sqlite3_stmt *stmt)
    {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail();
        return false;
    }

    void exec(const char *sql)
    {
        checkAlive();
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    }

    [[noreturn]] void fail()
    {
        ProviderError e = engineError(db_);
        if (e.first().nativeError() == native::LostConnection)
            lost_ = true;
        throw e;
    }

    static std::string text(sqlite3_stmt *stmt, int i)
    {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))) : std::string();
    }

    static std::string rightTrimmed(std::string s)
    {
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }

    // The name as the schema spells it.
    std::string canonicalName(const std::string &name)
    {
        Stmt stmt = prepare("SELECT name FROM sqlite_master WHERE name = ?1 COLLATE NOCASE");
        bindValues(stmt.get(), {rt::Variant(name)});
        return stepRow(stmt.get()) ? text(stmt.get(), 0) : name;
    }

    sqlite3 *db_ = nullptr;
    std::unique_ptr<tsql::Executor> executor_;
    std::string folder_;
    std::string file_;
    std::string database_;
    bool jet_ = false;
    int commandTimeout_ = 30;
    int mappedReads_ = 0;    // open MappedReads scopes
    int scatteredReads_ = 0; // open ScatteredReads scopes
    // Unmapped, a 32 MiB page cache keeps the indexes that lookups and
    // reports read in memory.
    static constexpr int CacheKiB = 32768;
    // SQLite's own default: a build's reads go through it, not kept.
    static constexpr int SmallCacheKiB = 2000;
    std::unique_ptr<sqlite::OpenedFile> opened_;
    // The file and log index the library has, as the process lists them.
    std::unique_ptr<sqlite::ConnectionFiles> files_;
    // The databases statements attached, each looked at as the connection's
    // own file.
    std::vector<AttachedFile> attached_;
    // The databases whose log a close left, told by close().
    std::vector<LeftLog> left_;
    bool lost_ = false;
    // The loss is the file's: it moved (or left and came back).
    bool movedAway_ = false;
    // The file opened, "<device>:<inode>".
    std::string openedFile_;
    std::shared_ptr<OpenRows> rows_ = std::make_shared<OpenRows>();
    // This connection committed to the log since it was last emptied.
    bool ownFrames_ = false;
    // The last checkpoint could not write every row of the log into the
    // file.
    bool rowsOutOfFile_ = false;
    // After a move: the log was written into the file opened, or is left
    // alone for good (settleMoved()).
    bool logDone_ = false;
    // Why the log was left alone after a move, told with the loss.
    std::string logLeft_;
    // Set when the file moved and what was open on it ended; the rows read
    // from it hold it too. One per file opened.
    std::shared_ptr<bool> ended_ = std::make_shared<bool>(false);
    using Clock = std::chrono::steady_clock;
    // How long no statement commits before the log is settled.
    static constexpr std::chrono::milliseconds QuietDelay{1000};
    Clock::time_point lastCommit_{};
    bool quietArmed_ = false;
    // The quiet timer's way back to this session, gone with it.
    std::shared_ptr<SqliteSession *> back_ = std::make_shared<SqliteSession *>(this);
    // The library's automatic checkpoint, kept by the commit hook.
    static constexpr int AutoCheckpointFrames = 1000;
};

} // namespace

std::unique_ptr<Session> openSqliteSession(const Target &target, int commandTimeout)
{
    return std::make_unique<SqliteSession>(target, commandTimeout);
}

} // namespace adodb::detail
