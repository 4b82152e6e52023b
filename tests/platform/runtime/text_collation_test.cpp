// The server's order of text: the ASCII walk (which looks at trailing blanks
// only where the texts part) answers as trimming both texts first would.
#include "platform/runtime/text_collation.h"

#include "platform/runtime/strings.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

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
        {" 1", "1", -1},       // leading blanks count
        {"AB  ", "AB \xC3\xA9", -1},
        {"n", "\xC3\xB1", -1}, // ñ right after n
        {"\xC3\xB1", "o", -1},
        {"\xC3\xA1", "A", 1},  // accents sort beside the plain letter, after it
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

// The model: the texts as characters, trailing blanks dropped, compared by
// weight and then by lower-case letter, the shorter first on a tie.
int modelCompare(std::u32string a, std::u32string b)
{
    for (std::u32string *t : {&a, &b})
        while (!t->empty() && t->back() == U' ')
            t->pop_back();
    for (auto key : {+[](char32_t c) { return char32_t(rt::collationWeight(c)); }, +[](char32_t c) { return rt::toLowerLetter(c); }}) {
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (key(a[i]) != key(b[i]))
                return key(a[i]) < key(b[i]) ? -1 : 1;
        if (a.size() != b.size())
            return a.size() < b.size() ? -1 : 1;
    }
    return 0;
}

std::string utf8(const std::u32string &text)
{
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Keys that share long prefixes, as the index seeks compare them, with case,
// blanks, controls and accented letters at any place: the eight-byte walk
// over equal ASCII runs must answer as the model does.
TEST(TextCollation, RandomKeysAnswerAsTheModel)
{
    const std::u32string alphabet = U"aAbBzZ019 _-\t\u00E9\u00C9\u00F1\u00D1\u00E1n";
    std::mt19937 random(20261214);
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    auto text = [&](std::size_t length) {
        std::u32string t;
        for (std::size_t i = 0; i < length; ++i)
            t += alphabet[pick(alphabet.size())];
        return t;
    };
    for (int round = 0; round < 50000; ++round) {
        const std::u32string prefix = text(pick(20));
        std::u32string a = prefix + text(pick(4)), b = prefix + text(pick(4));
        if (pick(4) == 0)
            b = a; // the same key, often with case or trailing blanks changed below
        if (pick(3) == 0 && !b.empty()) {
            const std::size_t at = pick(b.size());
            if (b[at] >= U'a' && b[at] <= U'z')
                b[at] -= 32;
            else if (b[at] >= U'A' && b[at] <= U'Z')
                b[at] += 32;
        }
        if (pick(3) == 0)
            b += std::u32string(pick(3), U' ');
        const int expected = modelCompare(a, b);
        const std::string ua = utf8(a), ub = utf8(b);
        ASSERT_EQ(sign(rt::compareCollated(ua, ub)), expected) << "round " << round << ": '" << ua << "' against '" << ub << "'";
        ASSERT_EQ(sign(rt::compareCollated(ub, ua)), -expected) << "round " << round << ": '" << ub << "' against '" << ua << "'";
    }
}

} // namespace
