// The native error numbers of the suite's database server that the program
// tests (2627 duplicate key, 547 constraint, 8152 truncation ...), shared by
// the data layer's providers and the SQLite dialect, and the reading of an
// SQLite failure as the number the server would have given.
#pragma once

#include <string>

namespace rt::native {

constexpr int UniqueKey = 2627;          // duplicate primary or unique key
constexpr int Constraint = 547;          // foreign key or check constraint
constexpr int NullNotAllowed = 515;      // NULL into a column that refuses it
constexpr int Truncation = 8152;         // value longer than the declared length
constexpr int UnknownProcedure = 2812;   // no stored procedure of that name
constexpr int LostConnection = 11;       // the database is gone or unusable
constexpr int CannotOpenDatabase = 4060; // the database named at login cannot be opened
constexpr int Syntax = 102;              // text the server cannot parse
constexpr int UnknownObject = 208;       // table or view does not exist
constexpr int NestedTooDeeply = 191;     // more nested parentheses or CASEs than the translator takes
constexpr int ArithmeticOverflow = 8115; // a value beyond its type (CAST, DATEADD's number)
constexpr int DateOverflow = 517;        // DATEADD past the calendar's first or last day
constexpr int DivideByZero = 8134;       // a zero divisor of "/" or "%"
constexpr int ConversionFailed = 245;    // a text that is no number where an int is wanted ('a' + 1)
constexpr int ConvertingType = 8114;     // a text that is no number where a decimal, money or float is wanted
constexpr int InvalidOperand = 8117;     // two texts multiplied, divided or taken modulo
constexpr int UnknownFunction = 195;     // a function the server has but the embedded database does not carry
constexpr int InvalidLength = 537;       // SUBSTRING, LEFT or RIGHT with a negative length
// The database could not do it now, whatever the statement: no refusal of
// its text, so never passed over as one.
constexpr int LockTimeout = 1222; // another connection held the lock past the time-out
constexpr int DiskFull = 1105;    // no room left for the database to grow
constexpr int ReadOnly = 3906;    // the database can be read but not written
constexpr int General = 50000;

// The server's number for an SQLite failure (extended result code and
// message). Check constraints named "len_..." are the schema's declared text
// lengths and read as truncation.
int fromSqlite(int sqliteExtendedCode, const std::string &message);

} // namespace rt::native
