// The Western Windows code page (Windows-1252): the classic runtime's Chr and
// Asc, and the files the suite's workstations read and write, use it. It is
// Latin-1 but for 0x80-0x9F, where it holds the euro sign, typographic quotes
// and a few letters.
#pragma once

namespace rt::cp1252 {

// The Unicode character of a byte of the code page.
char32_t toUnicode(unsigned char byte);
// The byte of a Unicode character; -1 when the code page has no such character.
int fromUnicode(char32_t cp);

} // namespace rt::cp1252
