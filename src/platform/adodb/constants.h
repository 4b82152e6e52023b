// The data layer's enumerations, with the numbers the program was written
// against (it stores them, passes them as plain Longs and compares them), so
// every enumerator keeps its documented value.
#pragma once

#include "platform/errors/native_errors.h"

#include <cstdint>

namespace adodb {

enum class ObjectState : int { Closed = 0, Open = 1, Connecting = 2, Executing = 4, Fetching = 8 };

enum class CursorType : int { Unspecified = -1, ForwardOnly = 0, Keyset = 1, Dynamic = 2, Static = 3 };

enum class LockType : int { Unspecified = -1, ReadOnly = 1, Pessimistic = 2, Optimistic = 3, BatchOptimistic = 4 };

enum class CursorLocation : int { Server = 2, Client = 3 };

enum class CommandType : int { Unspecified = -1, Text = 1, Table = 2, StoredProc = 4, Unknown = 8, TableDirect = 512 };

enum class EditMode : int { None = 0, InProgress = 1, Add = 2, Delete = 4 };

enum class ParameterDirection : int { Unknown = 0, Input = 1, Output = 2, InputOutput = 3, ReturnValue = 4 };

enum class IsolationLevel : int {
    Unspecified = -1,
    Chaos = 16,
    ReadUncommitted = 256,
    ReadCommitted = 4096,
    RepeatableRead = 65536,
    Serializable = 1048576,
};

enum class SchemaEnum : int { Columns = 4, Tables = 20, PrimaryKeys = 28 };

// Field and parameter types (DataTypeEnum).
enum class DataType : int {
    Empty = 0,
    SmallInt = 2,
    Integer = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    BSTR = 8,
    Boolean = 11,
    Variant = 12,
    Decimal = 14,
    TinyInt = 16,
    UnsignedTinyInt = 17,
    UnsignedSmallInt = 18,
    UnsignedInt = 19,
    BigInt = 20,
    UnsignedBigInt = 21,
    FileTime = 64,
    GUID = 72,
    Binary = 128,
    Char = 129,
    WChar = 130,
    Numeric = 131,
    DBDate = 133,
    DBTime = 134,
    DBTimeStamp = 135,
    VarChar = 200,
    LongVarChar = 201,
    VarWChar = 202,
    LongVarWChar = 203,
    VarBinary = 204,
    LongVarBinary = 205,
};

// Which SQL the connection speaks, for callers that write literals
// (dates above all) differently per database.
enum class Dialect { SqlServer, SQLite, Oracle, Other };

// Not ADO's: how a build reads a large file (Connection::setReads).
enum class ReadPattern {
    Sequential, // most of it, in index order
    Scattered,  // a few pages here and there, each once
};

// Error numbers raised by the layer. Provider failures carry HRESULTs (as
// negative Longs); the layer's own misuse errors carry ADO's small numbers.
namespace errnum {
constexpr std::int32_t Unspecified = -2147467259;         // 0x80004005: general failure, lost connection, open failure
constexpr std::int32_t ErrorsInCommand = -2147217900;     // 0x80040E14: the statement failed
constexpr std::int32_t NoSuchTable = -2147217865;         // 0x80040E37
constexpr std::int32_t IntegrityViolation = -2147217873;  // 0x80040E2F: key or constraint
constexpr std::int32_t DataOverflow = -2147217833;        // 0x80040E57: value too long for its column
constexpr std::int32_t Timeout = -2147217871;             // 0x80040E31: the command's time-out passed (a lock held)
constexpr std::int32_t PermissionDenied = -2147217911;    // 0x80040E09: the database may not be written
constexpr std::int32_t MediumFull = -2147286928;          // 0x80030070: no room left on the disk
constexpr std::int32_t RowNotLocated = -2147217864;       // 0x80040E38: the row to update or delete is gone
constexpr std::int32_t CannotFetchBackward = -2147217884; // 0x80040E24
constexpr std::int32_t MultipleStep = -2147217887;        // 0x80040E21: a value does not fit its field
constexpr std::int32_t NoTransaction = -2147168242;       // 0x8004D00E
constexpr std::int32_t TransactionActive = -2147168237;   // 0x8004D013
constexpr std::int32_t NoCurrentRecord = 3021;
constexpr std::int32_t BadArguments = 3001;
constexpr std::int32_t NotAllowed = 3219;
constexpr std::int32_t NotUpdatable = 3251;
constexpr std::int32_t ItemNotFound = 3265;
constexpr std::int32_t ObjectClosed = 3704;
constexpr std::int32_t ObjectOpen = 3705;
constexpr std::int32_t ProviderNotFound = 3706;
constexpr std::int32_t ConnectionUnusable = 3709;
} // namespace errnum

// SQL Server's native numbers that the program tests, and the ones the
// providers produce for the same situations on SQLite.
namespace native = rt::native;

} // namespace adodb
