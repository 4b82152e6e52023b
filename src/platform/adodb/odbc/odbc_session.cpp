// The ODBC provider (unixODBC): texts go to the driver unchanged; results
// stream with SQLFetch, and a driver that allows one active statement per
// connection (SQL Server's) gets the pending rows of a stream read into
// memory before the next statement runs.
#include "platform/adodb/ado_error.h"
#include "platform/adodb/connection_text.h"
#include "platform/adodb/data_types.h"
#include "platform/adodb/odbc/odbc_diag.h"
#include "platform/adodb/provider_factory.h"

#include <sql.h>
#include <sqlext.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>

namespace adodb::detail {

namespace {

// One environment for the whole process, made on first use. ODBC requires the version to be set
// before any connection handle is allocated from it. If allocation fails, the null handle is kept,
// and every session then throws IM004.
SQLHENV environment()
{
    static SQLHENV env = [] {
        SQLHENV h = SQL_NULL_HENV;
        if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h)))
            SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return h;
    }();
    return env;
}

std::string upper(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// ADO's type for an ODBC column.
TypeInfo adoType(SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits, const std::string &typeName, bool sqlite)
{
    // MONEY and SMALLMONEY are matched by type name before anything else, so they read as Currency
    // whatever SQL type the driver reports.
    std::string name = upper(typeName);
    if (name == "MONEY" || name == "SMALLMONEY")
        return typeInfoFor(DataType::Currency);
    // The SQLite driver reports the declared type by name: read it as the SQLite provider does.
    if (sqlite && !name.empty()) {
        // The reported size is put back into a character declaration that lacks one: VARCHAR with
        // size 20 is parsed as "VARCHAR(20)" and reports definedSize 20.
        std::string declared = typeName;
        bool sized = sqlType == SQL_CHAR || sqlType == SQL_VARCHAR || sqlType == SQL_WCHAR || sqlType == SQL_WVARCHAR;
        if (sized && size > 0 && declared.find('(') == std::string::npos)
            declared += "(" + std::to_string(size) + ")";
        TypeInfo t = typeFromDeclared(declared);
        // A declaration that yields nothing known falls through to the SQL type below.
        if (t.known)
            return t;
    }
    long length = static_cast<long>(size);
    switch (sqlType) {
    case SQL_CHAR:
        return typeInfoFor(DataType::Char, length);
    case SQL_VARCHAR:
        return typeInfoFor(DataType::VarChar, length);
    case SQL_LONGVARCHAR:
        return typeInfoFor(DataType::LongVarChar);
    case SQL_WCHAR:
        return typeInfoFor(DataType::WChar, length);
    case SQL_WVARCHAR:
        return typeInfoFor(DataType::VarWChar, length);
    case SQL_WLONGVARCHAR:
        return typeInfoFor(DataType::LongVarWChar);
    case SQL_BIT:
        return typeInfoFor(DataType::Boolean);
    case SQL_TINYINT:
        return typeInfoFor(DataType::UnsignedTinyInt);
    case SQL_SMALLINT:
        return typeInfoFor(DataType::SmallInt);
    case SQL_INTEGER:
        return typeInfoFor(DataType::Integer);
    case SQL_BIGINT:
        return typeInfoFor(DataType::BigInt);
    case SQL_REAL:
        return typeInfoFor(DataType::Single);
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return typeInfoFor(DataType::Double);
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        // For decimals the column size is the precision and the digits are the scale:
        // DECIMAL(10,2) gives precision 10 and scale 2.
        return typeInfoFor(DataType::Numeric, 0, static_cast<int>(size), digits);
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return typeInfoFor(DataType::DBDate);
    case SQL_TYPE_TIME:
    case SQL_TIME:
        return typeInfoFor(DataType::DBTime);
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return typeInfoFor(DataType::DBTimeStamp);
    case SQL_GUID:
        return typeInfoFor(DataType::GUID);
    case SQL_BINARY:
        return typeInfoFor(DataType::Binary, length);
    case SQL_VARBINARY:
        return typeInfoFor(DataType::VarBinary, length);
    case SQL_LONGVARBINARY:
        return typeInfoFor(DataType::LongVarBinary);
    default:
        // An SQL type not listed reads as VarChar of the reported size, or 8000 when the driver
        // reports none.
        return typeInfoFor(DataType::VarChar, length > 0 ? length : 8000);
    }
}

// Parameter values with buffers that live until the statement has run.
class ParamBuffers
{
public:
    // binary marks the positions whose text is bytes. slots_ is reserved to its final size before
    // filling, and bind hands the driver pointers into the slots, so the vector must not grow
    // after bind and the object must outlive the execution.
    ParamBuffers(SQLHSTMT stmt, const Row &values, bool sqlite, const std::vector<bool> &binary = {}) : stmt_(stmt)
    {
        slots_.reserve(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            slots_.push_back(slot(values[i], sqlite));
            // Only a non-null text slot is switched; a value bound as a number, date or bit keeps
            // its type even when marked binary.
            if (i < binary.size() && binary[i] && slots_.back().cType == SQL_C_CHAR &&
                slots_.back().indicator != SQL_NULL_DATA) {
                // Bytes go as bytes: a text binding would stop at the first NUL
                // or pass through the driver's character conversion.
                slots_.back().cType = SQL_C_BINARY;
                slots_.back().sqlType = SQL_LONGVARBINARY;
            }
        }
    }

    // Parameters are numbered from 1 in the order of values. The first binding that fails stops
    // the loop and returns its code, so the caller can read the statement's diagnostics.
    SQLRETURN bind()
    {
        SQLUSMALLINT n = 1;
        for (Slot &s : slots_) {
            // Text, binary, currency and null slots pass the string's buffer; the typed cases
            // point at their own member instead.
            void *data = s.text.data();
            switch (s.cType) {
            case SQL_C_SBIGINT:
                data = &s.number;
                break;
            case SQL_C_DOUBLE:
                data = &s.real;
                break;
            case SQL_C_TYPE_TIMESTAMP:
                data = &s.stamp;
                break;
            case SQL_C_BIT:
                data = &s.bit;
                break;
            default:
                break;
            }
            // BufferLength is the text length for every slot; ODBC ignores it for fixed-size C
            // types.
            SQLRETURN rc = SQLBindParameter(stmt_, n++, SQL_PARAM_INPUT, s.cType, s.sqlType, s.size, s.digits, data,
                                            static_cast<SQLLEN>(s.text.size()), &s.indicator);
            if (!SQL_SUCCEEDED(rc))
                return rc;
        }
        return SQL_SUCCESS;
    }

private:
    // One parameter's storage: the member that matches cType holds the value, and indicator holds
    // its byte length or SQL_NULL_DATA.
    struct Slot
    {
        SQLSMALLINT cType = SQL_C_CHAR;
        SQLSMALLINT sqlType = SQL_VARCHAR;
        SQLULEN size = 1;
        SQLSMALLINT digits = 0;
        std::string text;
        SQLBIGINT number = 0;
        double real = 0;
        unsigned char bit = 0;
        SQL_TIMESTAMP_STRUCT stamp{};
        SQLLEN indicator = 0;
    };

    static Slot slot(const rt::Variant &v, bool sqlite)
    {
        Slot s;
        // Null and Empty both bind as a NULL VARCHAR of size 1.
        if (v.isNull() || v.isEmpty()) {
            s.indicator = SQL_NULL_DATA;
            return s;
        }
        switch (v.type()) {
        case rt::VarType::Boolean:
            s.cType = SQL_C_BIT;
            s.sqlType = SQL_BIT;
            s.bit = v.toBool() ? 1 : 0;
            return s;
        case rt::VarType::Byte:
        case rt::VarType::Integer:
        case rt::VarType::Long:
        case rt::VarType::LongLong:
            // Every integer subtype travels as a 64-bit BIGINT, whatever its own width.
            s.cType = SQL_C_SBIGINT;
            s.sqlType = SQL_BIGINT;
            s.size = 19;
            s.number = v.toLongLong();
            return s;
        case rt::VarType::Single:
        case rt::VarType::Double:
            s.cType = SQL_C_DOUBLE;
            s.sqlType = SQL_DOUBLE;
            s.size = 15;
            s.real = v.toDouble();
            return s;
        case rt::VarType::Currency:
            // Currency goes as decimal text into DECIMAL(19,4), so its digits never pass through a
            // double.
            s.sqlType = SQL_DECIMAL;
            s.size = 19;
            s.digits = 4;
            s.text = v.toCurrency().toString();
            s.indicator = static_cast<SQLLEN>(s.text.size());
            return s;
        case rt::VarType::Date:
            if (!sqlite) {
                rt::DateParts p = v.toDate().parts();
                s.cType = SQL_C_TYPE_TIMESTAMP;
                s.sqlType = SQL_TYPE_TIMESTAMP;
                s.size = 23;
                s.digits = 3;
                // The fraction is 0, so any milliseconds of the date are not sent.
                s.stamp = {static_cast<SQLSMALLINT>(p.year),
                           static_cast<SQLUSMALLINT>(p.month),
                           static_cast<SQLUSMALLINT>(p.day),
                           static_cast<SQLUSMALLINT>(p.hour),
                           static_cast<SQLUSMALLINT>(p.minute),
                           static_cast<SQLUSMALLINT>(p.second),
                           0};
                return s;
            }
            // SQLite keeps dates as ISO text, as the SQLite provider writes them.
            s.text = v.toDate().toIso();
            break;
        default:
            s.text = v.toString();
            break;
        }
        // The size is at least 1: an empty string binds with size 1 and length 0.
        s.size = std::max<SQLULEN>(s.text.size(), 1);
        s.indicator = static_cast<SQLLEN>(s.text.size());
        return s;
    }

    SQLHSTMT stmt_;
    std::vector<Slot> slots_;
};

class OdbcSession;

// A result stream over one statement handle, which it owns and frees in release. While it holds
// the handle it is the session's active stream. buffer() lets the session take the connection back
// by moving the unread rows into buffered_, and fetch serves those rows before asking the driver.
class OdbcRows final : public RowSource
{
public:
    OdbcRows(OdbcSession &session, SQLHSTMT stmt);
    ~OdbcRows() override;

    const std::vector<ColumnInfo> &columns() const override { return columns_; }
    bool fetch(Row &row) override;

    // Reads the rest of the rows into memory and lets go of the statement.
    void buffer();

private:
    bool fetchFromDriver(Row &row);
    rt::Variant readColumn(SQLUSMALLINT i, const ColumnInfo &c);
    std::string readText(SQLUSMALLINT i, SQLSMALLINT cType, bool &isNull);
    void release();

    OdbcSession &session_;
    SQLHSTMT stmt_;
    std::vector<ColumnInfo> columns_;
    std::deque<Row> buffered_;
    // Set once the driver has answered SQL_NO_DATA; after that no fetch goes to the driver.
    bool done_ = false;
};

// One ODBC connection. Every statement first goes through prepareForStatement, which checks the
// link and, on a one-statement driver, buffers the stream holding it. Statement failures go
// through fail, so a lost link is remembered and later calls fail at once.
class OdbcSession final : public Session
{
public:
    OdbcSession(const Target &target, int connectionTimeout, int commandTimeout)
        : database_(target.database), commandTimeout_(commandTimeout)
    {
        SQLHENV env = environment();
        if (env == SQL_NULL_HENV)
            throw ProviderError(errnum::Unspecified, 0, "IM004", "The ODBC driver manager cannot start.", "ODBC");
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc_);
        // A login timeout is set only when it is positive; otherwise the driver's default stands.
        if (connectionTimeout > 0)
            SQLSetConnectAttr(dbc_, SQL_ATTR_LOGIN_TIMEOUT,
                              reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(connectionTimeout)), 0);
        std::string text = target.odbcText;
        // The text is copied because the call takes a non-const buffer. With NOPROMPT, a text that
        // lacks details fails instead of asking the user.
        SQLRETURN rc = SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR *>(text.data()), SQL_NTS, nullptr, 0,
                                        nullptr, SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(rc)) {
            // Diagnostics are read before the handle is freed, since they live on it; the text's
            // DRIVER key names the driver for the missing-driver message.
            ProviderError e = withMissingDriver(odbcError(SQL_HANDLE_DBC, dbc_, DiagContext::Connect, false),
                                                ConnectionText::parse(target.odbcText).value({"DRIVER"}));
            SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
            dbc_ = SQL_NULL_HDBC;
            throw e;
        }
        connected_ = true;
        std::string dbms = upper(info(SQL_DBMS_NAME));
        // The dialect comes from the DBMS name the driver reports: "Microsoft SQL Server" gives
        // SqlServer, and an unrecognised name keeps the dialect the target asked for.
        dialect_ = dbms.find("SQL SERVER") != std::string::npos ? Dialect::SqlServer
                   : dbms.find("ORACLE") != std::string::npos   ? Dialect::Oracle
                   : dbms.find("SQLITE") != std::string::npos   ? Dialect::SQLite
                                                                : target.dialect;
        std::string quote = info(SQL_IDENTIFIER_QUOTE_CHAR);
        // A space or an empty answer means the driver has no identifier quote, and the double
        // quote is used then.
        quote_ = quote.empty() || quote == " " ? '"' : quote[0];
        SQLUSMALLINT active = 0;
        SQLGetInfo(dbc_, SQL_MAX_CONCURRENT_ACTIVITIES, &active, sizeof active, nullptr);
        // A value of 1 means one active statement per connection; 0 (no limit or unknown) and
        // larger values let streams stay live side by side.
        oneActiveStatement_ = active == 1;
        if (dialect_ == Dialect::SQLite)
            watchFile(target.odbcText);
    }

    ~OdbcSession() override
    {
        // Disconnects only after a successful connect, and frees the handle whenever one was
        // allocated.
        if (connected_)
            SQLDisconnect(dbc_);
        if (dbc_ != SQL_NULL_HDBC)
            SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    }

    Dialect dialect() const override { return dialect_; }
    bool sqlite() const { return dialect_ == Dialect::SQLite; }

    ExecResult execute(const std::string &text, const Row &params) override { return run(text, params); }

    long long executeNative(const std::string &text, const Row &params, const std::vector<bool> &binary = {}) override
    {
        ExecResult r = run(text, params, binary);
        // A negative count, meaning none was reported, reads as 0.
        return r.rowsAffected < 0 ? 0 : r.rowsAffected;
    }

    ExecResult callProcedure(const std::string &name, const Row &params) override
    {
        // Uses the ODBC call escape with one marker per parameter: "p" with two parameters becomes
        // "{call p(?,?)}", and with none "{call p}".
        std::string call = "{call " + name;
        for (std::size_t i = 0; i < params.size(); ++i)
            call += i ? ",?" : "(?";
        call += params.empty() ? "}" : ")}";
        return run(call, params);
    }

    void beginTransaction(IsolationLevel level) override
    {
        checkAlive();
        SQLULEN txn = level == IsolationLevel::ReadUncommitted  ? SQL_TXN_READ_UNCOMMITTED
                      : level == IsolationLevel::RepeatableRead ? SQL_TXN_REPEATABLE_READ
                      : level == IsolationLevel::Serializable   ? SQL_TXN_SERIALIZABLE
                                                                : SQL_TXN_READ_COMMITTED;
        // Not every driver can change the level; the transaction runs at its own then.
        SQLSetConnectAttr(dbc_, SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(txn), 0);
        // Turning autocommit off starts the transaction, and endTransaction turns it back on.
        check(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0));
    }

    void commit() override { endTransaction(SQL_COMMIT); }
    void rollback() override { endTransaction(SQL_ROLLBACK); }

    std::vector<TableEntry> tables() override
    {
        std::vector<TableEntry> out;
        Statement st(*this);
        SQLCHAR types[] = "TABLE,VIEW";
        // Only tables and views are requested; result columns 1 to 4 are catalog, schema, name and
        // type.
        st.check(SQLTables(st.h, nullptr, 0, nullptr, 0, nullptr, 0, types, SQL_NTS));
        while (st.next()) {
            std::string type = upper(st.text(4));
            // Any type other than VIEW is reported as TABLE.
            out.push_back({st.text(1), st.text(2), st.text(3), type == "VIEW" ? "VIEW" : "TABLE"});
        }
        return out;
    }

    std::vector<ColumnEntry> columns(const std::string &table) override
    {
        std::vector<ColumnEntry> out;
        Statement st(*this);
        std::string name = rightTrimmed(table);
        // An empty name passes no pattern, so the columns of every table come back.
        st.check(SQLColumns(st.h, nullptr, 0, nullptr, 0,
                            name.empty() ? nullptr : reinterpret_cast<SQLCHAR *>(name.data()),
                            name.empty() ? 0 : SQL_NTS, nullptr, 0));
        while (st.next()) {
            ColumnEntry c;
            c.catalog = st.text(1);
            c.schema = st.text(2);
            c.table = st.text(3);
            c.name = st.text(4);
            // These are the standard SQLColumns positions: 5 data type, 6 type name, 7 column size
            // and 9 decimal digits, then 11 nullability, 13 default and 17 ordinal below.
            TypeInfo t = adoType(static_cast<SQLSMALLINT>(st.number(5)), static_cast<SQLULEN>(st.number(7)),
                                 static_cast<SQLSMALLINT>(st.number(9)), st.text(6), sqlite());
            c.type = t.type;
            // Only text types report a maximum length; all other types report 0.
            c.maxLength = isTextType(t.type) ? t.definedSize : 0;
            c.precision = t.precision;
            c.scale = t.scale;
            c.nullable = st.number(11) != SQL_NO_NULLS;
            bool isNull = false;
            c.defaultText = st.text(13, &isNull);
            // A NULL default means there is none; an empty default text still counts as one.
            c.hasDefault = !isNull;
            c.ordinal = static_cast<int>(st.number(17));
            out.push_back(std::move(c));
        }
        return out;
    }

    std::vector<std::string> primaryKey(const std::string &table) override
    {
        Statement st(*this);
        std::string name = table;
        st.check(SQLPrimaryKeys(st.h, nullptr, 0, nullptr, 0, reinterpret_cast<SQLCHAR *>(name.data()), SQL_NTS));
        std::vector<std::pair<long long, std::string>> parts;
        // Column 5 is the key sequence and column 4 the name. Sorting the pairs puts a composite
        // key in key order: (2,b),(1,a) gives a, b.
        while (st.next())
            parts.emplace_back(st.number(5), st.text(4));
        std::sort(parts.begin(), parts.end());
        std::vector<std::string> key;
        for (auto &p : parts)
            key.push_back(std::move(p.second));
        return key;
    }

    bool isView(const std::string &name) override
    {
        // Lists every table and view on each call and compares names without regard to letter
        // case.
        for (const TableEntry &t : tables())
            if (t.type == "VIEW" && sameName(t.name, name))
                return true;
        return false;
    }

    std::optional<std::int64_t> lastInsertId() override
    {
        // Only SQLite gives a last-insert id here; every other dialect answers nothing.
        if (!sqlite())
            return std::nullopt;
        ExecResult r = run("SELECT last_insert_rowid()", {});
        Row row;
        // The result stream is destroyed at return, which frees its statement and clears it as the
        // active one.
        if (r.rows && r.rows->fetch(row) && !row.empty())
            return row[0].toLongLong();
        return std::nullopt;
    }

    std::string quoteName(const std::string &name) const override
    {
        // Quote characters inside the name are doubled: with '"', the name a"b becomes "a""b".
        std::string out(1, quote_);
        for (char c : name) {
            out += c;
            if (c == quote_)
                out += c;
        }
        return out + quote_;
    }

    std::string currentDatabase() override
    {
        char buffer[512] = {};
        SQLINTEGER length = 0;
        // The driver's current catalog wins. If the call fails or gives an empty name, the name
        // last set or connected with is used.
        if (SQL_SUCCEEDED(SQLGetConnectAttr(dbc_, SQL_ATTR_CURRENT_CATALOG, buffer, sizeof buffer - 1, &length)) &&
            buffer[0])
            return buffer;
        return database_;
    }

    void setCurrentDatabase(const std::string &name) override
    {
        std::string wanted = rightTrimmed(name);
        // Trailing spaces are ignored; an empty name, or the database already current in any
        // letter case, changes nothing.
        if (wanted.empty() || sameName(wanted, currentDatabase()))
            return;
        check(SQLSetConnectAttr(dbc_, SQL_ATTR_CURRENT_CATALOG, wanted.data(), SQL_NTS));
        database_ = wanted;
    }

    void setCommandTimeout(int seconds) override { commandTimeout_ = seconds; }

    // The stream that has the connection's one active statement.
    void setActive(OdbcRows *rows) { active_ = rows; }
    // Only the active stream clears the slot, so a stream released after another took over leaves
    // that one in place.
    void clearActive(OdbcRows *rows)
    {
        if (active_ == rows)
            active_ = nullptr;
    }

    [[noreturn]] void fail(SQLSMALLINT type, SQLHANDLE handle)
    {
        ProviderError e = odbcError(type, handle, DiagContext::Statement, sqlite());
        // A lost link on the first record is remembered, so checkAlive refuses every later call
        // without reaching the driver.
        if (e.first().nativeError() == native::LostConnection)
            lost_ = true;
        throw e;
    }

private:
    // A statement handle for catalogue calls, freed on every way out.
    struct Statement
    {
        // The pending stream is buffered before the handle is allocated, so catalogue calls also
        // work on one-statement drivers.
        explicit Statement(OdbcSession &s) : session(s)
        {
            s.prepareForStatement();
            s.check(SQLAllocHandle(SQL_HANDLE_STMT, s.dbc_, &h));
        }
        ~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, h); }
        void check(SQLRETURN rc)
        {
            if (!SQL_SUCCEEDED(rc))
                session.fail(SQL_HANDLE_STMT, h);
        }
        bool next()
        {
            SQLRETURN rc = SQLFetch(h);
            if (rc == SQL_NO_DATA)
                return false;
            check(rc);
            return true;
        }
        std::string text(SQLUSMALLINT col, bool *isNull = nullptr)
        {
            char buffer[1024] = {};
            SQLLEN ind = 0;
            // A single read into a 1024-byte buffer. A NULL comes back as empty text and can be
            // told apart only through isNull.
            SQLGetData(h, col, SQL_C_CHAR, buffer, sizeof buffer, &ind);
            if (isNull)
                *isNull = ind == SQL_NULL_DATA;
            return ind == SQL_NULL_DATA ? std::string() : std::string(buffer);
        }
        long long number(SQLUSMALLINT col)
        {
            SQLBIGINT v = 0;
            SQLLEN ind = 0;
            SQLGetData(h, col, SQL_C_SBIGINT, &v, sizeof v, &ind);
            // NULL reads as 0.
            return ind == SQL_NULL_DATA ? 0 : v;
        }
        OdbcSession &session;
        SQLHSTMT h = SQL_NULL_HSTMT;
    };

    std::string info(SQLUSMALLINT what)
    {
        char buffer[256] = {};
        SQLSMALLINT length = 0;
        // Any failure gives an empty string, which the constructor treats as no answer.
        if (!SQL_SUCCEEDED(SQLGetInfo(dbc_, what, buffer, sizeof buffer - 1, &length)))
            return {};
        return buffer;
    }

    // Errors on connection-level calls take their diagnostics from the connection handle.
    void check(SQLRETURN rc)
    {
        if (!SQL_SUCCEEDED(rc))
            fail(SQL_HANDLE_DBC, dbc_);
    }

    void endTransaction(SQLSMALLINT how)
    {
        // A pending stream is buffered first, as before any statement.
        prepareForStatement();
        SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_, how);
        // Autocommit is restored even when ending failed, and only then is the result checked.
        SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        check(rc);
    }

    // Before a new statement: the connection must be there, and a driver
    // with one active statement must have the pending stream read first.
    void prepareForStatement()
    {
        checkAlive();
        // The stream is taken off active_ before buffering, so its own release finds it no longer
        // active.
        if (active_ && oneActiveStatement_) {
            OdbcRows *rows = active_;
            active_ = nullptr;
            rows->buffer();
        }
    }

    ExecResult run(const std::string &text, const Row &params, const std::vector<bool> &binary = {})
    {
        prepareForStatement();
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        check(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt));
        // Reads the statement's diagnostics before freeing it, marks a lost link, and throws.
        auto failHere = [&] {
            ProviderError e = odbcError(SQL_HANDLE_STMT, stmt, DiagContext::Statement, sqlite());
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            if (e.first().nativeError() == native::LostConnection)
                lost_ = true;
            throw e;
        };
        // A query timeout is set only when it is positive.
        if (commandTimeout_ > 0)
            SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT,
                           reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(commandTimeout_)), 0);
        // The buffers stay alive to the end of run, past SQLExecDirect.
        ParamBuffers buffers(stmt, params, sqlite(), binary);
        if (!SQL_SUCCEEDED(buffers.bind()))
            failHere();
        // Copied because SQLExecDirect takes a non-const buffer.
        std::string sql = text;
        SQLRETURN rc =
            SQLExecDirect(stmt, reinterpret_cast<SQLCHAR *>(sql.data()), static_cast<SQLINTEGER>(sql.size()));
        ExecResult result;
        // The first result with columns is the recordset; counts before it add up.
        while (true) {
            // SQL_NO_DATA, as from an UPDATE that matched no rows, counts as 0 affected.
            if (rc == SQL_NO_DATA) {
                result.rowsAffected = std::max<long long>(result.rowsAffected, 0);
            } else if (!SQL_SUCCEEDED(rc)) {
                failHere();
            } else {
                SQLSMALLINT columns = 0;
                SQLNumResultCols(stmt, &columns);
                // The first result with columns ends the loop; the statement then belongs to the
                // returned stream and is not freed here.
                if (columns > 0) {
                    result.rows = std::make_unique<OdbcRows>(*this, stmt);
                    return result;
                }
                SQLLEN count = -1;
                SQLRowCount(stmt, &count);
                // A negative running total, meaning none yet, starts from 0. An UPDATE of 3 rows,
                // then a DELETE of 2, then a SELECT return rowsAffected 5 along with the SELECT's
                // rows.
                if (count >= 0)
                    result.rowsAffected = std::max<long long>(result.rowsAffected, 0) + count;
            }
            // Moves to the next result of a batch; SQL_NO_DATA means there are no more.
            rc = SQLMoreResults(stmt);
            if (rc == SQL_NO_DATA)
                break;
        }
        // No result had columns, so the statement is freed and only counts come back.
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return result;
    }

    // A SQLite file reached through its ODBC driver is watched as the SQLite
    // provider watches its file: removed or replaced means lost.
    void watchFile(const std::string &odbcText)
    {
        // The key is found in an upper-cased copy, and upper-casing keeps positions, so the same
        // offsets cut the original text. 9 is the length of "DATABASE=".
        std::string upperText = upper(odbcText);
        auto at = upperText.find("DATABASE=");
        if (at == std::string::npos)
            return;
        auto end = odbcText.find(';', at);
        file_ = odbcText.substr(at + 9, end == std::string::npos ? std::string::npos : end - at - 9);
        struct stat st
        {
        };
        // A file that cannot be stat'ed now is not watched at all.
        if (::stat(file_.c_str(), &st) != 0) {
            file_.clear();
            return;
        }
        // Device and inode identify the file, so another file moved onto the same path is noticed
        // later.
        device_ = st.st_dev;
        inode_ = st.st_ino;
    }

    void checkAlive()
    {
        if (!lost_ && !file_.empty()) {
            struct stat st
            {
            };
            // A file that is gone, or another file at the path, marks the session lost; lost_ is
            // never reset.
            if (::stat(file_.c_str(), &st) != 0 || st.st_dev != device_ || st.st_ino != inode_)
                lost_ = true;
        }
        // The error carries native 11 and state 08S01, as a lost link reported by the driver does
        // after odbcError.
        if (lost_)
            throw ProviderError(errnum::Unspecified, native::LostConnection, "08S01",
                                "General network error: the database \"" + database_ + "\" cannot be reached.", "ODBC");
    }

    static std::string rightTrimmed(std::string s)
    {
        // Only spaces are removed, not tabs.
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }

    SQLHDBC dbc_ = SQL_NULL_HDBC;
    bool connected_ = false;
    Dialect dialect_ = Dialect::Other;
    char quote_ = '"';
    bool oneActiveStatement_ = false;
    // The stream holding the connection's one active statement, set by OdbcRows and cleared in its
    // release.
    OdbcRows *active_ = nullptr;
    std::string database_;
    int commandTimeout_ = 30;
    std::string file_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    // Once true, checkAlive throws on every call.
    bool lost_ = false;
};

OdbcRows::OdbcRows(OdbcSession &session, SQLHSTMT stmt) : session_(session), stmt_(stmt)
{
    SQLSMALLINT count = 0;
    SQLNumResultCols(stmt_, &count);
    // Each column is described once. Its SQL type, size, digits and nullability come from
    // SQLDescribeCol, and its type name and base table and column from SQLColAttribute; adoType
    // needs the type name to read SQLite declarations.
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(count); ++i) {
        SQLCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeCol(stmt_, i, name, sizeof name, &nameLength, &sqlType, &size, &digits, &nullable);
        char typeName[128] = {}, baseTable[256] = {}, baseColumn[256] = {};
        SQLSMALLINT len = 0;
        SQLColAttribute(stmt_, i, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, &len, nullptr);
        SQLColAttribute(stmt_, i, SQL_DESC_BASE_TABLE_NAME, baseTable, sizeof baseTable, &len, nullptr);
        SQLColAttribute(stmt_, i, SQL_DESC_BASE_COLUMN_NAME, baseColumn, sizeof baseColumn, &len, nullptr);
        TypeInfo t = adoType(sqlType, size, digits, typeName, session_.sqlite());
        ColumnInfo c;
        c.name = reinterpret_cast<char *>(name);
        c.type = t.type;
        c.definedSize = t.definedSize;
        c.precision = t.precision;
        c.scale = t.scale;
        c.nullable = nullable != SQL_NO_NULLS;
        c.baseTable = baseTable;
        c.baseColumn = baseColumn;
        columns_.push_back(std::move(c));
    }
    // Registering as active lets the next statement on a one-statement driver buffer this stream
    // first.
    session_.setActive(this);
}

OdbcRows::~OdbcRows()
{
    release();
}

void OdbcRows::release()
{
    // A freed handle is null, so a second release, such as the destructor's after buffer() or the
    // end of data, does nothing.
    if (stmt_ == SQL_NULL_HSTMT)
        return;
    session_.clearActive(this);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
    stmt_ = SQL_NULL_HSTMT;
}

void OdbcRows::buffer()
{
    Row row;
    // Reads until the driver has no more rows, then frees the statement; later fetches come from
    // buffered_.
    while (!done_ && fetchFromDriver(row))
        buffered_.push_back(std::move(row));
    release();
}

bool OdbcRows::fetch(Row &row)
{
    // Buffered rows come first, in order, then the live statement if it is still held.
    if (!buffered_.empty()) {
        row = std::move(buffered_.front());
        buffered_.pop_front();
        return true;
    }
    return fetchFromDriver(row);
}

bool OdbcRows::fetchFromDriver(Row &row)
{
    if (done_ || stmt_ == SQL_NULL_HSTMT)
        return false;
    SQLRETURN rc = SQLFetch(stmt_);
    if (rc == SQL_NO_DATA) {
        // End of data frees the statement at once, so a one-statement connection is free again
        // without waiting for the stream to be destroyed.
        done_ = true;
        release();
        return false;
    }
    if (!SQL_SUCCEEDED(rc))
        session_.fail(SQL_HANDLE_STMT, stmt_);
    // Columns are read in increasing order, since ODBC lets a driver require that order for
    // SQLGetData.
    row.resize(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i)
        row[i] = readColumn(static_cast<SQLUSMALLINT>(i + 1), columns_[i]);
    return true;
}

std::string OdbcRows::readText(SQLUSMALLINT i, SQLSMALLINT cType, bool &isNull)
{
    std::string out;
    char buffer[4096];
    isNull = false;
    while (true) {
        SQLLEN ind = 0;
        SQLRETURN rc = SQLGetData(stmt_, i, cType, buffer, sizeof buffer, &ind);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc))
            session_.fail(SQL_HANDLE_STMT, stmt_);
        if (ind == SQL_NULL_DATA) {
            isNull = true;
            return {};
        }
        // For SQL_C_CHAR the driver ends each piece with a NUL, so a full piece holds one byte
        // less than the buffer.
        std::size_t room = cType == SQL_C_CHAR ? sizeof buffer - 1 : sizeof buffer;
        std::size_t got =
            (ind == SQL_NO_TOTAL || static_cast<std::size_t>(ind) > room) ? room : static_cast<std::size_t>(ind);
        out.append(buffer, got);
        // SQL_SUCCESS marks the last piece; SQL_SUCCESS_WITH_INFO means truncation, so the loop
        // asks again.
        if (rc == SQL_SUCCESS)
            break;
    }
    return out;
}

rt::Variant OdbcRows::readColumn(SQLUSMALLINT i, const ColumnInfo &c)
{
    SQLLEN ind = 0;
    // Typed reads follow the field type; if a typed SQLGetData fails, the column is read again
    // below as text.
    if (isIntegerType(c.type) || c.type == DataType::Boolean) {
        SQLBIGINT v = 0;
        SQLRETURN rc = SQLGetData(stmt_, i, SQL_C_SBIGINT, &v, sizeof v, &ind);
        if (SQL_SUCCEEDED(rc))
            return ind == SQL_NULL_DATA ? rt::Variant::null() : integerValue(c.type, v);
    } else if (c.type == DataType::Double || c.type == DataType::Single) {
        double v = 0;
        SQLRETURN rc = SQLGetData(stmt_, i, SQL_C_DOUBLE, &v, sizeof v, &ind);
        if (SQL_SUCCEEDED(rc))
            return ind == SQL_NULL_DATA ? rt::Variant::null() : realValue(c.type, v);
    } else if (isDateType(c.type) && !session_.sqlite()) {
        SQL_TIMESTAMP_STRUCT ts{};
        SQLRETURN rc = SQLGetData(stmt_, i, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &ind);
        if (SQL_SUCCEEDED(rc)) {
            if (ind == SQL_NULL_DATA)
                return rt::Variant::null();
            rt::DateParts p{ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second};
            // A time has no date part, so its date is set to 1899-12-30.
            if (c.type == DataType::DBTime)
                p.year = 1899, p.month = 12, p.day = 30;
            // The ODBC fraction is in nanoseconds: dividing by 1e6 gives milliseconds, and
            // dividing by 86400000 gives the part of a day, so 500000000 adds 500 ms.
            double ms = ts.fraction / 1e6 / 86400000.0;
            return rt::Variant(rt::DateTime(rt::DateTime::fromParts(p).serial() + ms));
        }
    } else if (c.type == DataType::Binary || c.type == DataType::VarBinary || c.type == DataType::LongVarBinary) {
        bool isNull = false;
        std::string bytes = readText(i, SQL_C_BINARY, isNull);
        return isNull ? rt::Variant::null() : rt::Variant(std::move(bytes));
    }
    // Everything else, SQLite dates included, is read as text and converted by textValue with the
    // column's scale.
    bool isNull = false;
    std::string text = readText(i, SQL_C_CHAR, isNull);
    return isNull ? rt::Variant::null() : textValue(c.type, std::move(text), c.scale);
}

} // namespace

// The constructor connects and throws ProviderError on failure, so a returned session is always
// connected.
std::unique_ptr<Session> openOdbcSession(const Target &target, int connectionTimeout, int commandTimeout)
{
    return std::make_unique<OdbcSession>(target, connectionTimeout, commandTimeout);
}

} // namespace adodb::detail
