// The runtime's conversion functions. CInt/CLng round halves to even and
// raise 6 when the value does not fit; a text that does not read as the
// target raises 13; Null raises 94. Texts are read under the regional
// settings, except by Val, which only knows "." and was used by the program
// precisely for that.
#pragma once

#include "platform/runtime/variant.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// Reads the leading number of a text: blanks anywhere are skipped, "." is the
// only decimal mark, an exponent (E or D) is read, &H/&O integers too; it
// stops at the first character that cannot continue the number and gives 0
// when there is none. Val("12,5") is 12, Val(" 1.5e2x") is 150.
// A number is read through its Str text; Null raises 94.
double Val(const Variant &value);

std::int16_t CInt(const Variant &value);
std::int32_t CLng(const Variant &value);
std::uint8_t CByte(const Variant &value);
double CDbl(const Variant &value);
float CSng(const Variant &value);
Currency CCur(const Variant &value);
Decimal CDec(const Variant &value);
std::string CStr(const Variant &value);
bool CBool(const Variant &value);
DateTime CDate(const Variant &value);

// True for a Date, and for a text that CDate would read.
bool IsDate(const Variant &value);

// Str: a number as text with "." whatever the regional settings, and a
// leading blank where a minus sign would go.
std::string Str(const Variant &value);

// Hex and Oct of a whole number (rounded as CLng).
std::string Hex(const Variant &value);
std::string Oct(const Variant &value);

} // namespace rt
