// The shared UTF-8 reader against a model decoder written here: overlong
// forms, surrogates and code points past U+10FFFF are invalid bytes, one
// character each, never the character they imitate; then the text routines
// that walk with the reader (positions, letter case, LIKE).
#include "platform/runtime/utf8.h"

#include "platform/runtime/like_pattern.h"
#include "platform/runtime/strings.h"

#include "runtime_fixture.h"

#include <cstdio>
#include <random>
#include <vector>

namespace rt::test {
namespace {

std::string hex(std::string_view bytes)
{
    std::string out;
    char part[4];
    for (unsigned char b : bytes) {
        std::snprintf(part, sizeof part, "%02X ", b);
        out += part;
    }
    return out;
}

struct Character
{
    std::size_t length;
    char32_t value;
    bool operator==(const Character &) const = default;
};

// The model: take the length the lead's high bits announce, gather the bits
// of the continuation bytes, and keep the result only when it is the shortest
// form of a scalar value (not a surrogate, not past U+10FFFF). Anything else
// is the lead byte alone, standing for its own value.
Character modelAt(std::string_view s, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(s[i]);
    const Character alone{1, lead};
    std::size_t n;
    char32_t cp;
    if (lead < 0x80)
        return alone;
    if ((lead & 0xE0) == 0xC0) {
        n = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        n = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        n = 4;
        cp = lead & 0x07;
    } else {
        return alone;
    }
    if (i + n > s.size())
        return alone;
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return alone;
        cp = (cp << 6) | (b & 0x3F);
    }
    const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < shortest[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return alone;
    return {n, cp};
}

std::vector<Character> model(std::string_view s)
{
    std::vector<Character> out;
    for (std::size_t i = 0; i < s.size(); i += out.back().length)
        out.push_back(modelAt(s, i));
    return out;
}

std::vector<Character> reader(std::string_view s)
{
    std::vector<Character> out;
    const std::vector<std::size_t> at = utf8::offsets(s);
    for (std::size_t k = 0; k + 1 < at.size(); ++k) {
        out.push_back({at[k + 1] - at[k], utf8::decode(s, at[k])});
        EXPECT_EQ(utf8::charLength(s, at[k]), at[k + 1] - at[k]) << hex(s);
    }
    EXPECT_EQ(utf8::count(s), out.size()) << hex(s);
    return out;
}

std::vector<Character> bytesAlone(std::string_view s)
{
    std::vector<Character> out;
    for (unsigned char b : s)
        out.push_back({1, b});
    return out;
}

TEST(Utf8Reader, IllFormedSequencesAreInvalidBytesEachItsOwnCharacter)
{
    struct Case
    {
        const char *what;
        std::string bytes;
        char32_t imitates; // 0: a well-formed character
    };
    const Case cases[] = {
        {"overlong quote, two bytes", "\xC0\xA2", U'"'},
        {"overlong quote, three bytes", "\xE0\x80\xA2", U'"'},
        {"overlong quote, four bytes", "\xF0\x80\x80\xA2", U'"'},
        {"overlong colon", "\xC0\xBA", U':'},
        {"overlong slash, two bytes", "\xC0\xAF", U'/'},
        {"overlong slash, three bytes", "\xE0\x80\xAF", U'/'},
        {"overlong slash, four bytes", "\xF0\x80\x80\xAF", U'/'},
        {"overlong NUL", "\xC0\x80", U'\0'},
        {"overlong DEL", "\xC1\xBF", 0x7F},
        {"overlong U+07FF", "\xE0\x9F\xBF", 0x7FF},
        {"overlong U+FFFF", "\xF0\x8F\xBF\xBF", 0xFFFF},
        {"first high surrogate", "\xED\xA0\x80", 0xD800},
        {"last high surrogate", "\xED\xAF\xBF", 0xDBFF},
        {"first low surrogate", "\xED\xB0\x80", 0xDC00},
        {"last surrogate", "\xED\xBF\xBF", 0xDFFF},
        {"surrogate pair written apart", "\xED\xA0\xBD\xED\xB8\x80", 0x1F600},
        {"just past U+10FFFF", "\xF4\x90\x80\x80", 0x110000},
        {"F5 lead", "\xF5\x80\x80\x80", 0x140000},
        {"F7 lead", "\xF7\xBF\xBF\xBF", 0x1FFFFF},
        {"five-byte form", "\xF8\x88\x80\x80\x80", 0x200000},
        {"six-byte form", "\xFC\x84\x80\x80\x80\x80", 0x4000000},
        {"FE and FF", "\xFE\xFF", U'?'},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(reader(c.bytes), bytesAlone(c.bytes)) << c.what << ": " << hex(c.bytes);
        EXPECT_EQ(model(c.bytes), bytesAlone(c.bytes)) << c.what;
        for (std::size_t i = 0; i < c.bytes.size(); ++i)
            EXPECT_NE(utf8::decode(c.bytes, i), c.imitates) << c.what;
    }

    // The edges of every range that is well-formed.
    const std::pair<std::string, char32_t> good[] = {
        {"\xC2\x80", 0x80},
        {"\xDF\xBF", 0x7FF},
        {"\xE0\xA0\x80", 0x800},
        {"\xEC\xBF\xBF", 0xCFFF},
        {"\xED\x9F\xBF", 0xD7FF},
        {"\xEE\x80\x80", 0xE000},
        {"\xEF\xBF\xBF", 0xFFFF},
        {"\xF0\x90\x80\x80", 0x10000},
        {"\xF3\xBF\xBF\xBF", 0xFFFFF},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF},
    };
    for (const auto &[bytes, value] : good) {
        const std::vector<Character> one{{bytes.size(), value}};
        EXPECT_EQ(reader(bytes), one) << hex(bytes);
        EXPECT_EQ(model(bytes), one) << hex(bytes);
        std::string written;
        utf8::append(written, value);
        EXPECT_EQ(written, bytes) << hex(bytes);
    }
}

TEST(Utf8Reader, RandomBytesReadAsTheModelReadsThem)
{
    // Bytes drawn mostly from the leads and continuations where the ranges
    // end, so that nearly every string holds a sequence at an edge.
    const unsigned char pool[] = {'a',  '"',  '/',  0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xA2, 0xAF,
                                  0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE,
                                  0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xF7, 0xF8, 0xFE, 0xFF};
    std::mt19937 random(119);
    std::uniform_int_distribution<std::size_t> length(0, 12), pick(0, sizeof pool - 1);
    std::uniform_int_distribution<int> anyByte(0, 255), which(0, 3);
    for (int round = 0; round < 20000; ++round) {
        std::string s(length(random), '\0');
        for (char &b : s)
            b = static_cast<char>(which(random) == 0 ? anyByte(random) : pool[pick(random)]);
        ASSERT_EQ(reader(s), model(s)) << "bytes " << hex(s) << "(round " << round << ")";
    }
}

using Utf8Callers = RuntimeTest;

// The routines that walk with the reader meet the overlong forms as the
// invalid bytes they are.
TEST_F(Utf8Callers, TextRoutinesAndLikeDoNotSeeTheImitatedCharacter)
{
    const std::string quote = "\xC0\xA2", slash = "\xC0\xAF", percent = "\xC0\xA5", underscore = "\xC1\x9F";
    EXPECT_EQ(Len("a" + quote + "b"), 4);
    EXPECT_EQ(Mid("a" + quote + "b", 2, 1), "\xC0");
    EXPECT_EQ(InStr("a" + slash + "b", "/"), 0);
    EXPECT_EQ(Asc(quote), 0xC0);
    EXPECT_EQ(StrReverse("a\xE0\x80\xA2"), "\xA2\x80\xE0"
                                           "a");
    // Letter case leaves a byte that is no character as it is.
    EXPECT_EQ(UCase("a" + quote + "\xED\xA0\x80"), "A" + quote + "\xED\xA0\x80");
    EXPECT_EQ(LCase("\xF4\x90\x80\x80Z"), "\xF4\x90\x80\x80z");

    EXPECT_FALSE(likeMatch("a" + percent, "abc"));
    EXPECT_FALSE(likeMatch("a" + underscore, "ab"));
    EXPECT_TRUE(likeMatch("a" + percent, "a" + percent));
    EXPECT_TRUE(likeMatch("a%", "a" + quote));
    EXPECT_TRUE(likeMatch("a__", "a" + quote));
    EXPECT_FALSE(likeMatch("a_", "a" + quote));
}

} // namespace
} // namespace rt::test
