// Token helpers shared by the Oracle translation of a statement and the
// runner that cuts a batch into statements. Both read the text with the
// dialect's tokenizer, so that nothing inside a literal or a bracketed name
// is ever taken for SQL and every edit lands on whole words.
#pragma once

#include "platform/tsql/tokenizer.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace data::oracle {

// True when the connection text names an Oracle connection ("ORACLE" in any case).
bool esConexionOracle(std::string_view connString);

// The tokens of `sql`. An unclosed literal or name raises the runtime's
// invalid-argument error (5), the error the translation always gave for it.
tsql::Tokens tokens(std::string_view sql);

std::size_t tokenEnd(const tsql::Token &t);
// Where token `i` begins in `sql`, the N of a national literal (N'..') included.
std::size_t tokenStart(std::string_view sql, const tsql::Tokens &t, std::size_t i);

// Parenthesis level of every token; a "(" and its ")" carry the level outside them.
std::vector<int> levels(const tsql::Tokens &t);
// Index of the ")" that closes the "(" at `open`, or t.size() when none does.
std::size_t closing(const tsql::Tokens &t, std::size_t open);

// True when the tokens from `i` on are the words and symbols of `pattern`
// ("(" and "," stand for themselves, anything else is a word), each written
// right after the one before.
bool adjacentSequence(const tsql::Tokens &t, std::size_t i, std::initializer_list<std::string_view> pattern);

struct Edit
{
    std::size_t from = 0;
    std::size_t to = 0;
    std::string with;
};
// `sql` with each range [from, to) replaced; the edits are in ascending order and do not overlap.
std::string applyEdits(std::string_view sql, const std::vector<Edit> &edits);

bool isBlank(char c);
// Without blanks, tabs and line breaks at either end.
std::string_view trimSpace(std::string_view s);

} // namespace data::oracle
