/*
 * Turns procedure arguments into plain text, flags and ISO dates, and runs one statement. text
 * trims and peels quote layers; flag and isoDate build on such text. run rewrites the SQL for date
 * ordering and column widths, then prepares, binds, steps once and throws SqlError on failure.
 */
#include "platform/tsql/procedures/procedure_args.h"

#include "platform/tsql/date_order.h"
#include "platform/tsql/date_text.h"
#include "platform/tsql/numeric_type.h"
#include "platform/tsql/sql_error.h"
#include "platform/tsql/width_cut.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

namespace tsql::procargs {
namespace {

std::string trim(const std::string &s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

} // namespace

std::string text(const Values &args, std::size_t index)
{
    if (index >= args.size())
        return {};
    const Value &v = args[index];
    std::string s;
    // Any other alternative leaves s empty, so it comes back as ""; a double prints with six
    // decimals, e.g. 1.5 as "1.500000".
    if (const auto *t = std::get_if<std::string>(&v))
        s = *t;
    else if (const auto *i = std::get_if<std::int64_t>(&v))
        s = std::to_string(*i);
    else if (const auto *d = std::get_if<double>(&v))
        s = std::to_string(*d);
    s = trim(s);
    // Layers peel repeatedly with a trim after each, so "' 'a' '" gives a; "'O''BRIEN'" gives
    // O'BRIEN.
    while (s.size() >= 2 && (s.front() == '\'' || s.front() == '"') && s.back() == s.front()) {
        // A quote layer carries its own quote doubled inside ("'O''BRIEN'").
        const char quote = s.front();
        std::string inner = s.substr(1, s.size() - 2);
        std::string undoubled;
        for (std::size_t i = 0; i < inner.size(); ++i) {
            undoubled += inner[i];
            // Only a pair of the layer's own quote collapses; a lone quote or the other quote
            // character stays as it is.
            if (inner[i] == quote && i + 1 < inner.size() && inner[i + 1] == quote)
                ++i;
        }
        s = trim(undoubled);
    }
    return s;
}

bool flag(const Values &args, std::size_t index)
{
    // Compared upper-cased, so "si" and "True" count; empty or anything else is false.
    const std::string s = upper(text(args, index));
    return s == "1" || s == "-1" || s == "S" || s == "SI" || s == "TRUE";
}

std::string isoDate(const std::string &text, const std::string &fallback)
{
    if (text.empty())
        return fallback;
    const auto date = parseDateText(text);
    // isoText with false writes the date alone, dropping any time the text carried.
    return date ? isoText(*date, false) : fallback;
}

void run(sqlite3 *db, const std::string &text, const Values &params)
{
    // dates is filled by orderDatesByInstant for this call only; cutToWidths then rewrites its
    // output before prepare.
    ColumnTypes dates;
    const std::string sql = cutToWidths(db, orderDatesByInstant(db, dates, text));
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db);
        throw SqlError(native::fromSqlite(sqlite3_extended_errcode(db), message), sqlite3_extended_errcode(db),
                       message);
    }
    // Values bind as ?1, ?2 and so on in order; SQLITE_TRANSIENT makes SQLite copy the text.
    for (std::size_t i = 0; i < params.size(); ++i) {
        const int n = static_cast<int>(i + 1);
        const Value &v = params[i];
        if (const auto *t = std::get_if<std::string>(&v))
            sqlite3_bind_text(stmt, n, t->c_str(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
        else if (const auto *iv = std::get_if<std::int64_t>(&v))
            sqlite3_bind_int64(stmt, n, *iv);
        else if (const auto *d = std::get_if<double>(&v))
            sqlite3_bind_double(stmt, n, *d);
        else
            sqlite3_bind_null(stmt, n);
    }
    // A single step is taken; SQLITE_ROW is accepted, but no row is read.
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        const std::string message = sqlite3_errmsg(db);
        const int code = sqlite3_extended_errcode(db);
        // Message and code are captured before finalize, so the thrown SqlError carries the step's
        // own error.
        sqlite3_finalize(stmt);
        throw SqlError(native::fromSqlite(code, message), code, message);
    }
    sqlite3_finalize(stmt);
}

} // namespace tsql::procargs
