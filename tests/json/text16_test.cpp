/*
 * Checks that toUtf16 and toUtf8 round-trip valid text, including a code point written as a
 * surrogate pair. Any byte that begins no valid character becomes one unit with the byte's own
 * value, and a lone surrogate unit is written back as its three-byte form. Case conversion works
 * unit by unit with the runtime's rules.
 */
#include "json/text16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace json::test {
namespace {

TEST(Text16, UnitsAndBytesConvertBothWays)
{
    struct Case
    {
        std::string utf8;
        std::u16string utf16;
    };
    const std::vector<Case> cases = {
        {"", u""},
        {"abc", u"abc"},
        {"Atenci\xC3\xB3n", u"Atención"},
        {"\xE2\x82\xAC", u"€"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"}, // two units
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(toUtf16(c.utf8), c.utf16);
        EXPECT_EQ(toUtf8(c.utf16), c.utf8);
    }
    // A byte that starts no character stands for itself, one unit: the
    // surrogates a lone unit is written as, overlong forms and code points
    // past U+10FFFF included.
    const std::pair<std::string, std::u16string> invalid[] = {
        {"a\x80z", {u'a', 0x80, u'z'}},
        {"\xED\xA0\x80", {0xED, 0xA0, 0x80}},
        {"\xED\xB0\x80x", {0xED, 0xB0, 0x80, u'x'}},
        {"\xC0\xA2", {0xC0, 0xA2}},
        {"\xE0\x80\xA2", {0xE0, 0x80, 0xA2}},
        {"\xF4\x90\x80\x80", {0xF4, 0x90, 0x80, 0x80}},
        {"\xF7\xBF\xBF\xBF", {0xF7, 0xBF, 0xBF, 0xBF}},
    };
    // Overlong forms, encoded surrogates and code points above U+10FFFF each give one unit per
    // byte, not U+FFFD.
    for (const auto &[bytes, units] : invalid)
        EXPECT_EQ(toUtf16(bytes), units) << bytes;
    EXPECT_EQ(toUtf8(std::u16string(1, char16_t(0xD800))), "\xED\xA0\x80");
    EXPECT_EQ(toUtf8(std::u16string{char16_t(0xDC00), u'x'}), "\xED\xB0\x80x");
}

TEST(Text16, LetterCaseIsTheRuntimesUnitByUnit)
{
    EXPECT_EQ(upperCase16(u"año ñandú x1"), u"AÑO ÑANDÚ X1");
    EXPECT_EQ(lowerCase16(u"ÁÉÍÓÚ Ü ABC"), u"áéíóú ü abc");
    std::u16string surrogates{char16_t(0xD83D), char16_t(0xDE00), u'a'};
    // The two surrogate units pass through unchanged, and only the ASCII letter changes case.
    EXPECT_EQ(upperCase16(surrogates), (std::u16string{char16_t(0xD83D), char16_t(0xDE00), u'A'}));
}

} // namespace
} // namespace json::test
