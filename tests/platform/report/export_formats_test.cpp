// The HTML, RTF and spreadsheet files, on a hand-made report (escaping,
// values, structure) and on a run over the demo data (every amount, and the
// same file from a saved report as from the run itself).
#include "output_fixture.h"
#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"
#include "platform/report/exporters.h"
#include "platform/report/report_control.h"
#include "report_test_support.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace report {
namespace {

namespace fs = std::filesystem;

// Counts non-overlapping matches, resuming after each one; for example "aaaa" with part "aa" gives
// 2.
std::size_t count(const std::string &text, const std::string &part)
{
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// Each test gets a new scratch folder and test::smallDocument(); TearDown removes the folder with
// everything in it.
class Formats : public ::testing::Test
{
protected:
    std::string folder;
    RenderedDocument doc = test::smallDocument();

    void SetUp() override
    {
        folder = testsupport::newScratchFolder("report-formats-");
        // An empty path means no scratch folder was made, and the test stops here.
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override { fs::remove_all(folder); }

    // Exports doc to name inside the scratch folder and returns the file's text for checking.
    std::string write(long code, const std::string &name)
    {
        std::string path = folder + "/" + name;
        exportDocument(doc, path, code);
        return test::readFile(path);
    }
};

TEST_F(Formats, HtmlIsOnePageWithATablePerGroup)
{
    std::string html = write(exportcode::Html, "101530.HTML");
    // Expected fragments: <, & and > escaped, braces left as they are, amounts with regional
    // marks, the grand total row and the headings.
    for (const char *expected :
         {"<meta charset=\"utf-8\">", "<title>Mayor Analítico</title>", "Comercial Andina SRL",
          "Fecha hasta: 31/03/2024", "<h2>1101 Caja</h2>", "<h2>1102 Banco</h2>", "<td>Atención ñ</td>",
          "<td>Pago &lt;a&amp;b&gt; {x}</td>", "<td class=\"d\">1.234,50</td>", "<td class=\"d\">-200,25</td>",
          "<td class=\"d\">0,12</td>",
          "<tr class=\"total\"><td>Total general</td><td></td><td class=\"d\">1.034,37</td></tr>",
          "<th>Fecha</th><th>Detalle</th><th class=\"d\">Importe</th>"})
        EXPECT_NE(html.find(expected), std::string::npos) << expected;
    // One table per group, and two groups in the small document.
    EXPECT_EQ(count(html, "<table>"), 2u);
    EXPECT_EQ(count(html, "<tr class=\"grupo\">"), 2u);
    // The page header and the headings repeated on each page are not rows of the file.
    EXPECT_EQ(html.find("Página"), std::string::npos);
    // The headings row appears once per table.
    EXPECT_EQ(count(html, "<th>Fecha</th>"), 2u);
}

TEST_F(Formats, RtfRowsEscapesAndAlignment)
{
    std::string rtf = write(exportcode::Rtf, "101530.RTF");
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    for (char c : rtf)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "RTF must be 7-bit";
    EXPECT_NE(rtf.find("Atenci\\u243?n \\u241?"), std::string::npos);
    EXPECT_NE(rtf.find("Anal\\u237?tico"), std::string::npos);
    // Braces are escaped with a backslash; <, & and > stay as written.
    EXPECT_NE(rtf.find("Pago <a&b> \\{x\\}"), std::string::npos);
    EXPECT_NE(rtf.find("\\qr\\fs16 1.234,50\\cell"), std::string::npos);
    EXPECT_NE(rtf.find("\\qr\\fs16\\b 1.034,37\\cell"), std::string::npos);
    // Headings and lines of both sections, and the two group headers: one row each.
    EXPECT_EQ(count(rtf, "\\row"), 2u + 2u + 6u);
    // Every row opens with \trowd, so starts and ends of rows match in number.
    EXPECT_EQ(count(rtf, "\\trowd"), count(rtf, "\\row"));
    // Brace depth, skipping the character after each backslash so escaped braces do not count; it
    // must never drop below zero and must end at zero.
    int depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
}

TEST_F(Formats, SpreadsheetHoldsTheExactValues)
{
    test::SheetXml sheet = test::readSheet(write(exportcode::Spreadsheet, "101530.XLS"));
    EXPECT_EQ(sheet.root, "Workbook");
    EXPECT_EQ(sheet.rootNamespace, "urn:schemas-microsoft-com:office:spreadsheet");
    struct Expected
    {
        std::string first, firstType, detail, amount;
    };
    // Rows with three cells: headings, details and totals, in order.
    const std::vector<Expected> table{
        {"Fecha", "String", "Detalle", "Importe"},
        {"2024-01-05T00:00:00.000", "DateTime", "Atención ñ", "1234.5"},
        {"2024-01-06T00:00:00.000", "DateTime", "Pago <a&b> {x}", "-200.25"},
        {"Total 1101 Caja", "String", "", "1034.25"},
        {"Fecha", "String", "Detalle", "Importe"},
        {"2024-02-01T12:00:00.000", "DateTime", "Interés", "0.1234"}, // not the "0,12" shown
        {"Total 1102 Banco", "String", "", "0.1234"},
        {"Total general", "String", "", "1034.3734"},
    };
    // Only rows with three cells, meaning headings, details and totals, are compared with the
    // table.
    std::vector<const std::vector<test::SheetXmlCell> *> rows;
    for (const auto &r : sheet.rows)
        if (r.size() == 3)
            rows.push_back(&r);
    ASSERT_EQ(rows.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto &r = *rows[i];
        EXPECT_EQ(r[0].data, table[i].first) << i;
        EXPECT_EQ(r[0].type, table[i].firstType) << i;
        EXPECT_EQ(r[1].data, table[i].detail) << i;
        EXPECT_EQ(r[2].data, table[i].amount) << i;
        // Rows 0 and 4 are the headings, so their amount cell is text.
        EXPECT_EQ(r[2].type, i == 0 || i == 4 ? "String" : "Number") << i;
    }
    // The header rows and the group headers are one text cell each.
    std::vector<std::string> single;
    for (const auto &r : sheet.rows)
        if (r.size() == 1)
            single.push_back(r[0].data);
    EXPECT_EQ(single, (std::vector<std::string>{"Comercial Andina SRL", "Mayor Analítico", "Fecha hasta: 31/03/2024",
                                                "15/06/2024", "1101 Caja", "1102 Banco"}));
}

TEST_F(Formats, FailedExportLeavesNothingBehind)
{
    struct Case
    {
        const char *name;
        long code;
        std::string path;
        std::int32_t error;
    };
    // A directory that is not empty where the file should go: the finished
    // file cannot take its name.
    fs::create_directories(folder + "/ocupado.HTML/x");
    fs::create_directories(folder + "/ocupado.XLS/x");
    fs::create_directories(folder + "/ocupado.PDF/x");
    const Case cases[] = {
        {"no folder", exportcode::Html, folder + "/no-existe/101530.HTML", errnum::FileNotWritten},
        {"no folder", exportcode::Rtf, folder + "/no-existe/101530.RTF", errnum::FileNotWritten},
        {"name taken", exportcode::Html, folder + "/ocupado.HTML", errnum::FileNotWritten},
        {"name taken", exportcode::Spreadsheet, folder + "/ocupado.XLS", errnum::FileNotWritten},
        {"name taken", exportcode::Pdf, folder + "/ocupado.PDF", errnum::FileNotWritten},
        {"no format", 0, folder + "/101530.DOC", errnum::UnknownExportType},
    };
    // Each case must throw; reaching the next line means nothing was raised.
    for (const Case &c : cases) {
        try {
            exportDocument(doc, c.path, c.code);
            ADD_FAILURE() << c.name << " " << c.code;
        } catch (const rt::Error &e) {
            EXPECT_EQ(e.number(), c.error) << c.name << " " << c.code;
            // With no format, the message has to name the code 0.
            if (c.code == 0) {
                EXPECT_NE(e.description().find(" 0 "), std::string::npos) << e.description();
            }
        }
    }
    // Afterwards only the three blocker directories are left: no partial or temporary file from
    // any failed export.
    std::vector<std::string> left;
    for (const auto &entry : fs::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"ocupado.HTML", "ocupado.PDF", "ocupado.XLS"}));
}

// A run over the demo data to a file, and the same run to a saved report.
class RunToFile : public ::testing::Test
{
protected:
    test::Workspace ws;
    // The control keeps its slots between calls to run(), so every run in a test has the selection
    // and header texts set in SetUp.
    ReportControl ctl;

    void SetUp() override
    {
        ws.write("RP_PRUEBA.rpt", test::LedgerDefinition);
        test::useDemo(ctl, ws, "RP_PRUEBA.rpt");
        ctl.setFormulasReporte(0, "empresa = 'Comercial Andina SRL'");
        ctl.setFormulasReporte(1, "NOMBREREP = 'Mayor Analítico'");
        ctl.setFormulasReporte(2, "Parametros = 'Fecha hasta: 31/01/2024'");
        ctl.setFormulaSeleccion("{MV_ASIENTOS.FECHA} <= Date(2024,01,31)");
        ctl.setPrintDate("15/06/2024");
        ctl.setDestinoSalida(destination::File);
    }

    // File name and type are set by property, then the control is armed and closed; the document
    // is kept in held and the file's path returned.
    std::string run(long code, const std::string &name)
    {
        std::string path = ws.programFolder() + "/" + name;
        ctl.setProperty("PrintFileName", rt::Variant(path));
        ctl.setProperty("PrintFileType", rt::Variant(std::int32_t(code)));
        ctl.setAccionImprimir(1);
        ctl.LlamadaFinal();
        held = withPagesHeld(*ctl.lastDocument());
        return path;
    }

    RenderedDocument held;

    std::vector<const Line *> lines(LineKind kind) const
    {
        std::vector<const Line *> out;
        for (const Line *l : test::allLines(held))
            if (l->kind == kind)
                out.push_back(l);
        return out;
    }
};

// Index of the amount column in ledger lines, in texts and in values.
constexpr std::size_t Importe = 3;

TEST_F(RunToFile, EveryAmountReachesHtmlAndSpreadsheet)
{
    std::string html = test::readFile(run(exportcode::Html, "101530.HTML"));
    std::vector<const Line *> details = lines(LineKind::Detail);
    ASSERT_GT(details.size(), 20u);
    EXPECT_NE(html.find("<title>Mayor Analítico</title>"), std::string::npos);
    // Each cell is searched from the previous match onward, so the amounts must appear in detail
    // order.
    std::size_t at = 0;
    for (const Line *d : details) {
        // In order, as the rows of the file.
        std::string cell = "<td class=\"d\">" + d->texts[Importe] + "</td>";
        at = html.find(cell, at);
        ASSERT_NE(at, std::string::npos) << cell;
        // Each shown amount uses a comma as decimal mark, from the regional settings.
        EXPECT_NE(d->texts[Importe].find(','), std::string::npos) << "regional decimal mark: " << d->texts[Importe];
    }
    std::vector<const Line *> grand = lines(LineKind::ReportFooter);
    ASSERT_EQ(grand.size(), 1u);
    // The grand total must come after the last detail amount.
    EXPECT_NE(html.find("<td class=\"d\">" + grand[0]->texts[Importe] + "</td>", at), std::string::npos);

    test::SheetXml sheet = test::readSheet(test::readFile(run(exportcode::Spreadsheet, "101530.XLS")));
    // run() replaced held, so details are read again from the spreadsheet run.
    details = lines(LineKind::Detail); // this run's document
    std::vector<std::string> amounts;
    for (const auto &r : sheet.rows)
        if (r.size() > Importe && r[0].type == "DateTime") {
            EXPECT_EQ(r[Importe].type, "Number");
            amounts.push_back(r[Importe].data);
        }
    ASSERT_EQ(amounts.size(), details.size());
    for (std::size_t i = 0; i < details.size(); ++i)
        EXPECT_DOUBLE_EQ(std::stod(amounts[i]), details[i]->values[Importe].toDouble()) << i;
}

TEST_F(RunToFile, SavedReportConvertsToTheSameFiles)
{
    // One saved report is converted to each format and compared byte for byte with a direct run to
    // that format.
    std::string saved = run(exportcode::SavedReport, "101530.RPT");
    for (long code : {exportcode::Html, exportcode::Rtf, exportcode::Spreadsheet}) {
        std::string direct = run(code, "directo." + std::to_string(code));
        std::string converted = ws.programFolder() + "/convertido." + std::to_string(code);
        convertSavedReport(saved, converted, code);
        std::string a = test::readFile(direct), b = test::readFile(converted);
        EXPECT_FALSE(a.empty()) << code;
        EXPECT_TRUE(a == b) << "code " << code << " differs after conversion";
    }
    // PDF is compared by the text of each page and by page count, not byte for byte.
    std::string direct = run(exportcode::Pdf, "directo.PDF");
    std::string converted = ws.programFolder() + "/convertido.PDF";
    convertSavedReport(saved, converted, exportcode::Pdf);
    std::vector<std::string> a = test::pdfPageTexts(direct), b = test::pdfPageTexts(converted);
    EXPECT_EQ(a.size(), pageCount(*ctl.lastDocument()));
    EXPECT_EQ(a, b);
}

} // namespace
} // namespace report
