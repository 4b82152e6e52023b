// UTF-8 walking for the text functions. A byte that does not start a
// well-formed sequence counts as one character of its own, so that no text,
// however damaged, makes a position function fail or loop. Overlong forms,
// surrogates (ED A0 80 to ED BF BF) and code points past U+10FFFF are not
// well-formed: C0 A2 is two invalid bytes, never the quote it imitates.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rt::utf8 {

// Length in bytes of the character starting at s[i].
std::size_t charLength(std::string_view s, std::size_t i);
// Decodes the character at s[i]; an invalid byte decodes as its own value.
char32_t decode(std::string_view s, std::size_t i);
void append(std::string &out, char32_t cp);
// Byte offsets of every character start, followed by s.size().
std::vector<std::size_t> offsets(std::string_view s);
std::size_t count(std::string_view s);

} // namespace rt::utf8
