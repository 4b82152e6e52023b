// Packed values come back as they went in, kind and all; packed rows survive
// the chunks they are stored in.
#include "platform/report/row_store.h"
#include "platform/report/value_codec.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/decimal.h"

#include <gtest/gtest.h>

#include <limits>

namespace report {
namespace {

std::vector<rt::Variant> everyKind()
{
    return {
        rt::Variant(),
        rt::Variant::null(),
        rt::Variant(true),
        rt::Variant(false),
        rt::Variant(std::uint8_t(255)),
        rt::Variant(std::int16_t(-32768)),
        rt::Variant(std::int32_t(std::numeric_limits<std::int32_t>::min())),
        rt::Variant(std::int64_t(std::numeric_limits<std::int64_t>::max())),
        rt::Variant(1.5f),
        rt::Variant(-0.1),
        rt::Variant(rt::Currency::fromRaw(std::numeric_limits<std::int64_t>::min())),
        rt::Variant(rt::Currency::fromRaw(-1)),
        rt::Variant(rt::Decimal::fromParts(true, rt::Decimal::MaxMagnitude, 28)),
        rt::Variant(rt::DateTime::fromYmd(2026, 12, 31)),
        rt::Variant(rt::DateTime(45291.75)), // a day with its time
        rt::Variant(std::string()),
        rt::Variant(std::string("Página 1 de 2 — ñandú")),
        rt::Variant(std::string(127, 'a')), // the longest length of one byte
        rt::Variant(std::string(128, 'b')), // the shortest of two
        rt::Variant(std::string(70000, 'c')),
        rt::Variant(std::string("con\0nulo", 8)),
    };
}

void expectSame(const rt::Variant &got, const rt::Variant &want, std::size_t i)
{
    EXPECT_EQ(got.type(), want.type()) << "value " << i;
    EXPECT_TRUE(got.storage() == want.storage()) << "value " << i;
}

TEST(ValueCodec, EveryKindComesBackAsItWent)
{
    const auto values = everyKind();
    std::string bytes;
    for (const rt::Variant &v : values)
        codec::putValue(bytes, v);
    const char *p = bytes.data();
    for (std::size_t i = 0; i < values.size(); ++i)
        expectSame(codec::getValue(p), values[i], i);
    EXPECT_EQ(p, bytes.data() + bytes.size());

    // Skipping walks the same bytes as reading.
    const char *q = bytes.data();
    for (std::size_t i = 0; i < values.size(); ++i)
        codec::skipValue(q);
    EXPECT_EQ(q, bytes.data() + bytes.size());
}

TEST(RowStore, RowsCrossingChunksReadBackByFieldAndWhole)
{
    const auto kinds = everyKind();
    RowStore store(3);
    // Rows of about 70 KB fill a chunk in a few; one row larger than a chunk gets one of its own.
    const std::size_t rows = 60;
    for (std::size_t r = 0; r < rows; ++r) {
        rt::Variant big = r == 30 ? rt::Variant(std::string(3u << 20, 'x')) : kinds[r % kinds.size()];
        store.append({rt::Variant(std::int32_t(r)), big, rt::Variant(std::string(r, 'r'))});
    }
    ASSERT_EQ(store.size(), rows);
    std::vector<const char *> at;
    for (std::size_t r = 0; r < rows; ++r) {
        const rt::Variant big = r == 30 ? rt::Variant(std::string(3u << 20, 'x')) : kinds[r % kinds.size()];
        expectSame(store.value(r, 0), rt::Variant(std::int32_t(r)), r);
        expectSame(store.value(r, 1), big, r);
        const auto whole = store.row(r);
        ASSERT_EQ(whole.size(), 3u);
        expectSame(whole[2], rt::Variant(std::string(r, 'r')), r);
        store.positions(r, at);
        ASSERT_EQ(at.size(), 3u);
        expectSame(RowStore::valueAt(at[2]), whole[2], r);
    }
}

// A store of some fields only: the others read as Null by every way in, and
// the stored ones keep their values and places.
TEST(RowStore, FieldsNotKeptReadAsNull)
{
    const auto kinds = everyKind();
    RowStore store(5, {false, true, false, true, false});
    for (std::size_t r = 0; r < kinds.size(); ++r)
        store.append({rt::Variant(std::string("gone")), kinds[r], rt::Variant(1.5), rt::Variant(std::int32_t(r)),
                      kinds[(r + 1) % kinds.size()]});
    std::vector<const char *> at;
    for (std::size_t r = 0; r < kinds.size(); ++r) {
        const auto whole = store.row(r);
        store.positions(r, at);
        ASSERT_EQ(whole.size(), 5u);
        ASSERT_EQ(at.size(), 5u);
        for (std::size_t f : {0u, 2u, 4u}) {
            EXPECT_TRUE(store.value(r, f).isNull());
            EXPECT_TRUE(whole[f].isNull());
            EXPECT_TRUE(RowStore::valueAt(at[f]).isNull());
        }
        expectSame(store.value(r, 1), kinds[r], r);
        expectSame(whole[1], kinds[r], r);
        expectSame(RowStore::valueAt(at[1]), kinds[r], r);
        expectSame(store.value(r, 3), rt::Variant(std::int32_t(r)), r);
        expectSame(RowStore::valueAt(at[3]), rt::Variant(std::int32_t(r)), r);
    }
}

} // namespace
} // namespace report
