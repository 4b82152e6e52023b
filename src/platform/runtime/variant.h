// Variant: the classic runtime's dynamically typed value. Empty (never
// assigned) and Null (no data, as a database NULL) are distinct from "" and 0;
// conversions and comparisons follow the runtime, including its errors
// (13 type mismatch, 94 invalid use of Null, 6 overflow).
#pragma once

#include "platform/runtime/currency.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/decimal.h"

#include <cstdint>
#include <string>
#include <variant>

namespace rt {

// The runtime's VarType numbers.
enum class VarType : int {
    Empty = 0,
    Null = 1,
    Integer = 2,
    Long = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    String = 8,
    Boolean = 11,
    Decimal = 14,
    Byte = 17,
    LongLong = 20,
};

struct NullTag
{
    bool operator==(const NullTag &) const = default;
};

class Variant
{
public:
    Variant() = default; // Empty
    static Variant null() { return Variant(NullTag{}); }

    Variant(NullTag) : v_(NullTag{}) {}
    Variant(bool b) : v_(b) {}
    Variant(std::uint8_t b) : v_(b) {}
    Variant(std::int16_t i) : v_(i) {}
    Variant(std::int32_t l) : v_(l) {}
    Variant(std::int64_t ll) : v_(ll) {}
    Variant(float s) : v_(s) {}
    Variant(double d) : v_(d) {}
    Variant(Currency c) : v_(c) {}
    Variant(Decimal d) : v_(d) {}
    Variant(DateTime d) : v_(d) {}
    Variant(std::string s) : v_(std::move(s)) {}
    Variant(const char *s) : v_(std::string(s)) {}

    VarType type() const;
    bool isEmpty() const { return std::holds_alternative<std::monostate>(v_); }
    bool isNull() const { return std::holds_alternative<NullTag>(v_); }
    bool isString() const { return std::holds_alternative<std::string>(v_); }
    bool isNumericType() const; // Byte, Integer, Long, LongLong, Single, Double, Currency, Decimal, Boolean
    // The runtime's IsNumeric: numeric types, and texts that read as numbers
    // under the regional settings; Empty is numeric, Null is not.
    bool isNumeric() const;

    // Conversions as CStr, CDbl, CLng, CInt, CCur, CBool, CDate. Empty converts to
    // "" / 0 / False; Null raises 94; a text that does not read as the target
    // raises 13. Numbers become text with the regional decimal mark.
    std::string toString() const;
    double toDouble() const;
    std::int32_t toLong() const; // rounds half to even, 6 on overflow
    std::int16_t toInt() const;  // rounds half to even, 6 on overflow
    std::int64_t toLongLong() const;
    Currency toCurrency() const;
    Decimal toDecimal() const; // CDec: 6 beyond 96 bits
    bool toBool() const;
    DateTime toDate() const;

    // Direct access when the caller knows the type.
    const std::string &str() const { return std::get<std::string>(v_); }

    // The runtime's "&" (Null and Empty as "").
    friend Variant concat(const Variant &a, const Variant &b);

    // Runtime equality as the program uses it: a Null on either side is never
    // equal; numbers compare by value across types; a number against a text
    // compares as numbers when the text is numeric; texts compare binary.
    bool operator==(const Variant &o) const;
    // Three-way comparison as the runtime's "<": -1, 0, 1. Null on either side
    // raises 94 (callers test IsNull first). `textCompare` ignores letter case.
    friend int compare(const Variant &a, const Variant &b, bool textCompare);

    using Storage = std::variant<std::monostate, NullTag, bool, std::uint8_t, std::int16_t, std::int32_t, std::int64_t,
                                 float, double, Currency, Decimal, DateTime, std::string>;
    const Storage &storage() const { return v_; }

private:
    Storage v_;
};

int compare(const Variant &a, const Variant &b, bool textCompare = false);
Variant concat(const Variant &a, const Variant &b);

inline bool IsNull(const Variant &v)
{
    return v.isNull();
}
inline bool IsEmpty(const Variant &v)
{
    return v.isEmpty();
}
inline bool IsNumeric(const Variant &v)
{
    return v.isNumeric();
}

} // namespace rt
