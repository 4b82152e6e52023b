#include "platform/utility/text_encoding.h"

#include "platform/runtime/code_page.h"
#include "platform/runtime/utf8.h"

#include <cstdint>

namespace platform {

// Valid when every byte of 80 or above belongs to a well-formed sequence, by
// the runtime's reader: a text it would read as invalid bytes (an overlong
// form, a surrogate) is taken as Windows-1252, as a cut sequence always was.
bool isValidUtf8(const std::string &text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = rt::utf8::charLength(text, i);
        if (n == 1 && static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
        i += n;
    }
    return true;
}

std::string latin1ToUtf8(const std::string &text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        rt::utf8::append(out, rt::cp1252::toUnicode(c));
    }
    return out;
}

std::string toUtf8(const std::string &text)
{
    return isValidUtf8(text) ? text : latin1ToUtf8(text);
}

std::string utf8ToWindows1252(const std::string &text)
{
    if (!isValidUtf8(text))
        return text;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); i += rt::utf8::charLength(text, i)) {
        const int byte = rt::cp1252::fromUnicode(rt::utf8::decode(text, i));
        out += byte >= 0 ? static_cast<char>(byte) : '?';
    }
    return out;
}

} // namespace platform
