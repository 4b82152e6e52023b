// Random reports written as RTF and as a spreadsheet, read back by the
// programs that open them (fixed seeds): laid out by a word processor, every
// figure, date, heading and label stands whole on one line, as the page shows
// it; read by a spreadsheet program, every date shows the text the report
// shows, whatever its form and its time of day.
#include "platform/report/display_text.h"
#include "platform/report/exporters.h"
#include "platform/report/page_fit.h"
#include "platform/report/report_flow.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/datetime.h"
#include "read_back.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <unistd.h>

namespace report {
namespace {

namespace fs = std::filesystem;

class FilesReadBack : public ::testing::Test
{
protected:
    std::string folder;

    void SetUp() override
    {
        folder = (fs::temp_directory_path() / ("report-read-back-" + std::to_string(::getpid()))).string();
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
};

Line line(LineKind kind, std::vector<std::string> texts, int level = 0)
{
    Line l;
    l.kind = kind;
    l.level = level;
    l.texts = std::move(texts);
    return l;
}

// A ledger of random accounts: dates, voucher numbers and amounts of any
// size and sign, each account's totals under a label that runs on over the
// voucher's column, and the grand totals.
RenderedDocument randomLedger(std::mt19937 &random)
{
    auto between = [&](long long low, long long high) {
        return std::uniform_int_distribution<long long>(low, high)(random);
    };
    static const char *const names[] = {"Sanitarios Juárez",
                                        "Logística Castellana S.A.",
                                        "Gómez",
                                        "Ferretería Ñandú",
                                        "Distribuidora del Litoral de Entre Ríos SRL",
                                        "Ana"};
    RenderedDocument doc;
    doc.title = "Mayor";
    doc.landscape = between(0, 1) == 1;
    doc.fontSize = double(between(7, 9));
    Layout main;
    main.columns = {{"Fecha", 10, ColumnLayout::Align::Left}, {"Comprobante", 10, ColumnLayout::Align::Left, true}};
    const int amounts = int(between(1, doc.landscape ? 6 : 4));
    for (int a = 0; a < amounts; ++a)
        main.columns.push_back({a == 0   ? "Debe"
                                : a == 1 ? "Haber"
                                         : "Saldo " + std::to_string(a),
                                10, ColumnLayout::Align::Right});
    doc.layouts.push_back(main);

    Page page;
    std::vector<rt::Currency> grand(std::size_t(amounts), rt::Currency::fromRaw(0));
    const long long largest = between(3, 13); // digits of the largest amount, in cents
    for (int account = int(between(2, 6)); account > 0; --account) {
        const std::string header =
            std::to_string(between(110301001, 210101999)) + " " + names[between(0, std::size(names) - 1)];
        page.lines.push_back(line(LineKind::GroupHeader, {header}));
        std::vector<rt::Currency> sums(std::size_t(amounts), rt::Currency::fromRaw(0));
        for (int n = int(between(1, 8)); n > 0; --n) {
            const rt::DateTime day =
                rt::DateTime::fromYmd(int(between(1995, 2030)), int(between(1, 12)), int(between(1, 28)));
            Line l = line(LineKind::Detail,
                          {display(rt::Variant(day), "dd/mm/yyyy"),
                           "FC A " + std::to_string(between(1, 9999)) + "-" + std::to_string(between(1, 99999999))},
                          1);
            l.values = {rt::Variant(day), rt::Variant(l.texts[1])};
            for (int a = 0; a < amounts; ++a) {
                long long cents = between(0, 1) ? between(0, 99) : between(0, 1);
                for (long long d = between(1, largest); d > 2; --d)
                    cents = cents * 10 + between(0, 9);
                const rt::Currency amount = rt::Currency::fromRaw(cents * 100 * (between(0, 3) == 0 ? -1 : 1));
                l.texts.push_back(display(rt::Variant(amount), "#,##0.00"));
                l.values.push_back(rt::Variant(amount));
                sums[std::size_t(a)] = sums[std::size_t(a)] + amount;
            }
            page.lines.push_back(std::move(l));
        }
        Line total = line(LineKind::GroupFooter, {"Total " + header, ""});
        total.values = {rt::Variant(), rt::Variant()};
        for (int a = 0; a < amounts; ++a) {
            total.texts.push_back(display(rt::Variant(sums[std::size_t(a)]), "#,##0.00"));
            total.values.push_back(rt::Variant(sums[std::size_t(a)]));
            grand[std::size_t(a)] = grand[std::size_t(a)] + sums[std::size_t(a)];
        }
        page.lines.push_back(std::move(total));
    }
    Line total = line(LineKind::ReportFooter, {"Total general", ""});
    total.values = {rt::Variant(), rt::Variant()};
    for (const rt::Currency &g : grand) {
        total.texts.push_back(display(rt::Variant(g), "#,##0.00"));
        total.values.push_back(rt::Variant(g));
    }
    page.lines.push_back(std::move(total));
    doc.pages.push_back(std::move(page));
    fitColumns(doc);
    return doc;
}

// What the file shows in order: each section's captions, headings and the
// texts of its rows, those the page shows whole (a label wider than the page
// can make room for is cut there, and wraps in a word processor).
std::vector<std::string> wholeOnThePage(const RenderedDocument &doc)
{
    std::vector<std::string> out;
    auto add = [&](const Line &line) {
        const std::vector<CellPlan> cells = planLine(doc, line, printableWidthMm(doc));
        for (std::size_t i = 0; i < cells.size() && i < line.texts.size(); ++i)
            if (!line.texts[i].empty() && cells[i].fits)
                out.push_back(line.texts[i]);
    };
    for (const FlowSection &s : flowSections(doc)) {
        for (const Line *c : s.captions)
            add(*c);
        Line headings = line(LineKind::Headings, {});
        for (const ColumnLayout &c : doc.layouts.at(std::size_t(s.layout)).columns)
            headings.texts.push_back(c.heading);
        add(headings);
        for (const Line *row : s.rows)
            add(*row);
    }
    return out;
}

TEST_F(FilesReadBack, EveryFigureAndLabelOfARandomLedgerStandsWholeInAWordProcessor)
{
    if (const std::string missing = testsupport::missingWordProcessor(); !missing.empty())
        GTEST_SKIP() << missing;
    std::mt19937 random(1172);
    for (int round = 0; round < 12; ++round) {
        const RenderedDocument doc = randomLedger(random);
        const std::string rtf = folder + "/mayor-" + std::to_string(round) + ".rtf";
        exportDocument(doc, rtf, exportcode::Rtf);
        std::string error;
        const auto lines = testsupport::wordProcessorLines(rtf, folder + "/casa", error);
        ASSERT_TRUE(lines) << error;
        for (const testsupport::NotWhole &n : testsupport::notWholeOnOneLine(*lines, wholeOnThePage(doc)))
            ADD_FAILURE() << "round " << round << " (" << doc.fontSize << " points"
                          << (doc.landscape ? ", landscape" : "") << "): \"" << n.text
                          << "\" is not whole on one line; looked for from \"" << n.near << "\"";
    }
}

TEST_F(FilesReadBack, EveryDateOfARandomSheetShowsTheReportsText)
{
    if (const std::string missing = testsupport::missingSpreadsheetProgram(); !missing.empty())
        GTEST_SKIP() << missing;
    std::mt19937 random(1173);
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // The column's pattern: none (by the value's kind), the forms a
    // definition gives, and one no number format is asked for.
    static const char *const patterns[] = {"",         "dd/mm/yyyy",          "mm/yyyy",   "dd/mm/yyyy hh:nn",
                                           "dd/mm/yy", "dd/mm/yyyy hh:nn:ss", "yyyy-mm-dd"};
    RenderedDocument doc;
    doc.title = "Fechas";
    Layout main;
    main.columns = {{"Fecha", 40, ColumnLayout::Align::Left}, {"Forma", 40, ColumnLayout::Align::Left}};
    doc.layouts.push_back(main);
    Page page;
    std::vector<std::string> shown;
    for (int n = 0; n < 300; ++n) {
        double serial = rt::DateTime::fromYmd(between(1900, 2099), between(1, 12), between(1, 28)).serial();
        switch (between(0, 3)) {
        case 0:
            break; // the day alone
        case 1:
            serial += (86400.0 - 1) / 86400; // a closing's 23:59:59
            break;
        default:
            serial += between(0, 86399) / 86400.0;
        }
        const std::string pattern = patterns[between(0, std::size(patterns) - 1)];
        const rt::Variant value{rt::DateTime(serial)};
        Line l = line(LineKind::Detail, {display(value, pattern), pattern.empty() ? "(por tipo)" : pattern});
        l.values = {value, rt::Variant(l.texts[1])};
        shown.push_back(l.texts[0]);
        page.lines.push_back(std::move(l));
    }
    doc.pages.push_back(std::move(page));
    const std::string sheet = folder + "/fechas.xls";
    exportDocument(doc, sheet, exportcode::Spreadsheet);
    std::string error;
    const auto rows = testsupport::spreadsheetRows(sheet, folder + "/casa", error);
    ASSERT_TRUE(rows) << error;
    std::vector<std::vector<std::string>> details;
    // The program writes every row as wide as the sheet: the header's rows
    // have their second cell empty.
    for (const std::vector<std::string> &r : *rows)
        if (r.size() == 2 && !r[1].empty() && r[0] != "Fecha")
            details.push_back(r);
    ASSERT_EQ(details.size(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(details[i][0], shown[i]) << "row " << i + 1 << ", pattern " << details[i][1];
}

} // namespace
} // namespace report
