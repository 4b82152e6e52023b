#include "platform/runtime/strings.h"

#include "platform/runtime/code_page.h"

#include "runtime_fixture.h"

#include <vector>

namespace rt::test {
namespace {

using StringsTest = RuntimeTest;

TEST_F(StringsTest, TrimTakesBlanksOnly)
{
    EXPECT_EQ(Trim("  a b  "), "a b");
    EXPECT_EQ(LTrim("  a b  "), "a b  ");
    EXPECT_EQ(RTrim("  a b  "), "  a b");
    EXPECT_EQ(Trim("\ta\t"), "\ta\t"); // tabs stay, as in the runtime
    EXPECT_EQ(Trim("    "), "");
    EXPECT_EQ(Trim(""), "");
}

TEST_F(StringsTest, PositionsCountCharactersNotBytes)
{
    const std::string text = "Atención año";
    EXPECT_EQ(Len(text), 12);
    EXPECT_EQ(Len(""), 0);
    EXPECT_EQ(Len("ñ"), 1);
    EXPECT_EQ(Len("€"), 1);
    EXPECT_EQ(Mid(text, 5, 3), "ció");
    EXPECT_EQ(Left(text, 7), "Atenció");
    EXPECT_EQ(Right(text, 3), "año");
    EXPECT_EQ(InStr(text, "ñ"), 11);
    EXPECT_EQ(InStr(text, "n"), 4);
    EXPECT_EQ(InStr(6, text, "n"), 8);
    EXPECT_EQ(InStrRev(text, "n"), 8);
    EXPECT_EQ(StrReverse("año"), "oña");
}

TEST_F(StringsTest, MidLeftRightEdgeRules)
{
    struct Case
    {
        const char *what;
        std::string got, expected;
    };
    const std::vector<Case> cases = {
        {"Mid start past end", Mid("abc", 4), ""},
        {"Mid start far past end", Mid("abc", 10, 2), ""},
        {"Mid rest", Mid("abcdef", 3), "cdef"},
        {"Mid length past end", Mid("abcdef", 5, 10), "ef"},
        {"Mid length 0", Mid("abc", 2, 0), ""},
        {"Mid of empty", Mid("", 1, 1), ""},
        {"Left 0", Left("abc", 0), ""},
        {"Left past end", Left("abc", 10), "abc"},
        {"Right 0", Right("abc", 0), ""},
        {"Right past end", Right("abc", 10), "abc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.expected);
    }
    EXPECT_EQ(errorOf([] { Mid("abc", 0); }), 5);
    EXPECT_EQ(errorOf([] { Mid("abc", 0, 1); }), 5);
    EXPECT_EQ(errorOf([] { Mid("abc", -1, 1); }), 5);
    EXPECT_EQ(errorOf([] { Mid("abc", 1, -1); }), 5);
    EXPECT_EQ(errorOf([] { Left("abc", -1); }), 5);
    EXPECT_EQ(errorOf([] { Right("abc", -1); }), 5);
}

TEST_F(StringsTest, InStrEdgeRules)
{
    struct Case
    {
        long start;
        const char *s, *find;
        long expected;
    };
    const std::vector<Case> cases = {
        {1, "abcabc", "c", 3}, {4, "abcabc", "c", 6}, {7, "abcabc", "c", 0}, // start past the end
        {1, "abc", "", 1},                                                   // empty search: the start
        {3, "abc", "", 3},     {4, "abc", "", 0},     {1, "", "", 0},        // empty text: 0 first
        {1, "", "a", 0},       {1, "abc", "abcd", 0}, {1, "abc", "C", 0},    // binary comparison by default
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "InStr(" << c.start << ", \"" << c.s << "\", \"" << c.find << "\")");
        EXPECT_EQ(InStr(c.start, c.s, c.find), c.expected);
    }
    EXPECT_EQ(InStr(1, "abc", "C", CompareMode::Text), 3);
    EXPECT_EQ(InStr(1, "ATENCIÓN", "ción", CompareMode::Text), 5);
    EXPECT_EQ(errorOf([] { InStr(0, "abc", "a"); }), 5);
    EXPECT_EQ(errorOf([] { InStr(-1, "abc", "a"); }), 5);
}

TEST_F(StringsTest, InStrRevEdgeRules)
{
    struct Case
    {
        const char *s, *find;
        long start;
        long expected;
    };
    const std::vector<Case> cases = {
        {"a\\b\\c", "\\", -1, 4}, {"a\\b\\c", "\\", 3, 2}, {"a\\b\\c", "\\", 4, 4},
        {"abcabc", "abc", 5, 1}, // the match must end by the start
        {"abcabc", "abc", 6, 4},  {"abc", "x", -1, 0},     {"abc", "", -1, 3},
        {"abc", "", 2, 2},        {"abc", "a", 4, 0}, // start past the end
        {"", "a", -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "InStrRev(\"" << c.s << "\", \"" << c.find << "\", " << c.start << ")");
        EXPECT_EQ(InStrRev(c.s, c.find, c.start), c.expected);
    }
    EXPECT_EQ(InStrRev("ABCabc", "B", -1, CompareMode::Text), 5);
    EXPECT_EQ(errorOf([] { InStrRev("abc", "a", 0); }), 5);
    EXPECT_EQ(errorOf([] { InStrRev("abc", "a", -2); }), 5);
}

TEST_F(StringsTest, LetterCaseCoversSpanish)
{
    struct Case
    {
        const char *lower, *upper;
    };
    const std::vector<Case> cases = {
        {"atención", "ATENCIÓN"}, {"ñandú", "ÑANDÚ"}, {"pingüino", "PINGÜINO"},
        {"áéíóú", "ÁÉÍÓÚ"},       {"çà", "ÇÀ"},       {"abc 123 -_.", "ABC 123 -_."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lower);
        EXPECT_EQ(UCase(c.lower), c.upper);
        EXPECT_EQ(LCase(c.upper), c.lower);
    }
    EXPECT_EQ(UCase("ß"), "ß"); // no single capital: left alone
    EXPECT_EQ(UCase("€ ¿¡"), "€ ¿¡");
    // A stray byte that is not UTF-8 passes through untouched.
    EXPECT_EQ(UCase(std::string("a\xe9z")), std::string("A\xe9Z"));
    EXPECT_EQ(Len(std::string("a\xe9z")), 3);
}

TEST_F(StringsTest, ProperCaseStartsEveryWordAfterABreak)
{
    struct Case
    {
        const char *in, *out;
    };
    const std::vector<Case> cases = {
        {"un mil pesos con 00/100", "Un Mil Pesos Con 00/100"},
        {"CIENTO UNO", "Ciento Uno"},
        {"  dos  blancos ", "  Dos  Blancos "},
        {"o'neil y-griega", "O'neil Y-griega"},
        {"ñandú\tárbol\nÉPOCA", "Ñandú\tÁrbol\nÉpoca"},
        {"12/100 pesos", "12/100 Pesos"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ProperCase(c.in), c.out);
    }
}

TEST_F(StringsTest, ReplaceSplitJoin)
{
    EXPECT_EQ(Replace("a-b-c", "-", ""), "abc");
    EXPECT_EQ(Replace("a-b-c", "-", "+", 1, 1), "a+b-c");
    EXPECT_EQ(Replace("a-b-c", "-", "+", 3), "b+c"); // the runtime drops what precedes start
    EXPECT_EQ(Replace("aaa", "a", "aa"), "aaaaaa");  // no rescanning of replaced text
    EXPECT_EQ(Replace("abc", "", "x"), "abc");
    EXPECT_EQ(Replace("ABCabc", "b", "-", 1, -1, CompareMode::Text), "A-Ca-c");
    EXPECT_EQ(Replace("O'Brien", "'", "''"), "O''Brien");
    EXPECT_EQ(Replace("añoaño", "ñ", "n", 2), "noano");
    EXPECT_EQ(errorOf([] { Replace("abc", "a", "b", 0); }), 5);

    using V = std::vector<std::string>;
    EXPECT_EQ(Split("a,b,,c", ","), (V{"a", "b", "", "c"}));
    EXPECT_EQ(Split("a b c"), (V{"a", "b", "c"}));
    EXPECT_EQ(Split("a,b,c", ",", 2), (V{"a", "b,c"}));
    EXPECT_EQ(Split("", ","), V{}); // no element at all
    EXPECT_EQ(Split("abc", ""), (V{"abc"}));
    EXPECT_EQ(Split(",", ","), (V{"", ""}));
    EXPECT_EQ(Split("aXbxc", "x", -1, CompareMode::Text), (V{"a", "b", "c"}));
    EXPECT_EQ(Join({"a", "b", "c"}, ";"), "a;b;c");
    EXPECT_EQ(Join({}, ";"), "");
    EXPECT_EQ(Join(Split("1|2|3", "|"), "|"), "1|2|3");
}

TEST_F(StringsTest, CharactersAndFillers)
{
    EXPECT_EQ(Space(3), "   ");
    EXPECT_EQ(Space(0), "");
    EXPECT_EQ(String(3, "ab"), "aaa");
    EXPECT_EQ(String(2, "ñ"), "ññ");
    EXPECT_EQ(String(4, 48), "0000");
    EXPECT_EQ(errorOf([] { Space(-1); }), 5);
    EXPECT_EQ(errorOf([] { String(2, ""); }), 5);

    struct Case
    {
        long code;
        const char *text;
    };
    const std::vector<Case> cases = {
        {65, "A"},  {13, "\r"}, {10, "\n"}, {34, "\""}, {241, "ñ"},
        {209, "Ñ"}, {176, "°"}, {128, "€"}, {150, "–"}, {0x263A, "☺"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Chr(c.code), c.text);
        EXPECT_EQ(Asc(c.text), c.code);
    }
    EXPECT_EQ(Chr(0), std::string(1, '\0'));
    EXPECT_EQ(Asc("abc"), 97);
    EXPECT_EQ(errorOf([] { Asc(""); }), 5);
    EXPECT_EQ(errorOf([] { Chr(-1); }), 5);
}

// Every byte of the code page maps to one character and back; characters it
// lacks have no byte.
TEST_F(StringsTest, CodePageRoundTripsEveryByte)
{
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(cp1252::fromUnicode(cp1252::toUnicode(static_cast<unsigned char>(b))), b);
    }
    EXPECT_EQ(cp1252::toUnicode(0x80), U'\u20AC');
    EXPECT_EQ(cp1252::toUnicode(0x9F), U'\u0178');
    EXPECT_EQ(cp1252::toUnicode(0xF1), U'\u00F1');
    for (char32_t sin : {U'\u0080', U'\u0100', U'\u263A', U'\U0001F600'})
        EXPECT_EQ(cp1252::fromUnicode(sin), -1) << static_cast<long>(sin);
}

TEST_F(StringsTest, SameTextIgnoresCaseOnly)
{
    struct Case
    {
        const char *a, *b;
        bool same;
    };
    const std::vector<Case> cases = {
        {"Ventas", "VENTAS", true}, {"ñandú", "ÑANDÚ", true}, {"", "", true},
        {"KV", "kv ", false},       {"a", "á", false},        {"V", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + "|" + c.b);
        EXPECT_EQ(SameText(c.a, c.b), c.same);
        EXPECT_EQ(SameText(c.b, c.a), c.same);
    }
}

TEST_F(StringsTest, StrComp)
{
    EXPECT_EQ(StrComp("a", "b"), -1);
    EXPECT_EQ(StrComp("b", "a"), 1);
    EXPECT_EQ(StrComp("a", "a"), 0);
    EXPECT_EQ(StrComp("a", "A"), 1); // binary: capitals first
    EXPECT_EQ(StrComp("a", "A", CompareMode::Text), 0);
    EXPECT_EQ(StrComp("Ñandú", "ñANDÚ", CompareMode::Text), 0);
    EXPECT_EQ(StrComp("", "a"), -1);
}

} // namespace
} // namespace rt::test
