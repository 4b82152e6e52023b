// Splits SQL Server text into tokens, so that the translator never mistakes
// the inside of a literal, a bracketed name or a comment for SQL.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tsql {

struct Token
{
    enum Kind {
        Word,   // name or keyword
        Quoted, // [name] or "name", text kept with its delimiters
        String, // '..' (text kept with its apostrophes; an N prefix dropped)
        Number,
        Variable, // @name, @@name
        Param,    // ?
        Symbol,   // operators and punctuation, one or two characters
    };
    Kind kind = Symbol;
    std::string text;
    bool lineStart = false; // first token on its line
    std::size_t offset = 0; // where `text` begins in the tokenized text

    bool is(char c) const { return kind == Symbol && text.size() == 1 && text[0] == c; }
    // Case-insensitive comparison of a word with an upper-case keyword.
    bool isWord(std::string_view upper) const;
};

using Tokens = std::vector<Token>;

// Throws SqlError (native 102) for an unclosed literal, name or comment.
Tokens tokenize(std::string_view sql);

// `text` between two `delimiter`s, each one inside doubled: a literal
// ('...') or a quoted name ("...") that holds exactly `text`.
std::string quoted(std::string_view text, char delimiter);

// What a literal token ('...', apostrophes doubled inside) holds.
std::string unquoted(std::string_view literal);

// The name a Word or Quoted token stands for, without delimiters, upper-cased.
std::string nameKey(const Token &t);

} // namespace tsql
