/*
 * Tests cStringBuilder, a growable UTF-16 buffer whose capacity moves in whole chunks (8192 units
 * unless set otherwise), through appending, inserting, removing, searching, shrinking and
 * resetting. Positions given to Find and returned by it count from 1, while Insert and Remove take
 * offsets from 0. errorOf turns a thrown rt::Error into its number, so refused calls can be
 * compared with rt::errnum values. After each refusal the test also checks that the content is
 * unchanged. Every case uses a fresh builder, because capacity and chunk size belong to each
 * object.
 */
#include "json/string_builder.h"

#include "platform/errors/error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns the number of a thrown rt::Error, or 0 when f returns normally; any other exception
// passes through.
template <class F> int errorOf(F &&f)
{
    try {
        f();
    } catch (const rt::Error &e) {
        return e.number();
    }
    return 0;
}

std::u16string units(std::size_t n, char16_t c = u'x')
{
    return std::u16string(n, c);
}

TEST(StringBuilder, NewBuilderIsEmptyWithTheDefaultChunk)
{
    cStringBuilder b;
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.Capacity(), 0);
    EXPECT_EQ(b.ChunkSize(), 8192);
    EXPECT_EQ(b.toString(), u"");
}

TEST(StringBuilder, GrowsByWholeChunks)
{
    cStringBuilder b;
    b.Append(u"abc");
    EXPECT_EQ(b.Length(), 3);
    // Capacity is the length rounded up to whole chunks: 3 units take one chunk of 8192, 8192
    // units still fit, and the 8193rd unit brings it to 16384.
    EXPECT_EQ(b.Capacity(), 8192);
    b.Append(units(8189));
    EXPECT_EQ(b.Capacity(), 8192);
    b.Append(u"y");
    EXPECT_EQ(b.Capacity(), 16384);
    EXPECT_EQ(b.Length(), 8193);
    EXPECT_EQ(b.toString().substr(0, 3), u"abc");
    EXPECT_EQ(b.toString().back(), u'y');

    cStringBuilder big;
    big.Append(units(20000));
    // 20000 units need three chunks of 8192, which is 24576.
    EXPECT_EQ(big.Capacity(), 24576);

    cStringBuilder small;
    small.setChunkSize(4);
    small.AppendByVal(u"abcde");
    // With a chunk of 4, five units need two chunks, so the capacity is 8.
    EXPECT_EQ(small.Capacity(), 8);
    EXPECT_EQ(small.toString(), u"abcde");
}

TEST(StringBuilder, AppendNLEndsTheLineWithCarriageReturnAndLineFeed)
{
    cStringBuilder b;
    b.AppendNL(u"x");
    EXPECT_EQ(b.toString(), u"x\r\n");
    EXPECT_EQ(b.Length(), 3);
}

TEST(StringBuilder, InsertAtEveryValidPositionAndRefusesOthers)
{
    struct Case
    {
        std::int32_t index;
        const char16_t *result;
    };
    // Offsets run from 0 to Length inclusive, and inserting at Length appends.
    for (Case c : {Case{0, u"abcd"}, Case{1, u"cabd"}, Case{2, u"cdab"}}) {
        cStringBuilder b;
        b.Append(u"cd");
        b.InsertByVal(c.index, u"ab");
        EXPECT_EQ(b.toString(), c.result) << c.index;
    }
    cStringBuilder b;
    b.Append(u"cd");
    EXPECT_EQ(errorOf([&] { b.Insert(3, u"x"); }), rt::errnum::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { b.Insert(-1, u"x"); }), rt::errnum::SubscriptOutOfRange);
    EXPECT_EQ(b.toString(), u"cd");

    // An insert that crosses a chunk keeps both sides intact.
    cStringBuilder grown;
    grown.setChunkSize(4);
    grown.Append(u"abcd");
    grown.Insert(2, u"XYZ");
    EXPECT_EQ(grown.toString(), u"abXYZcd");
    // "abcd" fills the one chunk, and inserting 3 units makes 7, which takes a second chunk of 4.
    EXPECT_EQ(grown.Capacity(), 8);
}

TEST(StringBuilder, RemoveChecksStartThenEndAndKeepsCapacity)
{
    cStringBuilder b;
    b.Append(u"abcd");
    b.Remove(1, 2);
    EXPECT_EQ(b.toString(), u"ad");
    EXPECT_EQ(b.Capacity(), 8192);

    struct Bad
    {
        std::int32_t index, length;
    };
    // Each case fails a different check: the end past the length (3+2>4), a negative start, a
    // negative length, a start past the length, or a length whose end exceeds the int32 range.
    for (Bad bad : {Bad{3, 2}, Bad{-1, 1}, Bad{0, -1}, Bad{5, 0}, Bad{2, 2147483647}}) {
        cStringBuilder c;
        c.Append(u"abcd");
        EXPECT_EQ(errorOf([&] { c.Remove(bad.index, bad.length); }), rt::errnum::SubscriptOutOfRange)
            << bad.index << "," << bad.length;
        EXPECT_EQ(c.toString(), u"abcd");
    }
    cStringBuilder whole;
    whole.Append(u"abcd");
    whole.Remove(0, 4);
    EXPECT_EQ(whole.toString(), u"");
}

TEST(StringBuilder, FindIgnoresCaseByDefaultAndNeverLooksInTheReserve)
{
    cStringBuilder b;
    b.Append(u"abc");
    // The default comparison ignores case, and the third argument 0 compares exactly. The second
    // argument is the 1-based start, so a search for "a" from 2 misses it. A start of -5 is read
    // as 1.
    EXPECT_EQ(b.Find(u"B"), 2);
    EXPECT_EQ(b.Find(u"B", 1, 0), 0);
    EXPECT_EQ(b.Find(u"b", 1, 0), 2);
    EXPECT_EQ(b.Find(u"c"), 3);
    EXPECT_EQ(b.Find(u"a", 2), 0);
    EXPECT_EQ(b.Find(u"a", -5), 1);
    EXPECT_EQ(b.Find(u"abcd"), 0);
    EXPECT_EQ(errorOf([&] { b.Find(u"a", 1, 2); }), rt::errnum::InvalidProcedureCall);

    b.Remove(1, 2);
    // After Remove, "bc" still sits in the reserved capacity, but Find searches only up to Length.
    EXPECT_EQ(b.Find(u"b"), 0);
    EXPECT_EQ(b.Find(u"c"), 0);

    // The runtime's case rules reach accented capitals.
    cStringBuilder accented;
    accented.Append(u"Atención ÑANDÚ");
    EXPECT_EQ(accented.Find(u"ATENCIÓN"), 1);
    // Ñ is the 10th unit: "Atención" takes 8 and the space takes the 9th.
    EXPECT_EQ(accented.Find(u"ñandú"), 10);
    EXPECT_EQ(accented.Find(u"ñandú", 1, 0), 0);
}

TEST(StringBuilder, HeapMinimizeGivesBackWholeChunksAndClearDropsAll)
{
    cStringBuilder b;
    b.Append(units(40000));
    // 40000 units round up to five chunks, 40960. HeapMinimize keeps only the chunk the 10
    // remaining units need.
    EXPECT_EQ(b.Capacity(), 40960);
    b.Remove(10, 39990);
    EXPECT_EQ(b.Length(), 10);
    EXPECT_EQ(b.Capacity(), 40960);
    b.HeapMinimize();
    EXPECT_EQ(b.Capacity(), 8192);
    EXPECT_EQ(b.toString(), units(10));
    b.Append(u"z");
    EXPECT_EQ(b.toString(), units(10) + u"z");

    b.Clear();
    EXPECT_EQ(b.Capacity(), 0);
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.toString(), u"");
}

TEST(StringBuilder, TheStringReplacesTheContentAndEmptyResets)
{
    cStringBuilder b;
    b.Append(units(9000));
    b.setTheString(u"hola");
    EXPECT_EQ(b.toString(), u"hola");
    // Replacing the content keeps the 16384 reserved for 9000 units. An empty text drops it to 0,
    // and "ab" then takes one chunk.
    EXPECT_EQ(b.Capacity(), 16384); // never reduced here
    b.setTheString(u"");
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.Capacity(), 0);
    b.setTheString(u"ab");
    EXPECT_EQ(b.Capacity(), 8192);
}

TEST(StringBuilder, ChunkSizeRefusesWhatGrowthCannotUse)
{
    cStringBuilder b;
    EXPECT_EQ(errorOf([&] { b.setChunkSize(0); }), rt::errnum::InvalidProcedureCall);
    EXPECT_EQ(errorOf([&] { b.setChunkSize(-3); }), rt::errnum::InvalidProcedureCall);
    // 2^30 is refused as an overflow and 2^30-1 is accepted. A refused size leaves the chunk at
    // 8192.
    EXPECT_EQ(errorOf([&] { b.setChunkSize(1073741824); }), rt::errnum::Overflow);
    EXPECT_EQ(b.ChunkSize(), 8192);
    b.setChunkSize(1073741823);
    EXPECT_EQ(b.ChunkSize(), 1073741823);
}

} // namespace
