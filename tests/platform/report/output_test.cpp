/*
 * Runs the demo ledger report to a file through ReportControl and checks what comes out. It covers
 * the saved report and its conversion to PDF, a direct PDF, and the errors for an unknown type, an
 * exporter that writes nothing, and files that are not saved reports. SetUp sets the report
 * formulas, the selection, the file destination and the default file name. runAs then picks the
 * type and starts the run.
 */
#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"
#include "platform/report/exporters.h"
#include "platform/report/report_control.h"
#include "platform/report/saved_report.h"
#include "report_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace report {
namespace {

using test::Workspace;

class FileOutput : public ::testing::Test
{
protected:
    Workspace ws;
    ReportControl ctl;
    std::string saved;

    void SetUp() override
    {
        test::ensureGuiApplication();
        ws.write("RP_PRUEBA.rpt", test::LedgerDefinition);
        // This is the default PrintFileName; a test that writes elsewhere sets its own name before
        // calling runAs.
        saved = ws.programFolder() + "/101530.RPT";
        test::useDemo(ctl, ws, "RP_PRUEBA.rpt");
        ctl.setFormulasReporte(0, "empresa = 'Comercial Andina SRL'");
        ctl.setFormulasReporte(1, "NOMBREREP = 'Mayor Analítico'");
        ctl.setFormulasReporte(2, "Parametros = 'Fecha hasta: 31/03/2024'");
        ctl.setFormulaSeleccion("{MV_ASIENTOS.FECHA} <= Date(2024,03,31)");
        ctl.setDestinoSalida(destination::File);
        ctl.setProperty("PrintFileName", rt::Variant(saved));
    }

    // The type must be set before LlamadaFinal starts the run, and setAccionImprimir(1) comes
    // first as well.
    void runAs(long type)
    {
        ctl.setProperty("PrintFileType", rt::Variant(std::int32_t(type)));
        ctl.setAccionImprimir(1);
        ctl.LlamadaFinal();
    }
};

TEST_F(FileOutput, SavedReportIsWrittenAndConvertsToPdf)
{
    runAs(exportcode::SavedReport);
    ASSERT_TRUE(std::filesystem::is_regular_file(saved));
    std::string json = test::readFile(saved);
    // Compact: one line, no indentation.
    EXPECT_NE(json.find("\"format\":\"trelvox-saved-report\""), std::string::npos);
    // No newline at all is what shows the file is written compact.
    EXPECT_EQ(json.find('\n'), std::string::npos);
    // The connection's password must not leak into the file, either by its value or by its key.
    EXPECT_EQ(json.find(Workspace::password()), std::string::npos);
    EXPECT_EQ(json.find("PWD"), std::string::npos);

    // Read back: same pages, same texts, values keep their kinds.
    RenderedDocument back = readSavedReport(saved);
    // The run's document may keep its pages in the spool, so withPagesHeld gives the pages to
    // compare line by line.
    const RenderedDocument rendered = withPagesHeld(*ctl.lastDocument());
    ASSERT_EQ(back.pages.size(), rendered.pages.size());
    auto a = test::allLines(back), b = test::allLines(rendered);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]->texts, b[i]->texts);
        ASSERT_EQ(a[i]->values.size(), b[i]->values.size());
        for (std::size_t v = 0; v < a[i]->values.size(); ++v) {
            EXPECT_EQ(a[i]->values[v].type(), b[i]->values[v].type());
            // The type is checked apart from equality, so a date read back as text fails even when
            // the two compare equal.
            EXPECT_TRUE(a[i]->values[v] == b[i]->values[v]);
        }
    }

    std::string pdf = ws.programFolder() + "/101530.PDF";
    convertSavedReport(saved, pdf, exportcode::Pdf);
    ASSERT_TRUE(std::filesystem::is_regular_file(pdf));
    EXPECT_EQ(test::readFile(pdf).substr(0, 5), "%PDF-");
    std::vector<std::string> pages = test::pdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), back.pages.size());
    // The first page header carries the company, the title, the filter and the page count.
    for (const char *expected : {"Comercial Andina SRL", "Mayor Analítico", "Fecha hasta: 31/03/2024", "Página 1 de"})
        EXPECT_NE(pages[0].find(expected), std::string::npos) << expected << " not in:\n" << pages[0].substr(0, 400);
    EXPECT_NE(pages.back().find("Página " + std::to_string(pages.size()) + " de"), std::string::npos);
}

TEST_F(FileOutput, DirectPdfAndUnknownTypes)
{
    std::string pdf = ws.programFolder() + "/directo.pdf";
    ctl.setProperty("PrintFileName", rt::Variant(pdf));
    runAs(exportcode::Pdf);
    EXPECT_TRUE(std::filesystem::is_regular_file(pdf));

    // An unknown type writes nothing and says so; an earlier file is not passed off as this run's.
    try {
        // No exporter is registered under 99.
        runAs(99);
        FAIL();
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), errnum::UnknownExportType);
    }
    try {
        // A missing file is reported as an invalid saved report, the same as a file with the wrong
        // content.
        convertSavedReport(ws.programFolder() + "/no-existe.RPT", pdf, exportcode::Pdf);
        FAIL();
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), errnum::SavedReportInvalid);
    }
}

TEST_F(FileOutput, ExporterThatWritesNothingIsAnError)
{
    // The exporter returns without creating the file, and the run must detect that no file exists
    // rather than report success.
    registerExporter(77, [](const RenderedDocument &, const std::string &) {});
    try {
        runAs(77);
        FAIL();
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), errnum::FileNotWritten);
    }
}

TEST(SavedReport, RefusesOtherFiles)
{
    // An empty object, an array, the right format with version 9, and text that is not JSON are
    // each refused with the same error.
    for (const char *text : {"{}", "[1]", R"({"format": "trelvox-saved-report", "version": 9})", "no json"}) {
        try {
            fromSavedReportJson(text, "x.RPT");
            FAIL() << text;
        } catch (const rt::Error &e) {
            EXPECT_EQ(e.number(), errnum::SavedReportInvalid);
        }
    }
}

} // namespace
} // namespace report
