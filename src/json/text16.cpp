#include "json/text16.h"

#include "platform/runtime/strings.h"
#include "platform/runtime/utf8.h"

#include <array>
#include <memory>

namespace json {

namespace {

bool isSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

using UnitTable = std::array<char16_t, 0x10000>;

// Built once from the runtime's rule; a mapping that would leave one unit is
// not taken (none does for the letters the runtime knows).
std::unique_ptr<UnitTable> caseTable(std::string (*mapping)(std::string_view))
{
    auto table = std::make_unique<UnitTable>();
    for (char32_t c = 0; c < 0x10000; ++c) {
        (*table)[c] = static_cast<char16_t>(c);
        if (isSurrogate(c))
            continue;
        std::string one;
        rt::utf8::append(one, c);
        std::string mapped = mapping(one);
        if (mapped == one || rt::utf8::count(mapped) != 1)
            continue;
        char32_t m = rt::utf8::decode(mapped, 0);
        if (m < 0x10000 && !isSurrogate(m))
            (*table)[c] = static_cast<char16_t>(m);
    }
    return table;
}

std::u16string mapUnits(std::u16string_view text, const UnitTable &table)
{
    std::u16string out(text);
    for (char16_t &u : out)
        u = table[u];
    return out;
}

} // namespace

std::u16string toUtf16(std::string_view utf8)
{
    std::u16string out(utf8.size(), u'\0');
    out.resize(toUtf16(utf8, out.data()));
    return out;
}

std::size_t toUtf16(std::string_view utf8, char16_t *out)
{
    // A UTF-8 text never has fewer bytes than its UTF-16 form has units, so
    // the output is written through a pointer; runs of ASCII, most of any
    // JSON text, are widened without going through the decoder.
    char16_t *next = out;
    const auto *bytes = reinterpret_cast<const unsigned char *>(utf8.data());
    std::size_t i = 0;
    while (i < utf8.size()) {
        if (bytes[i] < 0x80) {
            *next++ = bytes[i++];
            continue;
        }
        char32_t c = rt::utf8::decode(utf8, i);
        i += rt::utf8::charLength(utf8, i);
        if (c < 0x10000) {
            *next++ = static_cast<char16_t>(c);
        } else {
            c -= 0x10000;
            *next++ = static_cast<char16_t>(0xD800 + (c >> 10));
            *next++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
    }
    return static_cast<std::size_t>(next - out);
}

std::string toUtf8(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        }
        rt::utf8::append(out, c);
    }
    return out;
}

std::u16string upperCase16(std::u16string_view text)
{
    static const std::unique_ptr<UnitTable> table = caseTable(rt::UCase);
    return mapUnits(text, *table);
}

std::u16string lowerCase16(std::u16string_view text)
{
    static const std::unique_ptr<UnitTable> table = caseTable(rt::LCase);
    return mapUnits(text, *table);
}

} // namespace json
