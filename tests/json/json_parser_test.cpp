/*
 * Tests the JSON reader through its static entry points. Analizar builds a tree from UTF-16 text
 * and leaves an error text that ErroresAnalisis returns until the next parse. The step functions
 * each read one piece from a 1-based position that they advance. Every check dumps the tree and
 * compares both tree and error text, which shows how the reader recovers: it keeps what it has
 * read, reports each fault as a line ended by CR LF, and refuses a whole text only with "Invalid
 * JSON".
 */
#include "json/json.h"

#include "dump.h"
#include "platform/runtime/regional.h"
#include "json/text16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace json::test {
namespace {

// Tree dump and UTF-8 error text of one parse, compared together.
struct Parsed
{
    std::string tree;
    std::string errors;
};

Parsed parse(const std::u16string &text)
{
    // ErroresAnalisis is read right after Analizar, because the error text belongs to the latest
    // parse.
    Value root = JSON::Analizar(text);
    return {dump(root), toUtf8(JSON::ErroresAnalisis())};
}

Parsed parse(const std::string &utf8)
{
    // The UTF-8 overload converts the text and then takes the UTF-16 path, so it tests Analizar,
    // not AnalizarUtf8.
    return parse(toUtf16(utf8));
}

struct Case
{
    const char *in;
    const char *tree;
    const char *errors;
};

// Runs every row even when one fails; the trace names the input of the failing row.
void expectParses(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        Parsed p = parse(std::string(c.in));
        EXPECT_EQ(p.tree, c.tree);
        EXPECT_EQ(p.errors, c.errors);
    }
}

class JsonParser : public ::testing::Test
{
protected:
    // Spanish (Argentina) regional settings for the whole of each test, so number reading is
    // checked under a comma decimal separator.
    rt::RegionalScope regional{rt::RegionalSettings::spanishArgentina()};
};

// The cases the reader is known by, each with its whole error text.
TEST_F(JsonParser, LenientReadingAndItsErrorLines)
{
    // Roots that are not an object or array give nothing with the bare "Invalid JSON". A number
    // cut off by the end of the text becomes empty, as in [12, but a literal keeps its value, as
    // in {'a':true. A Missing line quotes the last 20 units of a longer text: the nine-number row
    // has 26 units, so its line shows units 7 to 26, " 3, 4, 5, 6, 7, 8, 9".
    const std::vector<Case> cases = {
        {"", "nothing", "Invalid JSON"},
        {"abc", "nothing", "Invalid JSON"},
        {"  \"x\"", "nothing", "Invalid JSON"},
        {" ( [1] ) ", "[1]", ""},
        {"[1, 2,, 3]", "[1,2]", "Type mismatch: , 3]\r\n"},
        {"{a:1 b:'x'}", "{'a':1,'b':'x'}", ""},
        {"{'a b':1}", "{'ab':1}", ""},
        {"{'a':1,'a':2}", "{'a':1}", "This key is already associated with an element of this collection: a\r\n"},
        {"{'a':true", "{'a':true}", "Missing '}': {'a':true\r\n"},
        {"{'a':1", "{'a':empty}", "Missing '}': {'a':1\r\n"},
        {"[12", "[empty]", "Missing ']': [12\r\n"},
        {"[1, 2, 3, 4, 5, 6, 7, 8, 9", "[1,2,3,4,5,6,7,8,empty]", "Missing ']':  3, 4, 5, 6, 7, 8, 9\r\n"},
        {"{'a':tru}", "{'a':false,'tru}':empty}", "Invalid Boolean at position 6 : tru}\r\nMissing '}': {'a':tru}\r\n"},
        {"[TRUE]", "[]", "Type mismatch: TRUE]\r\n"},
        {"['x\\u0041y']", "['xAy']", ""},
        {"['\\q']", "['q']", ""},
        {"['abc", "['abc']", "Missing ']': ['abc\r\n"},
        {"[1 // one\n, 2 /* two */]", "[1,2]", ""},
        {"[1 /**/, 2]", "[1,2]", ""},
        {"[1 /* 2*3 */, 4]", "[1]", "Missing ']': [1 /* 2*3 */, 4]\r\n"},
        {"[1 / 2 * 3]", "[1,2,3]", ""},
        {"[\"it's\", 'say \"hi\"']", "['it's','say \"hi\"']", ""},
        {"{\"a\" x}", "{}", "Invalid Key at position 6 : a\r\nType mismatch: a\r\n"},
        {"{'a':[1,{'b':null}],'c':{}}", "{'a':[1,{'b':null}],'c':{}}", ""},
        {"{'a:b':1}", "{'a:b':1}", ""},
        {"[1] trailing garbage", "[1]", ""},
        {"['\\b\\f\\n\\r\\t\\/\\\\\\'']", "['\\u0008\\u000C\\u000A\\u000D\\u0009/\\'']", ""},
        {"['\\u41']", "['A']", "Missing ']': ['\\u41']\r\n"},
        {"['\\uZZ', 'x']", "['\\u0000 ']", "Type mismatch: x']\r\n"},
        {"[nul]", "[empty]", "Invalid null value at position 2 : nul]\r\n"},
    };
    expectParses(cases);
}

// An invalid literal inside an array is read once: the loop goes on after
// its letters instead of reading it again without end.
TEST_F(JsonParser, InvalidLiteralsInArraysAreReadOnce)
{
    // Positions are 1-based units. In [-123.123foo] the number takes units 2 to 9, so foo is
    // reported at 10. In [fa3] the literal stops after its letters, so 3 becomes the next element.
    const std::vector<Case> cases = {
        {"[tru]", "[false]", "Invalid Boolean at position 2 : tru]\r\n"},
        {"[-123.123foo]", "[-123.123,false]", "Invalid Boolean at position 10 : foo]\r\n"},
        {"[\"x\", truth]", "['x',false]", "Invalid Boolean at position 7 : truth]\r\n"},
        {"[nul, 1]", "[empty,1]", "Invalid null value at position 2 : nul, 1]\r\n"},
        {"[fa3]", "[false,3]", "Invalid Boolean at position 2 : fa3]\r\n"},
        {"[tru", "[false]", "Invalid Boolean at position 2 : tru\r\nMissing ']': [tru\r\n"},
    };
    expectParses(cases);
}

// depth openings, then inside, then depth closings.
std::string nestedArrays(int depth, const std::string &inside = "")
{
    return std::string(static_cast<std::size_t>(depth), '[') + inside +
           std::string(static_cast<std::size_t>(depth), ']');
}

TEST_F(JsonParser, NestingStopsTheParseAtTheLimit)
{
    // Depths 500 and 1000 both parse cleanly; 1000 is the deepest the reader accepts.
    EXPECT_EQ(parse(nestedArrays(500)).errors, "");
    Parsed thousand = parse(nestedArrays(1000, "7"));
    EXPECT_EQ(thousand.errors, "");
    EXPECT_EQ(thousand.tree, nestedArrays(1000, "7"));

    // The 1001st opening adds one line and nothing after it is read: no
    // "Missing" line for the containers left open, no error for "x".
    Parsed deeper = parse(nestedArrays(1001, "x"));
    // The quoted snippet is the 20 units from the offending opening: "[", "x" and 18 closings.
    EXPECT_EQ(deeper.errors, "Nesting level exceeded at position 1001 : [x" + std::string(18, ']') + "\r\n");
    EXPECT_EQ(deeper.tree, nestedArrays(1000));

    std::string mixed;
    for (int i = 0; i < 600; ++i)
        mixed += "{a:[";
    Parsed objects = parse(mixed);
    // Each "{a:[" is 4 units holding two openings, so 500 groups reach 1000 levels at unit 2000,
    // and the 1001st opening is the "{" at 2001. The snippet is five groups, again 20 units.
    EXPECT_EQ(objects.errors, "Nesting level exceeded at position 2001 : {a:[{a:[{a:[{a:[{a:[\r\n");

    Parsed flood = parse(std::string(100000, '['));
    // A flood of 100000 openings stops at the same 1001st opening, showing 20 units.
    EXPECT_EQ(flood.errors, "Nesting level exceeded at position 1001 : " + std::string(20, '[') + "\r\n");

    // The limit belongs to one parse: the next one starts from the top again.
    EXPECT_EQ(parse(nestedArrays(1000)).errors, "");
}

TEST_F(JsonParser, NumbersReadTheDotWhateverTheRegionalSettings)
{
    // "1,5" is read as the two numbers 1 and 5 even under the comma-decimal setting; ".5", "007"
    // and "2." are taken leniently.
    const char *expected = "[1.5,-2000,0.5,1,5,7,2,100]";
    const std::string text = "[1.5, -2e3, .5, 1,5, 007, 2., 1E+2]";
    EXPECT_EQ(parse(text).tree, expected);
    EXPECT_EQ(parse(text).errors, "");
    // The same text under English (United States) must give the same tree.
    rt::RegionalScope us(rt::RegionalSettings::englishUnitedStates());
    EXPECT_EQ(parse(text).tree, expected);
}

TEST_F(JsonParser, NumbersBeyondNinetySixBitsOverflow)
{
    // The first number is still accepted. The next integer makes the whole array empty with an
    // Overflow line quoting what follows.
    Parsed largest = parse(std::string("[79228162514264337593543950335]"));
    EXPECT_EQ(largest.tree, "[79228162514264337593543950335]");
    EXPECT_EQ(largest.errors, "");
    Parsed beyond = parse(std::string("[79228162514264337593543950336]"));
    EXPECT_EQ(beyond.tree, "[]");
    EXPECT_EQ(beyond.errors, "Overflow: ]\r\n");
    // In an object the overflow empties the object too; the line quotes the key, and 'm' is never
    // read.
    Parsed inObject = parse(std::string("{'n':1e40,'m':2}"));
    EXPECT_EQ(inObject.tree, "{}");
    EXPECT_EQ(inObject.errors, "Overflow: n\r\n");
}

TEST_F(JsonParser, PositionsCountSixteenBitUnits)
{
    // U+1F600 takes two units, so the literal after it starts at unit 5.
    Parsed p = parse(u"['\U0001F600', tru]");
    // Counting units: [ is 1, ' is 2, the emoji is 3 and 4, ' is 5, the comma is 6, the space is
    // 7, so tru starts at 8.
    EXPECT_EQ(p.errors, "Invalid Boolean at position 8 : tru]\r\n");
    Value lone = JSON::Analizar(u"['\\uD800']");
    ASSERT_EQ(lone.kind(), Kind::Array);
    // A lone high-surrogate escape is kept as that single unit in the text.
    EXPECT_EQ(lone.array().item(1).text(), std::u16string(1, char16_t(0xD800)));
    std::u16string raw = u"['";
    raw += char16_t(0xDC00);
    raw += u"x']";
    // A raw lone low surrogate followed by x stays as two units, neither dropped nor replaced.
    EXPECT_EQ(JSON::Analizar(raw).array().item(1).text().size(), 2u);
}

TEST_F(JsonParser, TheErrorTextIsKeptUntilTheNextParse)
{
    JSON::Analizar(u"[tru]");
    // Reading the error text twice returns it both times; only the next Analizar clears it.
    EXPECT_EQ(JSON::ErroresAnalisis(), u"Invalid Boolean at position 2 : tru]\r\n");
    EXPECT_EQ(JSON::ErroresAnalisis(), u"Invalid Boolean at position 2 : tru]\r\n");
    JSON::Analizar(u"[]");
    EXPECT_EQ(JSON::ErroresAnalisis(), u"");
}

TEST_F(JsonParser, StepsReadFromAGivenPosition)
{
    std::u16string text = u"x /* c */ 'key' : 'v', -3.5e1]";
    std::int32_t pos = 2;
    JSON::SaltarBlancos(text, pos);
    EXPECT_EQ(pos, 11);
    EXPECT_EQ(JSON::AnalizarClave(text, pos), u"key");
    // AnalizarClave consumes the colon after the key, so AnalizarTexto then reads 'v' and stops on
    // the comma at 22.
    EXPECT_EQ(JSON::AnalizarTexto(text, pos), u"v");
    EXPECT_EQ(pos, 22);
    ++pos;
    // From the space at 23 the number -3.5e1 is read as -35, and pos stops on the closing ] at 30.
    EXPECT_EQ(dump(JSON::AnalizarNumero(text, pos)), "-35");
    EXPECT_EQ(pos, 30);

    // The step functions add to the current error text without clearing it, so a parse of [] first
    // gives them a clean one.
    JSON::Analizar(u"[]");
    std::u16string notObject = u"[1]";
    std::int32_t at = 1;
    EXPECT_EQ(dump(JSON::AnalizarObjeto(notObject, at)), "{}");
    EXPECT_EQ(JSON::ErroresAnalisis(), u"Invalid Object at position 1 : [1]\r\n");
    std::u16string notArray = u"{'a': 1, 'b': 2, 'c': 3}";
    at = 1;
    EXPECT_EQ(dump(JSON::AnalizarArreglo(notArray, at)), "[]");
    // The second call's line is appended after the first. Its snippet is the first 20 units from
    // the position, while [1] is shorter and is shown whole.
    EXPECT_EQ(JSON::ErroresAnalisis(),
              u"Invalid Object at position 1 : [1]\r\nInvalid Array at position 1 : {'a': 1, 'b': 2, 'c'\r\n");

    std::u16string literal = u"nullx";
    at = 1;
    EXPECT_EQ(dump(JSON::AnalizarNulo(literal, at)), "null");
    // Only the four letters of null are consumed; the x after them is left at 5 and is not
    // reported.
    EXPECT_EQ(at, 5);
    std::u16string runsToEnd = u"12";
    at = 1;
    // A number that runs to the end of the text with nothing after it yields empty, as an unclosed
    // [12 does.
    EXPECT_EQ(dump(JSON::AnalizarNumero(runsToEnd, at)), "empty");
}

// From a file, an overlong form, a surrogate or a code point past U+10FFFF is
// read as the bytes it is, one unit each (the text written by hand here with
// those units): never as the quote, colon or comma it imitates, so the reader
// refuses the text with its own error where that character was needed.
TEST_F(JsonParser, TheUtf8EntryReadsIllFormedSequencesAsTheirBytes)
{
    // One ill-formed sequence placed at the "@" of a JSON text. bytes is what AnalizarUtf8
    // receives there, and units is the same content written directly as UTF-16.
    struct Case
    {
        const char *json; // "@" stands for the sequence
        std::string bytes;
        std::u16string units;
        const char *imitated; // the character the bytes imitate, "" for a text's content
    };
    const Case cases[] = {
        {"[\"a@, 1]", "\xC0\xA2", u"\u00C0\u00A2", "\""},
        {"[\"a@, 1]", "\xE0\x80\xA2", u"\u00E0\u0080\u00A2", "\""},
        {"[\"a@, 1]", "\xF0\x80\x80\xA2", u"\u00F0\u0080\u0080\u00A2", "\""},
        {"{\"k\"@1}", "\xC0\xBA", u"\u00C0\u00BA", ":"},
        {"[1@2]", "\xC0\xAC", u"\u00C0\u00AC", ","},
        {"[@1]", "\xC0\xAD", u"\u00C0\u00AD", "-"},
        {"[{\"a\":1@]", "\xC1\xBD", u"\u00C1\u00BD", "}"},
        {"[\"a@b\"]", "\xC0\xAF", u"\u00C0\u00AF", ""},
        {"[\"@\"]", "\xED\xA0\x80", u"\u00ED\u00A0\u0080", ""},
        {"[\"@\"]", "\xED\xBF\xBF", u"\u00ED\u00BF\u00BF", ""},
        {"[\"@\"]", "\xF4\x90\x80\x80", u"\u00F4\u0090\u0080\u0080", ""},
        {"[\"@\", tru]", "\xF5\x80\x80\x80", u"\u00F5\u0080\u0080\u0080", ""},
    };
    for (const Case &c : cases) {
        const std::string json = c.json;
        const std::size_t at = json.find('@');
        const std::string bytes = json.substr(0, at) + c.bytes + json.substr(at + 1);
        SCOPED_TRACE(bytes);
        // The same text is built with the units by hand and read through Analizar; AnalizarUtf8 on
        // the raw bytes must give the same tree and error text.
        const Parsed byHand = parse(toUtf16(json.substr(0, at)) + c.units + toUtf16(json.substr(at + 1)));
        Value root = JSON::AnalizarUtf8(bytes);
        const std::string errores = toUtf8(JSON::ErroresAnalisis());
        EXPECT_EQ(dump(root), byHand.tree);
        EXPECT_EQ(errores, byHand.errors);
        // For a row whose bytes imitate a structural character, the text with the real character
        // parses cleanly. The byte version must give a different tree and at least one error.
        if (*c.imitated) {
            const Parsed asAscii = parse(json.substr(0, at) + c.imitated + json.substr(at + 1));
            EXPECT_EQ(asAscii.errors, "");
            EXPECT_NE(dump(root), asAscii.tree);
            EXPECT_NE(errores, "");
        }
    }
    // The case that read as two elements: one text that never closes.
    Value root = JSON::AnalizarUtf8("[\"a\xC0\xA2, 1]");
    // The first row read from bytes is one unclosed text inside the array. Its Missing line shows
    // each byte as the unit it became, written back as UTF-8.
    ASSERT_EQ(root.kind(), Kind::Array);
    EXPECT_EQ(root.array().count(), 1);
    EXPECT_EQ(toUtf8(JSON::ErroresAnalisis()), "Missing ']': [\"a\xC3\x80\xC2\xA2, 1]\r\n");
}

} // namespace
} // namespace json::test
