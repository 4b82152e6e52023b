// What a provider (SQLite, ODBC) offers the data layer. Connection, Recordset
// and Command speak only to these interfaces, so that neither sqlite3.h nor
// the ODBC headers reach anything above the providers.
#pragma once

#include "platform/adodb/constants.h"
#include "platform/adodb/errors.h"
#include "platform/adodb/process_connections.h"
#include "platform/runtime/variant.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace adodb::detail {

using Row = std::vector<rt::Variant>;

// Shape of one result column.
struct ColumnInfo
{
    std::string name;
    DataType type = DataType::VarChar;
    long definedSize = 0;
    int precision = 0;
    int scale = 0;
    bool nullable = true;
    std::string baseTable;  // the table the column reads, when the provider knows it
    std::string baseColumn; // its name in that table
};

// A result read in order. Streams: the provider holds its own cursor and
// produces one row per fetch.
class RowSource
{
public:
    virtual ~RowSource() = default;
    virtual const std::vector<ColumnInfo> &columns() const = 0;
    // Fills `row` with the next row; false after the last one.
    virtual bool fetch(Row &row) = 0;
};

struct ExecResult
{
    std::unique_ptr<RowSource> rows; // null when the text returns no rows
    long long rowsAffected = -1;     // -1 when no data statement ran
};

// A provider failure: the records that go to the connection's error list.
// The first one decides the number raised to the caller.
class ProviderError : public std::exception
{
public:
    explicit ProviderError(std::vector<Error> records) : records_(std::move(records)) {}
    ProviderError(std::int32_t number, int nativeError, std::string sqlState, std::string description,
                  std::string source)
        : records_{Error(number, nativeError, std::move(sqlState), std::move(description), std::move(source))}
    {
    }
    const std::vector<Error> &records() const { return records_; }
    const Error &first() const { return records_.front(); }
    const char *what() const noexcept override { return records_.front().description().c_str(); }

private:
    std::vector<Error> records_;
};

struct TableEntry
{
    std::string catalog, schema, name, type; // type "TABLE", "VIEW", "SYSTEM TABLE"
};

struct ColumnEntry
{
    std::string catalog, schema, table, name;
    int ordinal = 0;
    bool hasDefault = false;
    std::string defaultText;
    bool nullable = true;
    DataType type = DataType::VarChar;
    long maxLength = 0; // characters for text, 0 otherwise
    int precision = 0;
    int scale = 0;
};

using adodb::LeftLog;

// An open provider connection.
class Session
{
public:
    virtual ~Session() = default;

    // Closes the connection's files (the destructor then has nothing left to
    // do): the databases whose log it had to leave.
    virtual std::vector<LeftLog> close() { return {}; }

    virtual Dialect dialect() const = 0;

    // Runs text in the connection's own dialect as the program writes it;
    // `params` bind the "?" markers in order.
    virtual ExecResult execute(const std::string &text, const Row &params) = 0;
    // Runs text the layer itself generated for the provider's engine
    // (write-through of recordsets): no translation on the way. A text
    // parameter whose `binary` flag is set goes as bytes (a BLOB, binary over
    // ODBC), never as text: a picture's bytes stay bytes.
    virtual long long executeNative(const std::string &text, const Row &params,
                                    const std::vector<bool> &binary = {}) = 0;
    virtual ExecResult callProcedure(const std::string &name, const Row &params) = 0;

    virtual void beginTransaction(IsolationLevel level) = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    virtual std::vector<TableEntry> tables() = 0;
    // Columns of `table`, or of every table and view when it is empty.
    virtual std::vector<ColumnEntry> columns(const std::string &table) = 0;
    virtual std::vector<std::string> primaryKey(const std::string &table) = 0;
    virtual bool isView(const std::string &name) = 0;
    // The key of the row the last insert made, where the engine knows it.
    virtual std::optional<std::int64_t> lastInsertId() = 0;
    virtual std::string quoteName(const std::string &name) const = 0;

    virtual std::string currentDatabase() = 0;
    virtual void setCurrentDatabase(const std::string &name) = 0;
    virtual void setCommandTimeout(int seconds) = 0;
    // The connection was lost because its file left its path (moved away,
    // replaced, removed) or its log did (another program had the path
    // meanwhile): every call fails from then on.
    virtual bool movedAway() const { return false; }
    // The file the session opened, "<device>:<inode>"; empty where there is
    // no file of its own.
    virtual std::string openedFile() const { return {}; }
    // Reads the database file as `pattern` says while `on` (calls nest); a
    // provider without a file of its own ignores it.
    virtual void setReads(ReadPattern pattern, bool on)
    {
        (void)pattern;
        (void)on;
    }
};

} // namespace adodb::detail
