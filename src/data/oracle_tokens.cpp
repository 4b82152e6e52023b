/*
 * Wraps the dialect tokenizer and gives the translation rules their tools for reading tokens by
 * index and writing back by offset. A rule tokenizes the current text, uses levels, closing or
 * adjacentSequence to find what it rewrites, collects Edit ranges in ascending order and hands
 * them to applyEdits, which rebuilds the text in one pass. Offsets always refer to the text that
 * was tokenized.
 */
#include "data/oracle_tokens.h"

#include "platform/errors/error.h"
#include "platform/runtime/strings.h"
#include "platform/tsql/sql_error.h"

#include <cctype>

namespace data::oracle {

bool esConexionOracle(std::string_view connString)
{
    return rt::InStr(1, connString, "ORACLE", rt::CompareMode::Text) > 0;
}

tsql::Tokens tokens(std::string_view sql)
{
    try {
        return tsql::tokenize(sql);
    } catch (const tsql::SqlError &) {
        // Only SqlError is converted; any other exception from the tokenizer passes through
        // unchanged.
        throw rt::Error::runtime(rt::errnum::InvalidProcedureCall);
    }
}

std::size_t tokenEnd(const tsql::Token &t)
{
    return t.offset + t.text.size();
}

std::size_t tokenStart(std::string_view sql, const tsql::Tokens &t, std::size_t i)
{
    const tsql::Token &tok = t[i];
    if (tok.kind != tsql::Token::String || tok.offset == 0)
        return tok.offset;
    const char before = sql[tok.offset - 1];
    if (before != 'N' && before != 'n')
        return tok.offset;
    // An N that ends a word (AN'x') belongs to that word, not to the literal.
    if (i > 0 && tokenEnd(t[i - 1]) > tok.offset - 1)
        return tok.offset;
    return tok.offset - 1;
}

std::vector<int> levels(const tsql::Tokens &t)
{
    std::vector<int> out(t.size(), 0);
    int level = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        // Decrementing before recording gives ")" the outer level, and the guard keeps a stray ")"
        // at 0: "(a)" yields 0, 1, 0.
        if (t[i].is(')') && level > 0)
            --level;
        out[i] = level;
        if (t[i].is('('))
            ++level;
    }
    return out;
}

std::size_t closing(const tsql::Tokens &t, std::size_t open)
{
    int depth = 0;
    for (std::size_t i = open; i < t.size(); ++i) {
        // Depth counts from t[open] itself, so the first ")" that brings it back to 0 is the
        // match.
        if (t[i].is('('))
            ++depth;
        else if (t[i].is(')') && --depth == 0)
            return i;
    }
    return t.size();
}

bool adjacentSequence(const tsql::Tokens &t, std::size_t i, std::initializer_list<std::string_view> pattern)
{
    if (i + pattern.size() > t.size())
        return false;
    std::size_t at = i;
    for (std::string_view p : pattern) {
        const tsql::Token &tok = t[at];
        // Only a one-character non-letter pattern is a symbol; a one-letter pattern such as "A" is
        // still matched as a word.
        const bool symbol = p.size() == 1 && !std::isalpha(static_cast<unsigned char>(p[0]));
        if (symbol ? !tok.is(p[0]) : !tok.isWord(p))
            return false;
        // Any gap between tokens, even one blank, breaks the match, so "CONVERT (" is not
        // "CONVERT(".
        if (at > i && tok.offset != tokenEnd(t[at - 1]))
            return false;
        ++at;
    }
    return true;
}

std::string applyEdits(std::string_view sql, const std::vector<Edit> &edits)
{
    std::string out;
    out.reserve(sql.size() + 16 * edits.size());
    std::size_t at = 0;
    for (const Edit &e : edits) {
        // Text between edits is copied unchanged; an edit starting before the previous one's end
        // would make this length wrap.
        out.append(sql.substr(at, e.from - at));
        out += e.with;
        at = e.to;
    }
    out.append(sql.substr(at));
    return out;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimSpace(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace data::oracle
