// The order the suite's database server gives text, so that every layer that
// compares text as the server would (the SQLite dialect's collation and LIKE,
// the report formulas' comparisons) answers the same: letter case ignored,
// trailing blanks ignored, accented letters distinct from plain ones but
// sorted beside them, "ñ" right after "n" as in Spanish. Text is UTF-8; a
// stray byte stands for its Latin-1 letter.
#pragma once

#include <string_view>

namespace rt {

// `text` without its trailing blanks, which the server ignores in comparisons.
std::string_view trimTrailingBlanks(std::string_view text);

// Sort weight ignoring accents and case ("á", "A" and "a" weigh the same;
// "ñ" weighs a little more than "n").
unsigned collationWeight(char32_t c);

// Negative, zero or positive as `a` sorts before, with or after `b`.
int compareCollated(std::string_view a, std::string_view b);

// The same order for single characters (LIKE ranges such as "[a-z]").
int compareCollatedChars(char32_t a, char32_t b);

} // namespace rt
