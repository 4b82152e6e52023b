// Letter folding as the suite's server compares text: letter case ignored,
// accented letters kept apart from plain ones. Text is UTF-8; only Latin-1
// letters fold, which covers every letter the suite's data holds.
#pragma once

#include <cstddef>
#include <string_view>

namespace tsql {

// Reads one code point at `pos` and advances it; bad bytes read as themselves.
char32_t nextCodePoint(std::string_view text, std::size_t &pos);

// Lower-case form of a Latin-1 letter; anything else unchanged.
char32_t foldCase(char32_t c);

// Sort weight ignoring accents and case ("á", "A" and "a" weigh the same;
// "ñ" sorts right after "n" as in Spanish). Ties are broken by foldCase.
unsigned primaryWeight(char32_t c);

// `text` without its trailing blanks, which the server ignores in comparisons.
std::string_view trimTrailingBlanks(std::string_view text);

// Number of code points.
std::size_t codePointCount(std::string_view text);

// Appends the UTF-8 form of `c`.
void appendCodePoint(std::string &out, char32_t c);

} // namespace tsql
