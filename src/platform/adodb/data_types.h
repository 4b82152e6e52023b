// Field types: from a column's declared SQL type to the type number, size
// and precision the program sees, and from stored values to the Variant of
// that type. Shared by both providers so a column reads the same way on each.
#pragma once

#include "platform/adodb/constants.h"
#include "platform/runtime/variant.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace adodb::detail {

struct TypeInfo
{
    DataType type = DataType::VarChar;
    long definedSize = 0;
    int precision = 0;
    int scale = 0;
    bool known = true; // false when the declaration says nothing (an expression column)
};

// "varchar(20)", "NUMERIC(18,2)", "datetime", "money", "" ...
TypeInfo typeFromDeclared(std::string_view declared);
// Size, precision and scale of a type without a declared length.
TypeInfo typeInfoFor(DataType type, long length = 0, int precision = 0, int scale = 0);

bool isTextType(DataType type);
bool isDateType(DataType type);
bool isIntegerType(DataType type);
bool isNumericType(DataType type); // NUMERIC and DECIMAL

// Stored values to the Variant the field gives back. `scale` matters for
// NUMERIC/DECIMAL only: up to four decimals read as Currency (exact, as the
// server's decimals were), none as a whole number, more as Double.
rt::Variant integerValue(DataType type, std::int64_t value, int scale = 0);
rt::Variant realValue(DataType type, double value, int scale = 0);
rt::Variant textValue(DataType type, std::string value, int scale = 0);

// A value assigned to a field, converted to the field's type. Throws
// rt::Error MultipleStep when it cannot be.
rt::Variant coerceToField(const rt::Variant &value, DataType type);

// Case folding for names that match without regard to letter case
// (ASCII and the accented capitals of Spanish text).
std::string foldName(std::string_view name);
bool sameName(std::string_view a, std::string_view b);

} // namespace adodb::detail
