#include "platform/tsql/text_fold.h"

#include <string>

namespace tsql {

char32_t nextCodePoint(std::string_view text, std::size_t &pos)
{
    const auto b0 = static_cast<unsigned char>(text[pos]);
    auto cont = [&](std::size_t i) -> int {
        if (pos + i >= text.size())
            return -1;
        const auto b = static_cast<unsigned char>(text[pos + i]);
        return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
    };
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    if ((b0 & 0xE0) == 0xC0) {
        const int c1 = cont(1);
        if (c1 >= 0) {
            pos += 2;
            return (char32_t(b0 & 0x1F) << 6) | char32_t(c1);
        }
    } else if ((b0 & 0xF0) == 0xE0) {
        const int c1 = cont(1), c2 = cont(2);
        if (c1 >= 0 && c2 >= 0) {
            pos += 3;
            return (char32_t(b0 & 0x0F) << 12) | (char32_t(c1) << 6) | char32_t(c2);
        }
    } else if ((b0 & 0xF8) == 0xF0) {
        const int c1 = cont(1), c2 = cont(2), c3 = cont(3);
        if (c1 >= 0 && c2 >= 0 && c3 >= 0) {
            pos += 4;
            return (char32_t(b0 & 0x07) << 18) | (char32_t(c1) << 12) | (char32_t(c2) << 6) | char32_t(c3);
        }
    }
    // A stray byte (text written in Latin-1) stands for the Latin-1 letter.
    ++pos;
    return b0;
}

char32_t foldCase(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    return c;
}

unsigned primaryWeight(char32_t c)
{
    c = foldCase(c);
    if (c < 0xC0)
        return unsigned(c) * 4;
    char32_t base = c;
    switch (c) {
    case 0xE0:
    case 0xE1:
    case 0xE2:
    case 0xE3:
    case 0xE4:
    case 0xE5:
        base = 'a';
        break;
    case 0xE7:
        base = 'c';
        break;
    case 0xE8:
    case 0xE9:
    case 0xEA:
    case 0xEB:
        base = 'e';
        break;
    case 0xEC:
    case 0xED:
    case 0xEE:
    case 0xEF:
        base = 'i';
        break;
    case 0xF1:
        return unsigned('n') * 4 + 2;
    case 0xF2:
    case 0xF3:
    case 0xF4:
    case 0xF5:
    case 0xF6:
        base = 'o';
        break;
    case 0xF9:
    case 0xFA:
    case 0xFB:
    case 0xFC:
        base = 'u';
        break;
    case 0xFD:
    case 0xFF:
        base = 'y';
        break;
    default:
        break;
    }
    return unsigned(base) * 4;
}

std::string_view trimTrailingBlanks(std::string_view text)
{
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ')
        --n;
    return text.substr(0, n);
}

std::size_t codePointCount(std::string_view text)
{
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < text.size(); ++n)
        nextCodePoint(text, pos);
    return n;
}

void appendCodePoint(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace tsql
