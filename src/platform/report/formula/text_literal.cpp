/*
 * Quotes a value between apostrophes and writes each apostrophe it holds twice; the reserve covers
 * the two quotes, and each apostrophe inside adds one more byte.
 */
#include "platform/report/formula/text_literal.h"

namespace report::formula {

std::string textLiteral(std::string_view value)
{
    std::string out;
    out.reserve(value.size() + 2);
    out += '\'';
    for (const char c : value) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    out += '\'';
    return out;
}

} // namespace report::formula
