// The reader's compact layout gives the same values as the layout it
// replaced: members found by key on both sides of the size where an object
// starts its index, repeated keys refused there too, containers of one depth
// never sharing members, texts built a run at a time around escapes, texts
// packed in shared blocks that live as long as any of their values, UTF-8
// widened a run of ASCII at a time as the per-character decoder does, and the
// reader of UTF-8 bytes giving what the reader of the converted text gives.
#include "json/json.h"

#include "dump.h"
#include "platform/errors/error.h"
#include "platform/runtime/utf8.h"
#include "json/text16.h"

#include <gtest/gtest.h>

#include <string>

namespace json::test {
namespace {

std::u16string key(int i)
{
    return u"k" + toUtf16(std::to_string(i));
}

TEST(JsonLayout, MembersAreFoundByKeyBelowAndPastTheIndexSize)
{
    for (int size : {1, int(Object::IndexFrom) - 1, int(Object::IndexFrom), int(Object::IndexFrom) + 1, 33, 1000}) {
        SCOPED_TRACE(size);
        std::u16string text = u"{";
        for (int i = 0; i < size; ++i)
            text += (i ? u"," : u"") + key(i) + u":" + toUtf16(std::to_string(i * 3));
        text += u"}";
        Value root = JSON::Analizar(text);
        ASSERT_EQ(root.kind(), Kind::Object);
        Object &o = root.object();
        ASSERT_EQ(o.count(), size);
        for (int i = 0; i < size; ++i) {
            ASSERT_TRUE(o.exists(key(i))) << i;
            EXPECT_EQ(o.item(key(i)).number().toInvariantString(), std::to_string(i * 3));
            EXPECT_EQ(o.keyAt(i + 1), key(i));
        }
        EXPECT_FALSE(o.exists(u"k-1"));
        // A repeated key is refused whatever the size, and changes nothing.
        std::u16string repeated = key(size - 1);
        EXPECT_THROW(o.add(repeated, Value(true)), rt::Error);
        EXPECT_EQ(repeated, key(size - 1));
        EXPECT_EQ(o.count(), size);
        // A missing key looked up is added last, and found again.
        o.item(u"nuevo") = Value(false);
        EXPECT_EQ(o.count(), size + 1);
        EXPECT_EQ(o.keyAt(size + 1), u"nuevo");
        EXPECT_FALSE(o.item(u"nuevo").boolean());
    }
}

TEST(JsonLayout, RepeatedKeysOfALargeObjectAreReportedAsInASmallOne)
{
    std::u16string text = u"{";
    for (int i = 0; i < 40; ++i)
        text += key(i) + u":1,";
    text += u"k7:2,k40:3}";
    Value root = JSON::Analizar(text);
    EXPECT_EQ(dump(root).substr(0, 12), "{'k0':1,'k1'");
    EXPECT_EQ(root.object().count(), 40);
    EXPECT_NE(toUtf8(JSON::ErroresAnalisis()).find("k7"), std::string::npos);
}

TEST(JsonLayout, ContainersOfOneDepthKeepTheirOwnMembers)
{
    const struct
    {
        const char *in;
        const char *tree;
    } cases[] = {
        {"[{a:1,b:[1,2]},{c:3},{},[4,[5]],[]]", "[{'a':1,'b':[1,2]},{'c':3},{},[4,[5]],[]]"},
        {"{x:{y:{z:1}},w:{v:2},u:[{t:3},{s:4}]}", "{'x':{'y':{'z':1}},'w':{'v':2},'u':[{'t':3},{'s':4}]}"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(dump(JSON::Analizar(toUtf16(c.in))), c.tree) << c.in;
        EXPECT_EQ(toUtf8(JSON::ErroresAnalisis()), "");
    }
    // A parse that ended inside containers leaves nothing behind for the next one.
    JSON::Analizar(u"[{a:1,b:[1,2,{c:");
    EXPECT_EQ(dump(JSON::Analizar(u"[{d:4},[5]]")), "[{'d':4},[5]]");
}

TEST(JsonLayout, TextsAreBuiltAroundEscapesAsBefore)
{
    const struct
    {
        const char16_t *in;
        const char16_t *text;
    } cases[] = {
        {u"[\"plain run of text\"]", u"plain run of text"},
        {u"[\"a\\\"b\\\\c\\/d\\ne\\u00e1f\\qg\"]", u"a\"b\\c/d\ne\u00e1fqg"},
        {u"['it\\'s \"quoted\"']", u"it's \"quoted\""},
        {u"[\"\\u0041\\u004a\"]", u"AJ"},
        {u"[\"ends at the end", u"ends at the end"},
        {u"[\"\"]", u""},
    };
    for (const auto &c : cases) {
        Value root = JSON::Analizar(c.in);
        ASSERT_EQ(root.kind(), Kind::Array);
        ASSERT_GE(root.array().count(), 1);
        EXPECT_EQ(toUtf8(root.array().item(1).text()), toUtf8(c.text)) << toUtf8(c.in);
    }
}

TEST(JsonLayout, MembersSharingAKeyStayTheirOwn)
{
    Value root = JSON::Analizar(u"[{domicilio:'a',id:1},{'domicilio':'b',id:2},{\"domicilio\":'c'}]");
    ASSERT_EQ(dump(root), "[{'domicilio':'a','id':1},{'domicilio':'b','id':2},{'domicilio':'c'}]");
    // A later parse empties the reader's table of keys: the first tree's keys are its own.
    Value other = JSON::Analizar(u"[{domicilio:'x'},{otro:1}]");
    Object &first = root.array().item(1).object();
    Object &second = root.array().item(2).object();
    first.item(u"domicilio") = Value(std::u16string(u"cambiado"));
    first.item(u"nuevo") = Value(true);
    EXPECT_EQ(dump(root), "[{'domicilio':'cambiado','id':1,'nuevo':true},{'domicilio':'b','id':2},{'domicilio':'c'}]");
    EXPECT_EQ(second.keyAt(1), u"domicilio");
    EXPECT_FALSE(second.exists(u"nuevo"));
    // Trees freed in either order leave the other's keys whole.
    other = Value();
    EXPECT_EQ(dump(root.array().item(3)), "{'domicilio':'c'}");
    root = Value();
    EXPECT_EQ(toUtf8(JSON::ErroresAnalisis()), "");
}

TEST(JsonLayout, KeysPastTheSharedOnesAndRepeatsAreReadAsOthers)
{
    // More distinct keys than the reader shares, each object with a repeated key too.
    std::u16string text = u"[";
    for (int i = 0; i < 5000; ++i)
        text += u"{" + key(i) + u":" + toUtf16(std::to_string(i)) + u",r:" + toUtf16(std::to_string(i)) + u"},";
    text += u"{" + key(4999) + u":1," + key(4999) + u":2}]";
    Value root = JSON::Analizar(text);
    ASSERT_EQ(root.array().count(), 5001);
    for (int i = 0; i < 5000; ++i) {
        Object &o = root.array().item(i + 1).object();
        ASSERT_EQ(o.count(), 2) << i;
        EXPECT_EQ(o.keyAt(1), key(i));
        EXPECT_EQ(o.item(key(i)).number().toInvariantString(), std::to_string(i));
        EXPECT_EQ(o.item(u"r").number().toInvariantString(), std::to_string(i));
    }
    EXPECT_EQ(dump(root.array().item(5001)), "{'k4999':1}");
    EXPECT_NE(toUtf8(JSON::ErroresAnalisis()).find(": k4999"), std::string::npos);
}

TEST(JsonLayout, NumbersKeepTheirMagnitudeSignAndScale)
{
    for (const char *n : {"79228162514264337593543950335",
                          "-79228162514264337593543950335",
                          "0.0000000000000000000000000001",
                          "-0.5",
                          "123.4500",
                          "18446744073709551616",
                          "0",
                          "-0",
                          "4294967296.000001",
                          "0.00",
                          "-0.0",
                          "007",
                          "1.",
                          ".5",
                          "+3",
                          "-12.50",
                          "123456789012345678",
                          "-999999999999999999",
                          "1234567890123456789",
                          "0000000000000000001",
                          "99999999999999999.9",
                          "0.000000000000000001",
                          "-1.5e3",
                          "2E-2"}) {
        const rt::Decimal expected = rt::Decimal::parse(n);
        Value root = JSON::Analizar(u"[" + toUtf16(n) + u"]");
        ASSERT_EQ(root.array().item(1).kind(), Kind::Number) << n;
        const rt::Decimal got = root.array().item(1).number();
        EXPECT_EQ(got.magnitude(), expected.magnitude()) << n;
        EXPECT_EQ(got.negative(), expected.negative()) << n;
        EXPECT_EQ(got.scale(), expected.scale()) << n;
    }
}

TEST(JsonLayout, WideningMatchesTheDecoderCharacterByCharacter)
{
    const std::string samples[] = {
        "plain ASCII only",
        "mixed \xC3\xA1 and \xE2\x82\xAC and \xF0\x9F\x98\x80 end",
        "invalid \xFF lead, \xC3 cut, \xE2\x82 short, continuation \x80 alone",
        "\xF4\x90\x80\x80 beyond Unicode",
        "",
    };
    for (const std::string &s : samples) {
        std::u16string expected;
        for (std::size_t i = 0; i < s.size(); i += rt::utf8::charLength(s, i)) {
            char32_t c = rt::utf8::decode(s, i);
            if (c < 0x10000) {
                expected += static_cast<char16_t>(c);
            } else if (c > 0x10FFFF) {
                expected += u'\uFFFD';
            } else {
                expected += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                expected += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            }
        }
        EXPECT_EQ(toUtf16(s), expected) << s;
    }
}

TEST(JsonLayout, TextsOutliveTheTreeTheyWereReadIn)
{
    // Enough texts for several shared blocks, one long enough for a block of its own.
    std::u16string text = u"[";
    for (int i = 0; i < 3000; ++i)
        text += u"'texto " + toUtf16(std::to_string(i)) + u"',";
    const std::u16string longText(5000, u'x');
    text += u"'" + longText + u"','',{a:'dentro'}]";
    Value root = JSON::Analizar(text);
    ASSERT_EQ(root.array().count(), 3003);
    Value first = std::move(root.array().item(1));
    Value middle = std::move(root.array().item(1500));
    Value longOne = std::move(root.array().item(3001));
    Value empty = std::move(root.array().item(3002));
    // A value given one of its own members keeps it.
    Value inner = std::move(root.array().item(3003));
    inner = std::move(inner.object().item(u"a"));
    root = Value();
    EXPECT_EQ(toUtf8(first.text()), "texto 0");
    EXPECT_EQ(toUtf8(middle.text()), "texto 1499");
    EXPECT_EQ(longOne.text(), longText);
    EXPECT_TRUE(empty.text().empty());
    EXPECT_EQ(toUtf8(inner.text()), "dentro");
    // Moved on again, and replaced by a text of the interpreter's.
    Value moved = std::move(middle);
    EXPECT_EQ(middle.kind(), Kind::Empty);
    EXPECT_EQ(toUtf8(moved.text()), "texto 1499");
    moved = Value(std::u16string(u"otro"));
    EXPECT_EQ(toUtf8(moved.text()), "otro");
    EXPECT_EQ(toUtf8(first.text()), "texto 0");
}

TEST(JsonLayout, TextsLongerThanTheBlockBeingFilledAreWhole)
{
    // Each longer than the reader's next block would be by doubling alone, the last two either side of the size
    // that takes a block of its own.
    const std::size_t sizes[] = {600, 5, 1500, 900, 2047, 3, 2048, 4000, 7};
    std::u16string text = u"[";
    for (std::size_t i = 0; i < std::size(sizes); ++i)
        text += u"'" + std::u16string(sizes[i], static_cast<char16_t>(u'a' + i)) + u"',";
    text += u"]";
    Value root = JSON::Analizar(text);
    ASSERT_EQ(root.array().count(), int(std::size(sizes)));
    for (std::size_t i = 0; i < std::size(sizes); ++i)
        EXPECT_EQ(root.array().item(int(i) + 1).text(), std::u16string(sizes[i], static_cast<char16_t>(u'a' + i))) << i;
}

TEST(JsonLayout, ContainersOutliveTheTreeTheyWereReadIn)
{
    // Enough containers for several shared blocks, and one large enough for an allocation of its own.
    std::u16string text = u"[";
    for (int i = 0; i < 2000; ++i)
        text += u"{n:" + toUtf16(std::to_string(i)) + u",l:[" + toUtf16(std::to_string(i)) + u",'x']},";
    text += u"[";
    for (int i = 0; i < 1000; ++i)
        text += toUtf16(std::to_string(i)) + u",";
    text += u"]]";
    Value root = JSON::Analizar(text);
    ASSERT_EQ(root.array().count(), 2001);
    Value first = std::move(root.array().item(1));
    Value later = std::move(root.array().item(1999));
    Value large = std::move(root.array().item(2001));
    Value inner = std::move(root.array().item(1000).object().item(u"l"));
    root = Value();
    // Grown past the room they were made with, and read again.
    for (int i = 0; i < 40; ++i)
        first.object().item(u"m" + toUtf16(std::to_string(i))) = Value(true);
    inner.array().add(Value(std::u16string(u"y")));
    EXPECT_EQ(dump(later), "{'n':1998,'l':[1998,'x']}");
    EXPECT_EQ(dump(inner), "[999,'x','y']");
    EXPECT_EQ(first.object().count(), 42);
    EXPECT_EQ(dump(first.object().item(u"l")), "[0,'x']");
    EXPECT_TRUE(first.object().item(u"m39").boolean());
    ASSERT_EQ(large.array().count(), 1000);
    EXPECT_EQ(large.array().item(1000).number().toInvariantString(), "999");
    // Freed in another order than they were made.
    later = Value();
    large = Value();
    EXPECT_EQ(dump(inner), "[999,'x','y']");
}

TEST(JsonLayout, ContainersLargerThanTheBlockBeingFilledAreWhole)
{
    // The first containers closed are larger than the reader's first block, and each next one than the block
    // doubling alone would give; the last two are either side of the size that takes an allocation of its own.
    const int sizes[] = {100, 3, 200, 150, 254, 2, 255, 400};
    std::u16string text = u"[";
    for (int size : sizes) {
        text += text.size() > 1 ? u",[" : u"[";
        for (int i = 0; i < size; ++i)
            text += (i ? u"," : u"") + toUtf16(std::to_string(size * 1000 + i));
        text += u"]";
    }
    text += u"]";
    Value root = JSON::Analizar(text);
    EXPECT_EQ(toUtf8(JSON::ErroresAnalisis()), "");
    ASSERT_EQ(root.array().count(), int(std::size(sizes)));
    for (std::size_t k = 0; k < std::size(sizes); ++k) {
        Array &items = root.array().item(int(k) + 1).array();
        ASSERT_EQ(items.count(), sizes[k]);
        for (int i = 0; i < sizes[k]; ++i)
            ASSERT_EQ(items.item(i + 1).number().toInvariantString(), std::to_string(sizes[k] * 1000 + i)) << k;
    }
}

// Both readers' trees and error texts, the UTF-8 one given the bytes and the
// other their conversion.
void expectSameFromBytes(const std::string &bytes)
{
    SCOPED_TRACE(bytes);
    Value fromUnits = JSON::Analizar(toUtf16(bytes));
    const std::string unitsTree = dump(fromUnits);
    const std::string unitsErrors = toUtf8(JSON::ErroresAnalisis());
    Value fromBytes = JSON::AnalizarUtf8(bytes);
    EXPECT_EQ(dump(fromBytes), unitsTree);
    EXPECT_EQ(toUtf8(JSON::ErroresAnalisis()), unitsErrors);
}

std::string repeated(const std::string &piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

TEST(JsonLayout, Utf8IsReadAsItsUtf16Conversion)
{
    const std::string face = "\xF0\x9F\x98\x80"; // two units
    const std::string cases[] = {
        // Positions in the lines count units, after characters of one, two and three bytes and of two units.
        "{\"\xC3\xB1"
        "and\xC3\xBA\":tru, \"b\":1}",
        "[\"" + face + face + "\", tru, 1]",
        "[\"\xE2\x82\xAC\", nul, 2]",
        "{a:'" + face + "' b:fals}",
        // Bytes that are no character, each read as one unit, never taking the quote after them.
        "[\"\xFF\xFE\", nul]",
        "[\"\xC3\", fals]",
        "[\"\xE2\x82\", 'x', \x80\x80]",
        "[\"\xF4\x90\x80\x80\", tru]",
        // "\u" moves four units whatever they are; the last one ends inside a pair.
        "[\"\\u00" + face + "x\", 1]",
        "[\"\\u0" + face + "x\", 1]",
        "[\"\\u12\xC3\xA9"
        "3\", 1]",
        "[\"\\u00a" + face + "x\", tru]",
        "[\"\\u12",
        "[\"\\u",
        // Keys: widened once, shared, refused with the key so far.
        "[{\"cl\xC3\xA9 \xC3\xB1\":1},{\"cl\xC3\xA9\xC3\xB1\":2},{cl\xC3\xA9\xC3\xB1:3,cl\xC3\xA9\xC3\xB1:4}]",
        "{\"\xC3\xB1\" \"x\":1}",
        "{'k" + face + "':1,'k" + face + "':2}",
        // Overlong forms of a sign, a quote, a colon, a comma: bytes that are no character, one unit each.
        "[n\xC0\xAD"
        "fpniO",
        "[\"a\xC0\xA2"
        "b\", 1]",
        "{a\xE0\x80\xBA"
        "1}",
        "[1,\xF0\x80\x80\xAC 2]",
        "[\"\xC1\xBF\xE0\x81\xBF\", \xE0\x82\x80]",
        // Bytes that are no character on either side of what a key drops, or of an escape in a text.
        "{;\xCB'\x90'}",
        "{\xCB \x90:1, '\xE2\x82' \x80: 2}",
        "[\"\xCB\\n\x90\"]",
        // Comments and blanks around characters of many bytes.
        "[1 // \xC3\xB1" + face + "\n, 2 /* \xC3\xA9 */, 3 /* " + face + " */]",
        // The end of the text: the last twenty units, with no ASCII byte near the end or none at all.
        "[\"" + repeated("\xC3\xA9" + face, 30),
        "[\"" + repeated(face, 40),
        "[\"y" + repeated("\xE2\x82\xAC", 20) + "x" + repeated("\xE2\x82\xAC", 13),
        "[" + repeated(face, 40),
        "[\"" + repeated("\x80", 100),
        "{\"a\":[{\"b\":\"" + repeated("\xC3\xB1", 50),
        // A failed element with the next twenty units, the twentieth inside a pair.
        "[1-2, \"" + repeated(face, 12) + "\"]",
        "[\"\xC3\xA9\", 1-2\xC3\xA9" + face + ", 3]",
        // The nesting limit, past characters of many bytes.
        "[\"\xC3\xB1" + face + "\"," + repeated("[", 1001) + "\xC3\xA9" + face + "]",
        // Not JSON at all.
        "\xC3\xB1[1]",
        "",
    };
    for (const std::string &c : cases)
        expectSameFromBytes(c);
}

TEST(JsonLayout, EveryCutOfAUtf8DocumentIsReadAsItsConversion)
{
    const std::string face = "\xF0\x9F\x98\x80";
    const std::string document = "[{\"cliente\":\"Ferreter\xC3\xAD"
                                 "a N\xC3\xBA\xC3\xB1"
                                 "ez \\\"7\\\" " +
                                 face + "\",'saldo':-12.5,activo:true,\"obs\":null,\"d\":\"Av. \\u00e1\\n(1043)\\q\"," +
                                 "\"l\":[{\"art\":\"A1\",\"cant\":2},{\"art\":'\xE2\x82\xAC',cant:3}]} // fin " + face +
                                 "\n,{\"x\xC3\xA9\":[1,,2, fals, nul /* \xC3\xB1 */]}, (\"" + face + "\")]";
    for (std::size_t length = 0; length <= document.size(); ++length)
        expectSameFromBytes(document.substr(0, length));
}

} // namespace
} // namespace json::test
