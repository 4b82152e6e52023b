#include "platform/runtime/strings.h"

#include "platform/errors/error.h"
#include "platform/runtime/code_page.h"
#include "platform/runtime/utf8.h"

#include <algorithm>

namespace rt {

namespace {

[[noreturn]] void invalidCall()
{
    throw Error::runtime(errnum::InvalidProcedureCall);
}

} // namespace

// Case pairs are mapped only where both letters take the same number of
// UTF-8 bytes, so folding never moves a byte offset and text-mode searches
// can report positions in the original text.
char32_t toUpperLetter(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return c - 32;
    if (c < 0xE0)
        return c;
    if (c <= 0xFE && c != 0xF7)
        return c - 0x20;
    if (c == 0xFF)
        return 0x178;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c & ~char32_t(1);
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c % 2 == 0) ? c - 1 : c;
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2)
        return c - 0x20;
    if (c >= 0x430 && c <= 0x44F)
        return c - 0x20;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    return c;
}

char32_t toLowerLetter(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c < 0xC0)
        return c;
    if (c <= 0xDE && c != 0xD7)
        return c + 0x20;
    if (c == 0x178)
        return 0xFF;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c | 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c % 2 == 1) ? c + 1 : c;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return c + 0x20;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return c;
}

namespace {

template <class F> std::string mapChars(std::string_view s, F f)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = utf8::charLength(s, i);
        char32_t c = utf8::decode(s, i);
        char32_t m = f(c);
        if (m == c || (n == 1 && c >= 0x80))
            out.append(s.substr(i, n));
        else
            utf8::append(out, m);
        i += n;
    }
    return out;
}

std::string fold(std::string_view s, CompareMode mode)
{
    return mode == CompareMode::Text ? LCase(s) : std::string(s);
}

// Byte offset of character `index` (0-based), clamped to the end.
std::size_t byteOffset(std::string_view s, std::size_t index)
{
    std::size_t i = 0;
    for (; i < s.size() && index > 0; --index)
        i += utf8::charLength(s, i);
    return i;
}

long charIndexOf(std::string_view s, std::size_t byte)
{
    return static_cast<long>(utf8::count(s.substr(0, byte)));
}

} // namespace

std::string LTrim(std::string_view s)
{
    std::size_t i = s.find_first_not_of(' ');
    return i == std::string_view::npos ? std::string() : std::string(s.substr(i));
}

std::string RTrim(std::string_view s)
{
    std::size_t i = s.find_last_not_of(' ');
    return i == std::string_view::npos ? std::string() : std::string(s.substr(0, i + 1));
}

std::string Trim(std::string_view s)
{
    return LTrim(RTrim(s));
}

long Len(std::string_view s)
{
    return static_cast<long>(utf8::count(s));
}

std::string Mid(std::string_view s, long start)
{
    if (start < 1)
        invalidCall();
    return std::string(s.substr(byteOffset(s, static_cast<std::size_t>(start - 1))));
}

std::string Mid(std::string_view s, long start, long length)
{
    if (start < 1 || length < 0)
        invalidCall();
    std::size_t from = byteOffset(s, static_cast<std::size_t>(start - 1));
    std::string_view rest = s.substr(from);
    return std::string(rest.substr(0, byteOffset(rest, static_cast<std::size_t>(length))));
}

std::string Left(std::string_view s, long length)
{
    if (length < 0)
        invalidCall();
    return std::string(s.substr(0, byteOffset(s, static_cast<std::size_t>(length))));
}

std::string Right(std::string_view s, long length)
{
    if (length < 0)
        invalidCall();
    long total = Len(s);
    if (length >= total)
        return std::string(s);
    return std::string(s.substr(byteOffset(s, static_cast<std::size_t>(total - length))));
}

long InStr(std::string_view s, std::string_view find)
{
    return InStr(1, s, find);
}

long InStr(long start, std::string_view s, std::string_view find, CompareMode mode)
{
    if (start < 1)
        invalidCall();
    if (s.empty())
        return 0;
    long length = Len(s);
    if (start > length)
        return 0;
    if (find.empty())
        return start;
    std::string hay = fold(s, mode);
    std::string needle = fold(find, mode);
    std::size_t from = byteOffset(hay, static_cast<std::size_t>(start - 1));
    std::size_t at = hay.find(needle, from);
    return at == std::string::npos ? 0 : charIndexOf(hay, at) + 1;
}

long InStrRev(std::string_view s, std::string_view find, long start, CompareMode mode)
{
    if (start == 0 || start < -1)
        invalidCall();
    if (s.empty())
        return 0;
    long length = Len(s);
    if (start == -1)
        start = length;
    if (start > length)
        return 0;
    if (find.empty())
        return start;
    std::string hay = fold(s, mode);
    std::string needle = fold(find, mode);
    // The match must end at or before character `start`.
    std::size_t limit = byteOffset(hay, static_cast<std::size_t>(start));
    if (needle.size() > limit)
        return 0;
    std::size_t at = hay.rfind(needle, limit - needle.size());
    return at == std::string::npos ? 0 : charIndexOf(hay, at) + 1;
}

std::string UCase(std::string_view s)
{
    return mapChars(s, toUpperLetter);
}

std::string LCase(std::string_view s)
{
    return mapChars(s, toLowerLetter);
}

std::string ProperCase(std::string_view s)
{
    bool inicio = true;
    return mapChars(s, [&](char32_t c) {
        const bool separador = c == ' ' || c == 0 || (c >= 9 && c <= 13);
        const char32_t m = separador ? c : inicio ? toUpperLetter(c) : toLowerLetter(c);
        inicio = separador;
        return m;
    });
}

std::string Replace(std::string_view s, std::string_view find, std::string_view with, long start, long count,
                    CompareMode mode)
{
    if (start < 1 || count < -1)
        invalidCall();
    std::string_view rest = s.substr(byteOffset(s, static_cast<std::size_t>(start - 1)));
    if (find.empty() || count == 0)
        return std::string(rest);
    std::string hay = fold(rest, mode);
    std::string needle = fold(find, mode);
    std::string out;
    std::size_t pos = 0;
    long done = 0;
    while (count == -1 || done < count) {
        std::size_t at = hay.find(needle, pos);
        if (at == std::string::npos)
            break;
        out.append(rest.substr(pos, at - pos));
        out.append(with);
        pos = at + needle.size();
        ++done;
    }
    out.append(rest.substr(pos));
    return out;
}

std::vector<std::string> Split(std::string_view s, std::string_view delimiter, long limit, CompareMode mode)
{
    if (limit < -1)
        invalidCall();
    std::vector<std::string> parts;
    if (s.empty() || limit == 0)
        return parts;
    if (delimiter.empty() || limit == 1) {
        parts.emplace_back(s);
        return parts;
    }
    std::string hay = fold(s, mode);
    std::string needle = fold(delimiter, mode);
    std::size_t pos = 0;
    while (limit == -1 || static_cast<long>(parts.size()) < limit - 1) {
        std::size_t at = hay.find(needle, pos);
        if (at == std::string::npos)
            break;
        parts.emplace_back(s.substr(pos, at - pos));
        pos = at + needle.size();
    }
    parts.emplace_back(s.substr(pos));
    return parts;
}

std::string Join(const std::vector<std::string> &parts, std::string_view delimiter)
{
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out.append(delimiter);
        out.append(parts[i]);
    }
    return out;
}

std::string Space(long count)
{
    if (count < 0)
        invalidCall();
    return std::string(static_cast<std::size_t>(count), ' ');
}

std::string String(long count, std::string_view character)
{
    if (count < 0 || character.empty())
        invalidCall();
    std::string_view one = character.substr(0, utf8::charLength(character, 0));
    std::string out;
    out.reserve(one.size() * static_cast<std::size_t>(count));
    for (long i = 0; i < count; ++i)
        out.append(one);
    return out;
}

std::string String(long count, long characterCode)
{
    return String(count, Chr(characterCode));
}

std::string Chr(long code)
{
    if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        invalidCall();
    char32_t cp = code <= 0xFF ? cp1252::toUnicode(static_cast<unsigned char>(code)) : static_cast<char32_t>(code);
    std::string out;
    utf8::append(out, cp);
    return out;
}

long Asc(std::string_view s)
{
    if (s.empty())
        invalidCall();
    char32_t cp = utf8::decode(s, 0);
    const int byte = cp1252::fromUnicode(cp);
    return byte >= 0 ? byte : static_cast<long>(cp);
}

int StrComp(std::string_view a, std::string_view b, CompareMode mode)
{
    int c = fold(a, mode).compare(fold(b, mode));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool SameText(std::string_view a, std::string_view b)
{
    return StrComp(a, b, CompareMode::Text) == 0;
}

std::string StrReverse(std::string_view s)
{
    std::vector<std::size_t> at = utf8::offsets(s);
    std::string out;
    out.reserve(s.size());
    for (std::size_t k = at.size() - 1; k > 0; --k)
        out.append(s.substr(at[k - 1], at[k] - at[k - 1]));
    return out;
}

} // namespace rt
