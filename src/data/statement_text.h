// Searches and replacements in statement text that leave string literals
// alone. The program's statement conventions (the "@Admin_" marker, the
// restricted views, the words that classify a batch) are about the SQL the
// program wrote, never about values typed into it: a customer called
// "MA_CUENTAS @admin_" must neither lift a restriction nor be rewritten.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace data {

// A stretch of a statement: a string literal, or the SQL between two.
struct SqlPiece
{
    bool literal = false;
    std::string_view text;
};

// The statement cut at the edges of its string literals, in order; joined
// they give it back. A text the dialect cannot read (an unclosed quote) is
// one piece of SQL: the database refuses it anyway.
std::vector<SqlPiece> cutAtLiterals(std::string_view sql);

// True when `find` occurs, without regard to case, in the text outside its
// string literals.
bool containsOutsideLiterals(std::string_view sql, std::string_view find);

// Every occurrence of `find` (without regard to case) outside the literals
// replaced by `with`, left to right without overlaps, as the runtime's
// Replace does.
std::string replaceOutsideLiterals(std::string_view sql, std::string_view find, std::string_view with);

} // namespace data
