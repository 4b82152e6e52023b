// The server's order of text: the ASCII walk (which looks at trailing blanks
// only where the texts part) answers as trimming both texts first would.
#include "platform/runtime/text_collation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int sign(int v)
{
    return (v > 0) - (v < 0);
}

TEST(TextCollation, TrailingBlanksCountOnlyWhereTheTextsPart)
{
    struct Case
    {
        std::string a, b;
        int expected;
    } cases[] = {
        {"110301001", "110301001", 0},
        {"AB", "ab", 0},
        {"AB  ", "ab", 0},
        {"AB", "AB   ", 0},
        {"AB ", "ABC", -1},  // the blank ends "AB ", which is then shorter
        {"AB ", "AB\t", -1}, // a control character is more than nothing, though less than a blank
        {"AB\t", "AB ", 1},
        {"A B", "A", 1},
        {"A B", "AAB", -1}, // an inner blank counts as itself
        {"   1", "   2", -1},
        {" 1", "1", -1}, // leading blanks count
        {"AB  ", "AB \xC3\xA9", -1},
        {"n", "\xC3\xB1", -1}, // ñ right after n
        {"\xC3\xB1", "o", -1},
        {"\xC3\xA1", "A", 1}, // accents sort beside the plain letter, after it
        {"", "   ", 0},
        {"", "a", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("'" + c.a + "' against '" + c.b + "'");
        EXPECT_EQ(sign(rt::compareCollated(c.a, c.b)), c.expected);
        EXPECT_EQ(sign(rt::compareCollated(c.b, c.a)), -c.expected);
        // The same as comparing the trimmed texts.
        EXPECT_EQ(sign(rt::compareCollated(rt::trimTrailingBlanks(c.a), rt::trimTrailingBlanks(c.b))), c.expected);
    }
}

} // namespace
