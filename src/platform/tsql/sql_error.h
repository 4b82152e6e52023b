// The failure of a statement run through the dialect, carrying the native
// error number SQL Server would have given, so that callers written for the
// suite's server (which test 2627, 547, 8152, 2812 ...) keep working.
#pragma once

#include <stdexcept>
#include <string>

namespace tsql {

namespace native {
constexpr int UniqueKey = 2627;  // duplicate primary or unique key
constexpr int Constraint = 547;  // foreign key or check constraint
constexpr int NullNotAllowed = 515; // NULL into a column that refuses it
constexpr int Truncation = 8152; // value longer than the declared length
constexpr int UnknownProcedure = 2812;
constexpr int LostConnection = 11; // the database file is gone or unusable
constexpr int Syntax = 102;        // text the dialect or SQLite cannot parse
constexpr int UnknownObject = 208; // table or view does not exist
constexpr int NestedTooDeeply = 191; // more nested parentheses or CASEs than the translator takes
constexpr int ArithmeticOverflow = 8115; // a value beyond its type (CAST, DATEADD's number)
constexpr int DateOverflow = 517;        // DATEADD past the calendar's first or last day
constexpr int General = 50000;
} // namespace native

class SqlError : public std::runtime_error
{
public:
    SqlError(int nativeError, int sqliteCode, std::string message)
        : std::runtime_error(message), nativeError_(nativeError), sqliteCode_(sqliteCode)
    {
    }
    int nativeError() const { return nativeError_; }
    int sqliteCode() const { return sqliteCode_; } // extended result code, 0 when raised by the dialect itself

private:
    int nativeError_;
    int sqliteCode_;
};

// Maps an SQLite failure (extended result code and message) to SQL Server's
// native number. Check constraints named "len_..." are the schema's declared
// text lengths and map to 8152.
int nativeErrorFor(int sqliteExtendedCode, const std::string &message);

} // namespace tsql
