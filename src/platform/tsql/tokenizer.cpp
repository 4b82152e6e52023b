/*
 * Splits T-SQL text into tokens in one left-to-right scan. It skips whitespace and both comment
 * forms, and records for each token its kind, its text, its offset in the input and whether it is
 * the first on its line. Literals and delimited names keep their delimiters. quoted and unquoted
 * convert between raw text and those forms, and nameKey gives the upper-cased key a name is looked
 * up by. An unclosed comment, literal or name throws SqlError through unclosed.
 */
#include "platform/tsql/tokenizer.h"

#include "platform/tsql/sql_error.h"

#include <cctype>

namespace tsql {

namespace {

bool isWordStart(char c)
{
    // Bytes at or above 0x80 count as letters, so UTF-8 letters stay inside one Word token; '#' is
    // accepted too, so a name like #tmp is a single word.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '#' ||
           (static_cast<unsigned char>(c) >= 0x80);
}

bool isWordChar(char c)
{
    // Digits and '$' may continue a word but never begin one, so "1abc" begins as a Number token.
    return isWordStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '$';
}

[[noreturn]] void unclosed(const char *what)
{
    // Every unclosed case raises the same native::Syntax error; only the noun in the message
    // differs.
    throw SqlError(native::Syntax, 0, std::string("Unclosed ") + what + " in the SQL text.");
}

} // namespace

bool Token::isWord(std::string_view upper) const
{
    // Only the token's characters are upper-cased, so `upper` must already be upper case:
    // "select".isWord("SELECT") is true, but isWord("select") is false.
    if (kind != Word || text.size() != upper.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != upper[i])
            return false;
    return true;
}

std::string quoted(std::string_view text, char delimiter)
{
    // Each delimiter inside the text is doubled, so quoted("it's", '\'') gives 'it''s'.
    std::string out(1, delimiter);
    for (char c : text) {
        out += c;
        if (c == delimiter)
            out += delimiter;
    }
    return out + delimiter;
}

std::string unquoted(std::string_view literal)
{
    std::string out;
    out.reserve(literal.size());
    // Skips the first and last characters (the apostrophes), and after an apostrophe inside it
    // skips the next one, so 'it''s' yields it's; a literal shorter than two characters yields "".
    for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
        out += literal[i];
        if (literal[i] == '\'')
            ++i;
    }
    return out;
}

std::string nameKey(const Token &t)
{
    std::string_view s = t.text;
    // Only a Quoted token loses its first and last characters; doubled delimiters inside are kept
    // as they are, so [a]]b] gives the key A]]B.
    if (t.kind == Token::Quoted && s.size() >= 2)
        s = s.substr(1, s.size() - 2);
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        out += char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

Tokens tokenize(std::string_view s)
{
    Tokens out;
    out.reserve(s.size() / 4);
    // Starts true so the first token counts as being at a line start; push clears it and each
    // newline sets it again.
    bool lineStart = true;
    std::size_t i = 0;
    const std::size_t n = s.size();
    auto push = [&](Token::Kind kind, std::size_t from, std::size_t to) {
        Token t;
        t.kind = kind;
        t.text.assign(s.substr(from, to - from));
        t.lineStart = lineStart;
        t.offset = from;
        lineStart = false;
        out.push_back(std::move(t));
    };
    while (i < n) {
        const char c = s[i];
        // Both '\r' and '\n' mark a new line, so "\r\n" simply sets the flag twice.
        if (c == '\n' || c == '\r') {
            lineStart = true;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        // A line comment stops before its '\n', so the next iteration still sets lineStart for the
        // token that follows.
        if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            while (i < n && s[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const auto end = s.find("*/", i + 2);
            if (end == std::string_view::npos)
                unclosed("comment");
            i = end + 2;
            continue;
        }
        // In N'...' the token starts at the apostrophe, which drops the N; an N not followed by an
        // apostrophe is scanned as an ordinary word.
        const bool national = (c == 'N' || c == 'n') && i + 1 < n && s[i + 1] == '\'';
        if (c == '\'' || national) {
            const std::size_t from = national ? i + 1 : i;
            std::size_t j = from + 1;
            for (;;) {
                if (j >= n)
                    unclosed("quotation mark");
                // A doubled apostrophe belongs to the literal, so 'a''b' is one String token
                // ending at its last apostrophe.
                if (s[j] == '\'') {
                    if (j + 1 < n && s[j + 1] == '\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            push(Token::String, from, j + 1);
            i = j + 1;
            continue;
        }
        // Delimited names are scanned like literals; only the closing character doubles, so [a]]b]
        // is one Quoted token.
        if (c == '[' || c == '"') {
            const char close = c == '[' ? ']' : '"';
            std::size_t j = i + 1;
            for (;;) {
                if (j >= n)
                    unclosed(c == '[' ? "bracketed name" : "quoted name");
                if (s[j] == close) {
                    if (j + 1 < n && s[j + 1] == close) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            push(Token::Quoted, i, j + 1);
            i = j + 1;
            continue;
        }
        // Digits and dots are taken greedily, so "1.2.3" is one Number. An exponent is taken only
        // when a digit follows the optional sign, so in "1e" the "e" becomes a separate Word.
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            std::size_t j = i;
            while (j < n && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.'))
                ++j;
            if (j < n && (s[j] == 'e' || s[j] == 'E')) {
                std::size_t k = j + 1;
                if (k < n && (s[k] == '+' || s[k] == '-'))
                    ++k;
                if (k < n && std::isdigit(static_cast<unsigned char>(s[k]))) {
                    j = k;
                    while (j < n && std::isdigit(static_cast<unsigned char>(s[j])))
                        ++j;
                }
            }
            push(Token::Number, i, j);
            i = j;
            continue;
        }
        // Takes further '@' and word characters, so @@ROWCOUNT is one token; a lone "@" becomes a
        // Variable whose text is just "@".
        if (c == '@') {
            std::size_t j = i + 1;
            while (j < n && (s[j] == '@' || isWordChar(s[j])))
                ++j;
            push(Token::Variable, i, j);
            i = j;
            continue;
        }
        if (isWordStart(c)) {
            std::size_t j = i + 1;
            while (j < n && isWordChar(s[j]))
                ++j;
            push(Token::Word, i, j);
            i = j;
            continue;
        }
        if (c == '?') {
            push(Token::Param, i, i + 1);
            ++i;
            continue;
        }
        // Any other character becomes a one-character Symbol unless it and the next one form a
        // listed pair: "<=" is one token, "=<" is two. No two listed pairs share both characters,
        // so at most one pair matches.
        static const char *const twoChar[] = {"<>", "<=", ">=", "!=", "!<", "!>", "||"};
        std::size_t len = 1;
        for (const char *op : twoChar)
            if (i + 1 < n && s[i] == op[0] && s[i + 1] == op[1])
                len = 2;
        push(Token::Symbol, i, i + len);
        i += len;
    }
    return out;
}

} // namespace tsql
