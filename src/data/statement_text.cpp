/*
 * Tokenizes the statement with the SQL dialect's tokenizer and cuts it at its string tokens. The
 * search and the replacement both walk those pieces and look only at the non-literal ones, so a
 * quoted value never matches.
 */
#include "data/statement_text.h"

#include "platform/runtime/strings.h"
#include "platform/tsql/tokenizer.h"

#include <exception>

namespace data {

std::vector<SqlPiece> cutAtLiterals(std::string_view sql)
{
    std::vector<SqlPiece> out;
    tsql::Tokens tokens;
    try {
        tokens = tsql::tokenize(sql);
    } catch (const std::exception &) {
        out.push_back({false, sql});
        return out;
    }
    std::size_t at = 0;
    for (const tsql::Token &t : tokens) {
        if (t.kind != tsql::Token::String)
            continue;
        // Only a non-empty gap becomes a piece, so two literals side by side give no empty SQL
        // piece between them.
        if (t.offset > at)
            out.push_back({false, sql.substr(at, t.offset - at)});
        out.push_back({true, sql.substr(t.offset, t.text.size())});
        at = t.offset + t.text.size();
    }
    if (at < sql.size())
        out.push_back({false, sql.substr(at)});
    return out;
}

bool containsOutsideLiterals(std::string_view sql, std::string_view find)
{
    for (const SqlPiece &p : cutAtLiterals(sql))
        if (!p.literal && rt::InStr(1, p.text, find, rt::CompareMode::Text) > 0)
            return true;
    return false;
}

std::string replaceOutsideLiterals(std::string_view sql, std::string_view find, std::string_view with)
{
    std::string out;
    out.reserve(sql.size());
    for (const SqlPiece &p : cutAtLiterals(sql)) {
        if (p.literal)
            out += p.text;
        else
            out += rt::Replace(p.text, find, with, 1, -1, rt::CompareMode::Text);
    }
    return out;
}

} // namespace data
