// Splits a formula text into tokens. The one rule that needs context: a ","
// standing directly between digits is a decimal mark ("0,01", written with the
// regional decimal symbol) unless it is inside a function's argument list,
// where it separates arguments ("Date(2024,03,31)").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace report::formula {

struct Token
{
    enum class Kind : unsigned char {
        End,
        Number,  // text: the digits with "." as decimal mark
        Text,    // text: the literal's characters, '' already made one '
        Field,   // text: table, field: field (both trimmed)
        Formula, // text: the name after "@"
        Name,    // text: a keyword or function name as written
        LParen,
        RParen,
        Comma,
        Plus,
        Minus,
        Star,
        Slash,
        Eq,
        Ne,
        Lt,
        Gt,
        Le,
        Ge,
    };
    Kind kind = Kind::End;
    std::size_t offset = 0;
    std::string text;
    std::string field;
};

// Throws rt::Error on an unterminated literal or reference and on a character
// that belongs to no token.
std::vector<Token> tokenize(std::string_view text);

} // namespace report::formula
