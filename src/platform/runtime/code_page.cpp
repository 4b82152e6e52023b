/*
 * Converts single bytes of Windows-1252 to Unicode code points and back. Only 0x80-0x9F goes
 * through the 32-entry table; every other byte is the code point of the same value.
 */
#include "platform/runtime/code_page.h"

namespace rt::cp1252 {

namespace {

// Positions 0x80-0x9F; the five the code page leaves undefined stand for themselves.
const char32_t High[32] = {0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021, 0x2C6,  0x2030, 0x160,
                           0x2039, 0x152,  0x8D,   0x17D,  0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                           0x2013, 0x2014, 0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};

} // namespace

char32_t toUnicode(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0x9F ? High[byte - 0x80] : static_cast<char32_t>(byte);
}

int fromUnicode(char32_t cp)
{
    // The table is searched first, so each code point in it finds its byte; code points 0x80-0x9F
    // that are not in the table fall through both tests and give -1.
    for (int k = 0; k < 32; ++k)
        if (High[k] == cp)
            return 0x80 + k;
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    return -1;
}

} // namespace rt::cp1252
