// How a fuzz input becomes a text: the first byte chooses the mode, the rest
// is the text. An even first byte reads the rest as UTF-8 (what a caller
// holding a runtime text passes); an odd one as raw little-endian UTF-16
// units, so that lone surrogates and any unit at all reach the reader.
#pragma once

#include "json/text16.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace json::fuzz {

inline std::u16string textOf(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return {};
    if ((data[0] & 1) == 0)
        return toUtf16(std::string_view(reinterpret_cast<const char *>(data + 1), size - 1));
    std::u16string units;
    for (std::size_t i = 1; i + 1 < size; i += 2)
        units += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    return units;
}

// The two encodings of a seed text, mode byte first.
inline std::string utf8Input(std::string_view text)
{
    return std::string(1, '\0') + std::string(text);
}

inline std::string utf16Input(std::string_view text)
{
    std::string out(1, '\1');
    for (char16_t u : toUtf16(text)) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

} // namespace json::fuzz
