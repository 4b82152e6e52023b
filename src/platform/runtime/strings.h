// The runtime's text functions. Texts are UTF-8 and every position and length
// counts characters, not bytes, so that "Atención" has 8 of them as it had on
// the original workstations. Positions are 1-based; the edge rules (start 0 is
// error 5, a start past the end gives "" or 0) are the runtime's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rt {

// vbBinaryCompare / vbTextCompare. Text comparison ignores letter case,
// accented capitals included.
enum class CompareMode { Binary = 0, Text = 1 };

// Blanks only (not tabs), as the runtime.
std::string Trim(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);

long Len(std::string_view s);
// Mid(s, start) is the rest from `start`; a negative length is error 5.
std::string Mid(std::string_view s, long start);
std::string Mid(std::string_view s, long start, long length);
std::string Left(std::string_view s, long length);
std::string Right(std::string_view s, long length);

// 0 when not found; `find` empty gives `start`; start < 1 is error 5.
long InStr(std::string_view s, std::string_view find);
long InStr(long start, std::string_view s, std::string_view find, CompareMode mode = CompareMode::Binary);
// Searches backwards from `start` (-1: from the end); start 0 or < -1 is error 5.
long InStrRev(std::string_view s, std::string_view find, long start = -1, CompareMode mode = CompareMode::Binary);

// Letter case of Latin letters, Spanish accented ones and ñ included.
// One character at a time: a letter and its other case always take the same
// number of UTF-8 bytes.
char32_t toUpperLetter(char32_t c);
char32_t toLowerLetter(char32_t c);
std::string UCase(std::string_view s);
std::string LCase(std::string_view s);
// StrConv's proper case: the first letter of every word upper case, the
// others lower case. Words are separated by blanks, tabs, line and page
// breaks and NUL only, so "o'neil" gives "O'neil" and "12/100" is left alone.
std::string ProperCase(std::string_view s);

// The result starts at `start` (what precedes it is dropped, as in the
// runtime); count -1 replaces every occurrence.
std::string Replace(std::string_view s, std::string_view find, std::string_view with, long start = 1, long count = -1,
                    CompareMode mode = CompareMode::Binary);
// An empty text gives no element; an empty delimiter gives the whole text.
std::vector<std::string> Split(std::string_view s, std::string_view delimiter = " ", long limit = -1,
                               CompareMode mode = CompareMode::Binary);
std::string Join(const std::vector<std::string> &parts, std::string_view delimiter = " ");

std::string Space(long count);
// The first character of `character` repeated; String(3, "ab") is "aaa".
std::string String(long count, std::string_view character);
std::string String(long count, long characterCode);

// Character codes 0-255 are the Western Windows code page (Chr(128) is "€",
// Chr(241) is "ñ"), higher ones Unicode; Asc answers the same way.
std::string Chr(long code);
long Asc(std::string_view s);

// -1, 0 or 1.
int StrComp(std::string_view a, std::string_view b, CompareMode mode = CompareMode::Binary);
// Case-blind equality of two texts, as StrComp's text mode compares them.
bool SameText(std::string_view a, std::string_view b);

std::string StrReverse(std::string_view s);

} // namespace rt
