#include "platform/utility/text_encoding.h"

#include "platform/runtime/code_page.h"
#include "platform/runtime/utf8.h"

#include <cstdint>

namespace platform {

bool isValidUtf8(const std::string &text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(text[i]);
        int extra;
        if (c < 0x80)
            extra = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            extra = 1;
        else if ((c & 0xF0) == 0xE0)
            extra = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3;
        else
            return false;
        if (i + static_cast<std::size_t>(extra) >= n && extra > 0)
            return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += static_cast<std::size_t>(extra) + 1;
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

std::string toUtf8(const std::string &text) { return isValidUtf8(text) ? text : latin1ToUtf8(text); }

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
