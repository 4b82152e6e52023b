#include "platform/errors/native_errors.h"

#include <sqlite3.h>

namespace rt::native {

namespace {

bool contains(const std::string &text, const char *part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

int fromSqlite(int code, const std::string &message)
{
    switch (code) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
        return UniqueKey;
    case SQLITE_CONSTRAINT_CHECK:
        return contains(message, "len_") ? Truncation : Constraint;
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return Constraint;
    case SQLITE_CONSTRAINT_NOTNULL:
        return NullNotAllowed;
    default:
        break;
    }
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return LockTimeout;
    case SQLITE_FULL:
        return DiskFull;
    case SQLITE_READONLY:
        return ReadOnly;
    case SQLITE_NOTADB:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_CORRUPT:
        return LostConnection;
    default:
        break;
    }
    if (contains(message, "no such table") || contains(message, "no such view"))
        return UnknownObject;
    if (contains(message, "unable to open database") || contains(message, "no such database"))
        return LostConnection;
    // Raised by the dialect's own functions under the server's wording.
    if (contains(message, "Arithmetic overflow error"))
        return ArithmeticOverflow;
    if (contains(message, "Divide by zero error"))
        return DivideByZero;
    if (contains(message, "Conversion failed when converting the"))
        return ConversionFailed;
    if (contains(message, "Error converting data type"))
        return ConvertingType;
    if (contains(message, "is invalid for") && contains(message, "operator"))
        return InvalidOperand;
    if (contains(message, "Invalid length parameter passed"))
        return InvalidLength;
    if (contains(message, "is not a recognized built-in function name") || contains(message, "no such function"))
        return UnknownFunction;
    if (contains(message, "caused an overflow"))
        return DateOverflow;
    if (contains(message, "nested too deeply"))
        return NestedTooDeeply;
    if (contains(message, "syntax error") || contains(message, "incomplete input") ||
        contains(message, "unrecognized token"))
        return Syntax;
    return General;
}

} // namespace rt::native
