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
        {"\xF0\x9F\x98\x80", u"\U0001F600"},                   // two units
        {"\xED\xA0\x80", std::u16string(1, char16_t(0xD800))}, // a lone surrogate keeps its three bytes
        {"\xED\xB0\x80x", std::u16string{char16_t(0xDC00), u'x'}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(toUtf16(c.utf8), c.utf16);
        EXPECT_EQ(toUtf8(c.utf16), c.utf8);
    }
    // A byte that starts no character stands for itself, one unit.
    EXPECT_EQ(toUtf16("a\x80z"), (std::u16string{u'a', char16_t(0x80), u'z'}));
    EXPECT_EQ(toUtf16("\xF7\xBF\xBF\xBF"), u"\uFFFD");
}

TEST(Text16, LetterCaseIsTheRuntimesUnitByUnit)
{
    EXPECT_EQ(upperCase16(u"año ñandú x1"), u"AÑO ÑANDÚ X1");
    EXPECT_EQ(lowerCase16(u"ÁÉÍÓÚ Ü ABC"), u"áéíóú ü abc");
    std::u16string surrogates{char16_t(0xD83D), char16_t(0xDE00), u'a'};
    EXPECT_EQ(upperCase16(surrogates), (std::u16string{char16_t(0xD83D), char16_t(0xDE00), u'A'}));
}

} // namespace
} // namespace json::test
