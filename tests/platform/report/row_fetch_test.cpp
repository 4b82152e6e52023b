// The rows of a report come from the database into the run the quick way:
// read through the file's memory map while the query runs (and only then),
// packed into large chunks of memory; its pages go to the spool without a
// seek before each. What the run sees stays what the table holds, in the
// report's order, however many rows and however long, and every page reads
// back as it was laid out.
#include "platform/adodb/connection.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"
#include "platform/report/page_spool.h"
#include "platform/report/rendered_document.h"
#include "platform/report/row_store.h"
#include "platform/runtime/strings.h"
#include "report_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace report {
namespace {

using test::Workspace;

// A row of every kind the fetch packs, with texts up to several kilobytes
// and now and then a row longer than a chunk of the store.
std::vector<rt::Variant> randomRow(std::mt19937 &random, std::size_t r)
{
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    std::vector<rt::Variant> row;
    row.emplace_back(std::int64_t(r));
    switch (pick(4)) {
    case 0:
        row.push_back(rt::Variant::null());
        break;
    case 1:
        row.emplace_back(std::string(std::size_t(pick(40)), char('a' + pick(26))));
        break;
    case 2:
        row.emplace_back(std::string(std::size_t(pick(5000)), 'x') + "ñ");
        break;
    default:
        row.emplace_back(std::string(r % 97 == 0 ? (std::size_t(2) << 20) + std::size_t(pick(3)) - 1 : 0, 'z'));
    }
    row.emplace_back(rt::Currency::fromRaw(std::int64_t(random()) - std::int64_t(random())));
    row.emplace_back(rt::DateTime::fromYmd(2020 + pick(7), 1 + pick(12), 1 + pick(28)));
    row.push_back(pick(3) == 0 ? rt::Variant::null() : rt::Variant(pick(2) == 0));
    return row;
}

void expectSameValue(const rt::Variant &got, const rt::Variant &want, std::size_t row, std::size_t field)
{
    ASSERT_EQ(got.type(), want.type()) << "row " << row << ", field " << field;
    ASSERT_TRUE(got.storage() == want.storage()) << "row " << row << ", field " << field;
}

// Random rows, some kept fields only, read back every way the run reads
// them: each must be the row that went in, wherever the chunks were cut.
TEST(RowStoreChunks, RandomRowsReadBackAsTheyWentIn)
{
    for (const unsigned seed : {1u, 95u, 2026u}) {
        std::mt19937 random(seed);
        const std::vector<bool> kept =
            seed == 95u ? std::vector<bool>{true, false, true, true, false} : std::vector<bool>{};
        RowStore store(5, kept);
        std::vector<std::vector<rt::Variant>> rows;
        for (std::size_t r = 0; r < 3000; ++r) {
            rows.push_back(randomRow(random, r));
            store.append(rows.back());
        }
        ASSERT_EQ(store.size(), rows.size()) << "seed " << seed;
        std::vector<const char *> at;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const std::vector<rt::Variant> whole = store.row(r);
            store.positions(r, at);
            for (std::size_t f = 0; f < 5; ++f) {
                const rt::Variant want = kept.empty() || kept[f] ? rows[r][f] : rt::Variant::null();
                expectSameValue(store.value(r, f), want, r, f);
                expectSameValue(whole[f], want, r, f);
                expectSameValue(RowStore::valueAt(at[f]), want, r, f);
                if (HasFatalFailure()) {
                    ADD_FAILURE() << "seed " << seed;
                    return;
                }
            }
        }
    }
}

// A report that reads no field still has its rows: a store that keeps
// nothing counts them and reads Null everywhere.
TEST(RowStoreChunks, RowsOfNothingKeptAreCounted)
{
    RowStore store(3, {false, false, false});
    for (std::size_t r = 0; r < 10; ++r)
        store.append({rt::Variant(std::int32_t(r)), rt::Variant(std::string("x")), rt::Variant()});
    ASSERT_EQ(store.size(), 10u);
    for (std::size_t r = 0; r < 10; ++r)
        for (std::size_t f = 0; f < 3; ++f)
            EXPECT_TRUE(store.value(r, f).isNull()) << r << " " << f;
}

// Pages appended while others are read back (the preview turns pages while
// a saved report's workers read theirs): each reads back whole and the same.
TEST(SpoolWithoutSeeks, PagesReadBetweenAppendsComeBackAsTheyWent)
{
    std::mt19937 random(2026);
    PageSpool spool;
    std::vector<Page> pages;
    for (std::size_t n = 0; n < 300; ++n) {
        Page page;
        const std::size_t lines = random() % 70;
        for (std::size_t l = 0; l < lines; ++l) {
            Line line;
            line.kind = l == 0 ? LineKind::PageHeader : LineKind::Detail;
            line.layout = int(random() % 3);
            line.level = int(random() % 4);
            for (std::size_t t = random() % 8; t > 0; --t)
                line.texts.push_back(std::string(random() % 3 == 0 ? random() % 9000 : random() % 30, 'a' + char(t)));
            line.values = randomRow(random, 1 + n % 96); // no row of a chunk's size here
            page.lines.push_back(std::move(line));
        }
        spool.append(page);
        pages.push_back(std::move(page));
        // Now and then a read of an earlier page, which empties the write buffer.
        if (random() % 3 == 0) {
            const std::size_t back = random() % pages.size();
            const Page read = spool.read(back);
            ASSERT_EQ(read.lines.size(), pages[back].lines.size()) << "page " << back << " after " << n;
        }
    }
    ASSERT_EQ(spool.size(), pages.size());
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const Page read = spool.read(p);
        ASSERT_EQ(read.lines.size(), pages[p].lines.size()) << "page " << p;
        for (std::size_t l = 0; l < read.lines.size(); ++l) {
            const Line &got = read.lines[l], &want = pages[p].lines[l];
            ASSERT_EQ(got.kind, want.kind) << "page " << p << " line " << l;
            ASSERT_EQ(got.layout, want.layout) << "page " << p << " line " << l;
            ASSERT_EQ(got.level, want.level) << "page " << p << " line " << l;
            ASSERT_EQ(got.texts, want.texts) << "page " << p << " line " << l;
            ASSERT_EQ(got.values.size(), want.values.size()) << "page " << p << " line " << l;
            for (std::size_t v = 0; v < got.values.size(); ++v)
                expectSameValue(got.values[v], want.values[v], p, v);
        }
    }
}

// Whether the process maps `file` now (Linux's list of this process's maps).
bool mapped(const std::string &file)
{
    const std::string canonical = std::filesystem::canonical(file).string();
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.size() >= canonical.size() &&
            line.compare(line.size() - canonical.size(), canonical.size(), canonical) == 0)
            return true;
    return false;
}

// Many more rows than the connection's small page cache holds while mapped,
// in an order the table does not keep them in, so that the query's sort
// goes through its temporary runs: the detail lines are the table's rows,
// in the report's order, and the file is no longer mapped after the run,
// whether it ended well or not.
class MappedFetch : public ::testing::Test
{
protected:
    Workspace ws;
    test::ScopedOutputDoubles outputs;

    struct Row
    {
        std::string cuenta;
        std::string fecha; // ISO
        std::int64_t id = 0;
        std::string detalle; // "" for Null
    };
    static std::vector<Row> &rows()
    {
        static std::vector<Row> r;
        return r;
    }

    static void SetUpTestSuite()
    {
        adodb::Connection c;
        c.open("Server=sqlite:" + Workspace::databaseFolder() + ";Database=DEMO;");
        c.execute("CREATE TABLE MF_LINEAS (ID INTEGER PRIMARY KEY, CUENTA TEXT, FECHA TEXT, DETALLE TEXT)");
        c.execute("BEGIN TRANSACTION");
        std::mt19937 random(95);
        std::string values;
        for (std::int64_t id = 1; id <= 40000; ++id) {
            Row r;
            r.id = id;
            r.cuenta = "C" + std::to_string(100 + random() % 300);
            r.fecha = "2024-" + std::string(random() % 2 ? "0" : "1") + std::to_string(random() % 3) + "-1" +
                      std::to_string(random() % 9);
            if (r.fecha.substr(5, 2) == "00")
                r.fecha.replace(5, 2, "05");
            if (random() % 5 != 0)
                r.detalle = "Detalle " + std::string(std::size_t(random() % 180), char('a' + random() % 26));
            values += (values.empty() ? "(" : ", (") + std::to_string(r.id) + ", '" + r.cuenta + "', '" + r.fecha +
                      "', " + (r.detalle.empty() ? std::string("NULL") : "'" + r.detalle + "'") + ")";
            rows().push_back(std::move(r));
            if (id % 500 == 0) {
                c.execute("INSERT INTO MF_LINEAS VALUES " + values);
                values.clear();
            }
        }
        c.execute("COMMIT TRANSACTION");
    }

    static std::string definition(const std::string &table)
    {
        return R"j({"format": "trelvox-report", "version": 1,
          "source": {"tables": [{"name": ")j" +
               table + R"j(", "columns": {"ID": "integer", "CUENTA": "text", "FECHA": "date", "DETALLE": "text"}}]},
          "groups": [{"key": "{)j" +
               table + R"j(.CUENTA}"}, {"key": "{)j" + table + R"j(.FECHA}"}],
          "order": ["{)j" +
               table + R"j(.ID}"],
          "columns": [{"heading": "Id", "value": "{)j" +
               table + R"j(.ID}"}, {"heading": "Detalle", "value": "{)j" + table + R"j(.DETALLE}"}]})j";
    }

    static std::string databaseFile() { return Workspace::databaseFolder() + "/DEMO.db"; }
};

TEST_F(MappedFetch, EveryRowInTheReportsOrderAndNoMapLeftBehind)
{
    ws.write("MF.rpt", definition("MF_LINEAS"));
    const RenderedDocument document = test::runOnDemo(ws, "MF.rpt", "");
    std::vector<Row> expected = rows();
    std::stable_sort(expected.begin(), expected.end(), [](const Row &a, const Row &b) {
        return std::tie(a.cuenta, a.fecha, a.id) < std::tie(b.cuenta, b.fecha, b.id);
    });
    std::size_t at = 0;
    for (const Line *l : test::allLines(document)) {
        if (l->kind != LineKind::Detail)
            continue;
        ASSERT_LT(at, expected.size());
        const Row &want = expected[at];
        ASSERT_EQ(l->values.size(), 2u);
        ASSERT_EQ(l->values[0].toLongLong(), want.id) << "detail line " << at;
        if (want.detalle.empty())
            ASSERT_TRUE(l->values[1].isNull()) << "detail line " << at;
        else
            ASSERT_EQ(l->values[1].str(), want.detalle) << "detail line " << at;
        ++at;
    }
    EXPECT_EQ(at, expected.size());
    EXPECT_FALSE(mapped(databaseFile()));

    // A query that fails (no such table) leaves the file unmapped as well.
    ws.write("MF_MAL.rpt", definition("MF_NO_ESTA"));
    EXPECT_THROW(test::runOnDemo(ws, "MF_MAL.rpt", ""), rt::Error);
    EXPECT_FALSE(mapped(databaseFile()));
}

} // namespace
} // namespace report
