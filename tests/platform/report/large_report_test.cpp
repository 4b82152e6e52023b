// A report of thousands of pages goes out page by page from the spool: the
// document holds no page, the saved report and the PDF carry every page with
// its "Página n de m", and every detail keeps its typed values and order.
#include "platform/adodb/connection.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"
#include "platform/report/exporters.h"
#include "platform/report/rendered_document.h"
#include "platform/report/report_control.h"
#include "platform/report/saved_report.h"
#include "report_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace report {
namespace {

using test::Workspace;

class LargeReport : public ::testing::Test
{
protected:
    Workspace ws;
    ReportControl ctl;

    void SetUp() override
    {
        test::ensureGuiApplication();
        // One body line a page: the demo ledger's two thousand lines make thousands of pages.
        std::string definition = test::LedgerDefinition;
        const std::string sixty = "\"linesPerPage\": 60";
        definition.replace(definition.find(sixty), sixty.size(), "\"linesPerPage\": 6");
        ws.write("RP_LARGO.rpt", definition);
        test::useDemo(ctl, ws, "RP_LARGO.rpt");
        ctl.setFormulasReporte(0, "empresa = 'Comercial Andina SRL'");
        ctl.setFormulasReporte(1, "Resumenes = 'S'");
        ctl.setPrintDate("15/06/2024");
        ctl.setDestinoSalida(destination::File);
    }

    std::string run(long code, const std::string &name)
    {
        const std::string path = ws.programFolder() + "/" + name;
        ctl.setProperty("PrintFileName", rt::Variant(path));
        ctl.setProperty("PrintFileType", rt::Variant(std::int32_t(code)));
        ctl.setAccionImprimir(1);
        ctl.LlamadaFinal();
        return path;
    }

    static rt::Variant sql(const std::string &select)
    {
        adodb::Connection c;
        c.open("Server=sqlite:" + Workspace::databaseFolder() + ";Database=DEMO;");
        adodb::Recordset rs;
        rs.open(select + " AS V FROM MV_ASIENTOS INNER JOIN MA_CUENTAS ON MV_ASIENTOS.CUENTA = MA_CUENTAS.CODIGO", c);
        return rs["V"].value();
    }
};

TEST_F(LargeReport, SavedReportCarriesEveryPageWithItsCountAndTypedValues)
{
    const std::string saved = run(exportcode::SavedReport, "largo.rpt");
    const RenderedDocument *spooled = ctl.lastDocument();
    ASSERT_NE(spooled, nullptr);
    // The run holds no page as objects: they are read back from the spool one at a time.
    EXPECT_TRUE(spooled->pages.empty());
    const std::size_t count = pageCount(*spooled);
    ASSERT_GT(count, 2000u);

    const RenderedDocument back = readSavedReport(saved);
    ASSERT_EQ(back.pages.size(), count);
    const std::string of = " de " + std::to_string(count);
    std::size_t details = 0;
    rt::Currency total, groupSum;
    bool summary = false;
    for (std::size_t i = 0; i < count; ++i) {
        const auto &lines = back.pages[i].lines;
        ASSERT_EQ(lines.size(), 3u) << "page " << i + 1; // header, headings, one body line
        ASSERT_EQ(lines[0].kind, LineKind::PageHeader);
        EXPECT_EQ(lines[0].texts, (std::vector<std::string>{"Comercial Andina SRL", "Mayor de prueba", "", "15/06/2024",
                                                            "Página " + std::to_string(i + 1) + of}));
        EXPECT_EQ(lines[1].kind, LineKind::Headings);
        const Line &l = lines[2];
        summary = summary || l.kind == LineKind::Title;
        if (l.kind == LineKind::GroupHeader)
            groupSum = rt::Currency();
        if (l.kind == LineKind::Detail) {
            ++details;
            ASSERT_EQ(l.values.size(), 5u);
            EXPECT_EQ(l.values[0].type(), rt::VarType::Date);
            EXPECT_EQ(l.values[3].type(), rt::VarType::Currency);
            total = total + l.values[3].toCurrency();
            groupSum = groupSum + l.values[3].toCurrency();
            // The running balance restarts with each account, page breaks or not.
            EXPECT_EQ(l.values[4].toCurrency(), groupSum) << "page " << i + 1;
        }
        if (l.kind == LineKind::ReportFooter) {
            EXPECT_EQ(l.values[3].toCurrency(), total);
        }
    }
    EXPECT_TRUE(summary);
    EXPECT_EQ(long(details), sql("SELECT COUNT(*)").toLong());
    EXPECT_EQ(total, sql("SELECT SUM(IMPORTE)").toCurrency());

    // The file is the document as held whole would write it.
    EXPECT_EQ(test::readFile(saved), toSavedReportJson(withPagesHeld(*spooled)));
}

TEST_F(LargeReport, PdfHasEveryPageAndEqualsTheConvertedSavedReport)
{
    const std::string pdf = run(exportcode::Pdf, "largo.pdf");
    const std::size_t count = pageCount(*ctl.lastDocument());
    const std::vector<std::string> direct = test::pdfPageTexts(pdf);
    ASSERT_EQ(direct.size(), count);
    for (std::size_t i : {std::size_t(0), count / 2, count - 1})
        EXPECT_NE(direct[i].find("Página " + std::to_string(i + 1) + " de " + std::to_string(count)), std::string::npos)
            << direct[i];

    const std::string saved = run(exportcode::SavedReport, "largo.rpt");
    const std::string converted = ws.programFolder() + "/convertido.pdf";
    convertSavedReport(saved, converted, exportcode::Pdf);
    EXPECT_EQ(test::pdfPageTexts(converted), direct);
}

TEST_F(LargeReport, ATemporaryFolderThatCannotTakeThePagesFailsTheRunWithoutAFile)
{
    const char *before = std::getenv("TEMP");
    const std::string kept = before ? before : "";
    setenv("TEMP", (ws.programFolder() + "/no-existe").c_str(), 1);
    const std::string path = ws.programFolder() + "/largo.rpt";
    try {
        run(exportcode::SavedReport, "largo.rpt");
        ADD_FAILURE() << "the run went on without its pages";
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), errnum::FileNotWritten);
    }
    before ? setenv("TEMP", kept.c_str(), 1) : unsetenv("TEMP");
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
} // namespace report
