// Random reports written as RTF and as a spreadsheet, read back by the
// programs that open them (fixed seeds): laid out by a word processor, every
// figure, date, heading and label stands whole on one line, as the page shows
// it; read by a spreadsheet program, every date shows the text the report
// shows, whatever its form and its time of day, and every number the text
// its column's pattern prints, cell for cell against the HTML export.
#include "output_fixture.h"
#include "platform/report/display_text.h"
#include "platform/report/exporters.h"
#include "platform/report/page_fit.h"
#include "platform/report/report_flow.h"
#include "platform/report/spreadsheet_writer.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/decimal.h"
#include "read_back.h"
#include "report_test_support.h"
#include "scratch_folder.h"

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
        folder = testsupport::newScratchFolder("report-read-back-");
        ASSERT_FALSE(folder.empty());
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

// A report of one table of these columns, its lines still to come.
RenderedDocument oneTable(const std::string &title, std::vector<ColumnLayout> columns)
{
    RenderedDocument doc;
    doc.title = title;
    doc.layouts.push_back(Layout{std::move(columns)});
    return doc;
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
    RenderedDocument doc =
        oneTable("Fechas", {{"Fecha", 40, ColumnLayout::Align::Left}, {"Forma", 40, ColumnLayout::Align::Left}});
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

// The patterns of the definitions' number columns, none (by the value's
// kind), and one no sheet format is paired with.
const char *const NumberPatterns[] = {"", "#,##0.00", "0", "#,##0", "0.00", "\"Sí\";\"Sí\";\"No\"", "0.0"};

// A report of one column per pattern, each row one value under every
// pattern, and a total line (bold in the sheet) under them.
RenderedDocument numberColumns(const std::vector<rt::Variant> &values)
{
    std::vector<ColumnLayout> columns;
    for (const char *pattern : NumberPatterns)
        columns.push_back({*pattern ? pattern : "(por tipo)", 30, ColumnLayout::Align::Right});
    RenderedDocument doc = oneTable("Cifras", std::move(columns));
    Page page;
    for (std::size_t i = 0; i < values.size(); ++i) {
        Line l = line(i + 1 == values.size() ? LineKind::ReportFooter : LineKind::Detail, {});
        for (const char *pattern : NumberPatterns) {
            l.texts.push_back(display(values[i], pattern));
            l.values.push_back(values[i]);
        }
        page.lines.push_back(std::move(l));
    }
    doc.pages.push_back(std::move(page));
    return doc;
}

// The sheet and the HTML of `doc`, the sheet as the spreadsheet program
// shows it; its cells that do not show the HTML's text.
std::vector<testsupport::CellNotShown> sheetAgainstHtml(const RenderedDocument &doc, const std::string &name,
                                                        const std::string &folder)
{
    const std::string sheet = folder + "/" + name + ".xls", html = folder + "/" + name + ".html";
    exportDocument(doc, sheet, exportcode::Spreadsheet);
    exportDocument(doc, html, exportcode::Html);
    std::string error;
    const auto rows = testsupport::spreadsheetRows(sheet, folder + "/casa", error);
    if (!rows) {
        ADD_FAILURE() << error;
        return {};
    }
    return testsupport::cellsNotAsShown(testsupport::htmlRows(test::readFile(html)), *rows);
}

TEST_F(FilesReadBack, EachColumnFormatShowsInTheSheetWhatThePagePrints)
{
    if (const std::string missing = testsupport::missingSpreadsheetProgram(); !missing.empty())
        GTEST_SKIP() << missing;
    struct Case
    {
        std::string pattern;
        rt::Variant value;
        std::string printed; // by the page
        std::string held;    // by the sheet's cell: its type and data
    };
    const std::string yes = rt::Variant(true).toString(); // the runtime's word, as the page prints it
    const Case cases[] = {
        {"\"Sí\";\"Sí\";\"No\"", std::int32_t(1), "Sí", "String Sí"},
        {"\"Sí\";\"Sí\";\"No\"", std::int32_t(0), "No", "String No"},
        {"\"Sí\";\"Sí\";\"No\"", rt::Currency::parse("1"), "Sí", "String Sí"},
        {"0", rt::Currency::parse("1"), "1", "Number 1"},
        {"0", std::int32_t(22), "22", "Number 22"},
        {"0", rt::Currency::parse("200.3333"), "200", "Number 200.3333"},
        {"0", rt::Currency::parse("200.5"), "201", "Number 200.5"},
        {"0", 200.49999999999997, "201", "Number 200.5"}, // the page reads a Double's 15 digits
        {"0", -2.5, "-3", "Number -2.5"},
        {"0", -0.4, "0", "Number -0.4"},
        {"#,##0.00", rt::Currency::parse("1234.5"), "1.234,50", "Number 1234.5"},
        {"#,##0.00", rt::Currency::parse("-1234567.8912"), "-1.234.567,89", "Number -1234567.8912"},
        {"#,##0.00", rt::Currency::parse("1.005"), "1,01", "Number 1.00500000000001"},
        {"#,##0.00", rt::Currency::parse("-2.675"), "-2,68", "Number -2.67500000000001"},
        {"#,##0.00", rt::Currency::parse("0.125"), "0,13", "Number 0.125"},
        {"#,##0.00", rt::Currency::parse("-0.004"), "0,00", "Number -0.004"},
        {"#,##0.00", std::int64_t(123456789012), "123.456.789.012,00", "Number 123456789012"},
        {"#,##0", std::int32_t(1234567), "1.234.567", "Number 1234567"},
        {"0.00", 2.675, "2,68", "Number 2.67500000000001"},
        {"", std::int32_t(7), "7", "Number 7"},
        {"", rt::Currency::parse("1.5"), "1,50", "Number 1.5"},
        {"", rt::Decimal::parse("3.25"), "3,25", "Number 3.25"},
        {"", true, yes, "String " + yes},
        {"0.0", rt::Currency::parse("2.5"), "2,5", "String 2,5"},
        {"0", std::int64_t(1234567890123456789), "1234567890123456789", "String 1234567890123456789"},
    };
    RenderedDocument doc =
        oneTable("Formatos", {{"Formato", 30, ColumnLayout::Align::Left}, {"Valor", 40, ColumnLayout::Align::Right}});
    Page page;
    for (const Case &c : cases) {
        Line l = line(LineKind::Detail, {c.pattern.empty() ? "(por tipo)" : c.pattern, display(c.value, c.pattern)});
        l.values = {rt::Variant(l.texts[0]), c.value};
        EXPECT_EQ(l.texts[1], c.printed) << c.pattern << " " << c.held;
        page.lines.push_back(std::move(l));
    }
    doc.pages.push_back(std::move(page));

    // Each cell as type and data ("Number 200.33").
    auto typeAndData = [](const test::SheetXmlCell &c) {
        return c.type.empty() && c.data.empty() ? std::string() : c.type + " " + c.data;
    };
    std::vector<std::string> held;
    for (const std::vector<test::SheetXmlCell> &row : test::readSheet(toSpreadsheetXml(doc)).rows)
        if (row.size() == 2 && typeAndData(row[0]) != "String Formato")
            held.push_back(typeAndData(row[1]));
    ASSERT_EQ(held.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(held[i], cases[i].held) << "pattern " << cases[i].pattern << ", printed " << cases[i].printed;

    for (const testsupport::CellNotShown &c : sheetAgainstHtml(doc, "formatos", folder))
        ADD_FAILURE() << "row " << c.row << ", column " << c.column << ": the page prints \"" << c.expected
                      << "\", the spreadsheet program shows \"" << c.shown << "\"";
}

// Random values of every kind a line holds under every pattern, near the
// halves the patterns round at and beyond: the spreadsheet program shows in
// every cell the text the HTML (the page) shows.
TEST_F(FilesReadBack, EveryNumberOfARandomSheetShowsTheReportsText)
{
    if (const std::string missing = testsupport::missingSpreadsheetProgram(); !missing.empty())
        GTEST_SKIP() << missing;
    const unsigned seed = 1174;
    std::mt19937_64 random(seed);
    auto between = [&](long long low, long long high) {
        return std::uniform_int_distribution<long long>(low, high)(random);
    };
    auto sign = [&] { return between(0, 2) == 0 ? -1 : 1; };
    std::vector<rt::Variant> values;
    for (int n = 0; n < 400; ++n) {
        // Ten-thousandths up to 10^(2..14), often a half at the cents or the units.
        long long top = 1;
        for (long long digits = between(2, 14); digits > 0; --digits)
            top *= 10;
        long long raw = between(0, top);
        switch (between(0, 3)) {
        case 0:
            raw = raw / 100 * 100 + 50;
            break;
        case 1:
            raw = raw / 10000 * 10000 + 5000;
            break;
        default:
            break;
        }
        raw *= sign();
        switch (between(0, 5)) {
        case 0:
            values.emplace_back(rt::Currency::fromRaw(raw));
            break;
        case 1:
            values.emplace_back(double(raw) / 10000); // an amount read as a Double
            break;
        case 2: {
            // An average: a sum divided by a count, as the reports' days are.
            const double count = double(between(1, 9));
            values.emplace_back(double(raw) / 10000 * count / count + (between(0, 1) ? 0 : 1e-12 * sign()));
            break;
        }
        case 3:
            values.emplace_back(rt::Decimal::parse(rt::Currency::fromRaw(raw).toString()));
            break;
        case 4:
            values.emplace_back(std::int64_t(raw / 10000));
            break;
        default:
            values.emplace_back(std::int32_t(between(-1, 1))); // a yes/no column's values
        }
    }
    for (int round = 0; round < 2; ++round) {
        std::vector<rt::Variant> part(values.begin() + round * 200, values.begin() + (round + 1) * 200);
        const RenderedDocument doc = numberColumns(part);
        int wrong = 0;
        for (const testsupport::CellNotShown &c : sheetAgainstHtml(doc, "cifras-" + std::to_string(round), folder))
            if (++wrong <= 10)
                ADD_FAILURE() << "seed " << seed << ", round " << round << ", row " << c.row << ", column "
                              << NumberPatterns[c.column - 1 < std::size(NumberPatterns) ? c.column - 1 : 0]
                              << ": the page prints \"" << c.expected << "\", the spreadsheet program shows \""
                              << c.shown << "\"";
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
} // namespace report
