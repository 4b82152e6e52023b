// Files written on the suite's Windows workstations are often in the Windows
// Latin-1 code page; the program works in UTF-8. Text that is not valid UTF-8
// is taken as Windows-1252 and converted.
#pragma once

#include <string>

namespace platform {

bool isValidUtf8(const std::string &text);
std::string latin1ToUtf8(const std::string &text);
// `text` unchanged when it is valid UTF-8, converted from Windows-1252 otherwise.
std::string toUtf8(const std::string &text);
// UTF-8 `text` in Windows-1252, for files the suite's workstations read. A
// character the code page lacks becomes "?", as the Windows conversion does;
// bytes that are not valid UTF-8 are taken as Windows-1252 already.
std::string utf8ToWindows1252(const std::string &text);

} // namespace platform
