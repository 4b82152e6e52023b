// The server's order of text on random keys: the comparison's fast walks
// (eight bytes at a time over equal ASCII runs, then byte by byte) answer as
// a model of the order does.
#include "platform/runtime/strings.h"
#include "platform/runtime/text_collation.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

int sign(int v)
{
    return (v > 0) - (v < 0);
}

// The model: the texts as characters, trailing blanks dropped, compared by
// weight and then by lower-case letter, the shorter first on a tie.
int modelCompare(std::u32string a, std::u32string b)
{
    for (std::u32string *t : {&a, &b})
        while (!t->empty() && t->back() == U' ')
            t->pop_back();
    for (auto key : {+[](char32_t c) { return char32_t(rt::collationWeight(c)); },
                     +[](char32_t c) { return rt::toLowerLetter(c); }}) {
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
        ASSERT_EQ(sign(rt::compareCollated(ua, ub)), expected)
            << "round " << round << ": '" << ua << "' against '" << ub << "'";
        ASSERT_EQ(sign(rt::compareCollated(ub, ua)), -expected)
            << "round " << round << ": '" << ub << "' against '" << ua << "'";
    }
}

} // namespace
