// UTF-16 texts of the JSON module beside the runtime's UTF-8 ones. A lone
// surrogate unit survives the trip both ways (it is written as the three bytes
// of its code), so that a parsed text reaches the runtime and comes back as it
// was. Case mapping is the runtime's, unit by unit.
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
