// UTF-16 texts of the JSON module beside the runtime's UTF-8 ones. Bytes
// that are no character (the runtime's reader decides: overlong forms,
// surrogates and code points past U+10FFFF included) widen one unit each, the
// byte's value. A lone surrogate unit is written as the three bytes of its
// code, which therefore read back as three such units, never as the
// surrogate. Case mapping is the runtime's, unit by unit.
#pragma once

#include <string>
#include <string_view>

namespace json {

std::u16string toUtf16(std::string_view utf8);
// The same into `out`, which has room for utf8.size() units; gives the units written.
std::size_t toUtf16(std::string_view utf8, char16_t *out);
std::string toUtf8(std::u16string_view utf16);

// The runtime's UCase / LCase on every unit that is a character of its own;
// surrogates are left alone (the runtime maps no letter outside the first plane).
std::u16string upperCase16(std::u16string_view text);
std::u16string lowerCase16(std::u16string_view text);

} // namespace json
