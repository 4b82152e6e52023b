// Connection: one open database, chosen by its connection text (see
// docs/adodb.md): "Server=sqlite:<folder>" and Jet file texts open SQLite
// files, every other text goes to ODBC. Copies of a Connection are the same
// connection, as references to the original's connection object were.
#pragma once

#include "platform/adodb/constants.h"
#include "platform/adodb/errors.h"
#include "platform/runtime/variant.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace adodb {

class Recordset;

namespace detail {
struct ConnectionState;
}

class Connection
{
public:
    Connection();
    // Another handle on the connection `state` (the layer's own use).
    explicit Connection(std::shared_ptr<detail::ConnectionState> state);
    ~Connection();
    Connection(const Connection &) = default;
    Connection &operator=(const Connection &) = default;

    // Opens the text given, or connectionString() when none is. Throws 3705
    // when open already; a provider failure fills errors() and raises its number.
    void open(const std::string &connectionString = {}, const std::string &user = {}, const std::string &password = {},
              long options = -1);
    // Closes the connection and every recordset open on it. Throws 3704 when
    // closed. A close that had to leave a database's log at its path, its
    // last rows not written into the file, closes all the same and then
    // raises a lost connection (native 11) naming it: leftLogs().
    void close();
    ObjectState state() const;

    // Runs a statement or batch. The recordset holds the rows of the last
    // statement that returns rows, and is closed when none does.
    Recordset execute(const std::string &commandText, long *recordsAffected = nullptr, long options = -1);

    // Returns the nesting level (1). Throws when a transaction is active already.
    long beginTrans();
    void commitTrans();
    void rollbackTrans();

    // Tables and views (SchemaEnum::Tables; restrictions catalog, schema, name, type)
    // or columns (SchemaEnum::Columns; restrictions catalog, schema, table, column).
    Recordset openSchema(SchemaEnum schema, const std::vector<rt::Variant> &restrictions = {});

    Errors &errors();
    const Errors &errors() const;

    std::string connectionString() const;
    void setConnectionString(const std::string &text); // 3705 while open
    int connectionTimeout() const;
    void setConnectionTimeout(int seconds);
    int commandTimeout() const;
    void setCommandTimeout(int seconds);
    CursorLocation cursorLocation() const;
    void setCursorLocation(CursorLocation location);
    IsolationLevel isolationLevel() const;
    void setIsolationLevel(IsolationLevel level);
    std::string defaultDatabase() const;
    void setDefaultDatabase(const std::string &name);
    // The provider the text named ("SQLOLEDB", "Microsoft.Jet.OLEDB.4.0" ...), "MSDASQL" for plain ODBC texts.
    std::string provider() const;
    // The SQL the open connection speaks; Dialect::Other while closed.
    Dialect dialect() const;

    // Not ADO's: on SQLite, reads the file as `pattern` says while on (calls
    // nest); nothing on other providers or a closed connection.
    // True when the file moved under the work of the read scopes (workCut()),
    // seen up to and including the scope's end.
    bool setReads(ReadPattern pattern, bool on);

    // Not ADO's: the database file left its path (moved, replaced,
    // removed) or its log did under work in progress, a read scope or a transaction open: that
    // work failed with it. Opening the text again would reach another file
    // than the one the work began in, or this one after another program had
    // the path, so it is not a recovery: until the work ends the connection
    // stays as it is (every call a lost connection), and a connection closed
    // meanwhile refuses to open again inside the read scopes.
    bool workCut() const;

    // Not ADO's: the last open was refused because the text names another
    // file than the one a connection of this object had open when that file
    // left its path (a backup restored, a copy renamed over it): the
    // program must not go on in it (docs/adodb.md).
    bool fileReplaced() const;

    // Not ADO's: the database files whose log the last close left at their
    // path, their last rows not in them (the operator must hear of it);
    // empty when it left none, and from the next open on.
    std::vector<std::string> leftLogs() const;

    bool operator==(const Connection &other) const { return d_ == other.d_; }

    const std::shared_ptr<detail::ConnectionState> &shared() const { return d_; }

private:
    std::shared_ptr<detail::ConnectionState> d_;
};

// The connection's file read as `pattern` says for this object's life.
class ReadsScope
{
public:
    ReadsScope(Connection connection, ReadPattern pattern);
    ~ReadsScope();
    ReadsScope(const ReadsScope &) = delete;
    ReadsScope &operator=(const ReadsScope &) = delete;

    // Ends the scope now (the destructor then does nothing). True when the
    // file moved under the scope's work, also when the move is first seen
    // as the scope's log is settled at its end: that work failed.
    bool end();

private:
    Connection connection_;
    ReadPattern pattern_;
    bool ended_ = false;
};

// Through a memory map: a build that reads most of a large file.
class MappedReads : public ReadsScope
{
public:
    explicit MappedReads(Connection connection) : ReadsScope(std::move(connection), ReadPattern::Sequential) {}
};

// Page by page into a small cache: a build that reads a few pages here and
// there in a large file, each of them once.
class ScatteredReads : public ReadsScope
{
public:
    explicit ScatteredReads(Connection connection) : ReadsScope(std::move(connection), ReadPattern::Scattered) {}
};

} // namespace adodb
