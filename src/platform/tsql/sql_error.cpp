#include "platform/tsql/sql_error.h"

#include <sqlite3.h>

namespace tsql {

namespace {

bool contains(const std::string &text, const char *part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

int nativeErrorFor(int code, const std::string &message)
{
    switch (code) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
        return native::UniqueKey;
    case SQLITE_CONSTRAINT_CHECK:
        // The schema declares text lengths as checks named "len_<column>".
        return contains(message, "len_") ? native::Truncation : native::Constraint;
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return native::Constraint;
    case SQLITE_CONSTRAINT_NOTNULL:
        return native::NullNotAllowed;
    default:
        break;
    }
    switch (code & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_CORRUPT:
        return native::LostConnection;
    default:
        break;
    }
    if (contains(message, "no such table") || contains(message, "no such view"))
        return native::UnknownObject;
    if (contains(message, "unable to open database") || contains(message, "no such database"))
        return native::LostConnection;
    // Raised by the dialect's own functions under the server's wording.
    if (contains(message, "Arithmetic overflow error"))
        return native::ArithmeticOverflow;
    if (contains(message, "caused an overflow"))
        return native::DateOverflow;
    if (contains(message, "nested too deeply"))
        return native::NestedTooDeeply;
    if (contains(message, "syntax error") || contains(message, "incomplete input") ||
        contains(message, "unrecognized token"))
        return native::Syntax;
    return native::General;
}

} // namespace tsql
