/*
 * Turns ODBC diagnostic records into the provider's error list. odbcError walks every record on a
 * handle and maps its SQLSTATE and native code to an ADO error number. For SQLite behind ODBC it
 * first refines the constraint code from the message text. withMissingDriver then rewrites the
 * first record when the driver manager could not load the named driver, adding install hints for
 * the drivers in its own table.
 */
#include "platform/adodb/odbc/odbc_diag.h"

#include "platform/adodb/ado_error.h"
#include "platform/adodb/constants.h"

#include <sqlext.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace adodb::detail {

namespace {

constexpr const char *Source = "ODBC";

bool has(const std::string &s, const char *part)
{
    return s.find(part) != std::string::npos;
}

// The SQLite ODBC driver gives SQLite's primary result code: the message
// says which constraint it was, and the dialect maps that as it does for
// the SQLite provider.
int sqliteNative(int code, const std::string &message)
{
    int extended = code;
    // Only the low byte is compared, so an extended constraint code counts as a constraint too.
    // The message decides which kind it is, with UNIQUE and PRIMARY KEY tested before FOREIGN KEY;
    // a message naming none keeps the code it came with.
    if ((code & 0xFF) == SQLITE_CONSTRAINT) {
        if (has(message, "UNIQUE") || has(message, "PRIMARY KEY") || has(message, "not unique"))
            extended = SQLITE_CONSTRAINT_UNIQUE;
        else if (has(message, "FOREIGN KEY"))
            extended = SQLITE_CONSTRAINT_FOREIGNKEY;
        else if (has(message, "CHECK"))
            extended = SQLITE_CONSTRAINT_CHECK;
        else if (has(message, "NOT NULL"))
            extended = SQLITE_CONSTRAINT_NOTNULL;
    }
    return native::fromSqlite(extended, message);
}

std::int32_t numberFor(const std::string &state, int nativeError, DiagContext context)
{
    // Connection-class states (08, 28, IM), and anything raised while connecting, map to
    // Unspecified whatever the native number.
    if (state.starts_with("08") || state.starts_with("28") || state.starts_with("IM") ||
        context == DiagContext::Connect)
        return errnum::Unspecified;
    if (state.starts_with("23"))
        return errnum::IntegrityViolation;
    if (state == "22001")
        return errnum::DataOverflow;
    if (state == "42S02")
        return errnum::NoSuchTable;
    if (state == "HYT00" || state == "HYT01")
        return errnum::Timeout;
    // Otherwise the native number decides, and a record with native 0 is reported as a general
    // command error.
    return nativeError ? numberForNative(nativeError) : errnum::ErrorsInCommand;
}

// The Debian packages of the drivers the program names, with the entry each
// package registers its driver by under that name.
struct DriverPackage
{
    const char *driver, *package, *entry;
};
constexpr DriverPackage KnownDrivers[] = {
    {"FreeTDS", "tdsodbc", "/usr/share/tdsodbc/odbcinst.ini"},
    {"SQLite3", "libsqliteodbc", "/usr/share/sqliteodbc/unixodbc.ini"},
};

// unixODBC finds a driver's section without regard to case.
bool sameDriver(const std::string &a, const char *b)
{
    const std::string_view other(b);
    // Equal lengths first, then a byte-wise ASCII comparison that ignores case: "freetds" matches
    // "FreeTDS".
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

ProviderError withMissingDriver(ProviderError error, const std::string &driver)
{
    std::vector<Error> records = error.records();
    // The manager's text may be on any record, but the explanation always goes on the first one.
    const bool missing = std::any_of(records.begin(), records.end(), [](const Error &e) {
        return has(e.description(), "[Driver Manager]Can't open lib ");
    });
    // With no such record, or with no DRIVER key in the connection text, the error comes back
    // untouched.
    if (!missing || driver.empty())
        return error;
    std::string text = "The ODBC driver \"" + driver + "\" is not installed or not registered with unixODBC";
    const auto known = std::find_if(std::begin(KnownDrivers), std::end(KnownDrivers),
                                    [&](const DriverPackage &d) { return sameDriver(driver, d.driver); });
    if (known != std::end(KnownDrivers))
        text += std::string(": install the package ") + known->package +
                " and register the driver (odbcinst -i -d -f " + known->entry + ")";
    else
        text += " (odbcinst -q -d lists the drivers it has)";
    const Error &first = records.front();
    // The first record keeps its number, native code, state and source; only its description gains
    // the explanation in front.
    records.front() =
        Error(first.number(), first.nativeError(), first.sqlState(), text + ". " + first.description(), first.source());
    return ProviderError(std::move(records));
}

ProviderError odbcError(SQLSMALLINT handleType, SQLHANDLE handle, DiagContext context, bool sqliteEngine)
{
    std::vector<Error> records;
    // Records are numbered from 1, and the loop ends at the first call that does not succeed,
    // normally SQL_NO_DATA after the last record.
    for (SQLSMALLINT i = 1;; ++i) {
        // Six bytes hold the five-character SQLSTATE and its terminator; the driver truncates a
        // message longer than the buffer.
        SQLCHAR state[6] = {};
        SQLINTEGER nativeError = 0;
        SQLCHAR message[2048] = {};
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRec(handleType, handle, i, state, &nativeError, message, sizeof message, &length);
        if (!SQL_SUCCEEDED(rc))
            break;
        std::string sqlState(reinterpret_cast<char *>(state));
        std::string text(reinterpret_cast<char *>(message));
        int native = static_cast<int>(nativeError);
        if (sqliteEngine && context == DiagContext::Statement) {
            native = sqliteNative(native, text);
            // The SQLite driver gives a general HY000, so the state is derived from the refined
            // native code instead.
            if (sqlState == "HY000")
                sqlState = sqlStateForNative(native);
        }
        // A broken link is the lost connection the program knows by 11.
        if (context == DiagContext::Statement && (sqlState == "08S01" || sqlState == "08003" || sqlState == "08007"))
            native = native::LostConnection;
        // A lost link is Unspecified in number, and its native 11 tells callers what happened.
        records.emplace_back(native == native::LostConnection ? errnum::Unspecified
                                                              : numberFor(sqlState, native, context),
                             native, sqlState, text, Source);
    }
    // A failure with no records still yields one record, so item 0 can always be read.
    if (records.empty())
        records.emplace_back(errnum::Unspecified, 0, "HY000", "The ODBC driver failed without saying why.", Source);
    return ProviderError(std::move(records));
}

} // namespace adodb::detail
