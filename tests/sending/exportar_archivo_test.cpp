// Converting a saved report into the attachment's format: the formats by
// code, the missing source, and the two ways an engine failure is handled.
#include "environment.h"
#include "qt_application.h"

#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/exporters.h"
#include "platform/report/rendered_document.h"
#include "platform/ui/scripted_dialogs.h"
#include "scratch_folder.h"
#include "sending/email_aux.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// An export code of this test's own whose writer fails as often as told.
constexpr long CodigoQueFalla = 9031;
int fallasPendientes = 0;

std::string leer(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class ExportarArchivo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::qtApplication();
        std::string pattern = testsupport::newScratchFolder("exportar-");
        ASSERT_FALSE(pattern.empty());
        folder_ = pattern;
        origen_ = folder_ + "/101530.RPT";
        report::exportDocument(documento(), origen_, report::exportcode::SavedReport);
        report::registerExporter(CodigoQueFalla, [](const report::RenderedDocument &, const std::string &path) {
            if (fallasPendientes > 0) {
                --fallasPendientes;
                throw rt::Error(3021, "El motor no pudo exportar");
            }
            std::ofstream(path) << "exportado";
        });
    }
    void TearDown() override
    {
        fallasPendientes = 0;
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    static report::RenderedDocument documento()
    {
        report::RenderedDocument d;
        d.reportName = "RP_VENTAS.rpt";
        d.title = "Ventas del mes";
        d.company = "Empresa de prueba";
        d.layouts.push_back({{{"Cliente", 40}, {"Importe", 25, report::ColumnLayout::Align::Right}}});
        report::Page page;
        page.lines.push_back({report::LineKind::Headings, 0, 0, {"Cliente", "Importe"}, {}});
        page.lines.push_back({report::LineKind::Detail,
                              0,
                              0,
                              {"Pérez Hnos.", "1.234,50"},
                              {rt::Variant("Pérez Hnos."), rt::Variant(1234.5)}});
        d.pages.push_back(page);
        return d;
    }

    std::string folder_;
    std::string origen_;
    ui::ScopedScriptedDialogs dialogs_;
};

TEST_F(ExportarArchivo, WritesEachFormatOfTheCodeTable)
{
    struct Caso
    {
        long codigo;
        const char *archivo;
        const char *comienzo;
    };
    const Caso casos[] = {
        {report::exportcode::Pdf, "a.pdf", "%PDF"},         {report::exportcode::Html, "a.htm", "<!DOCTYPE html>"},
        {report::exportcode::Rtf, "a.rtf", "{\\rtf1"},      {report::exportcode::Spreadsheet, "a.xls", ""},
        {report::exportcode::SavedReport, "copia.rpt", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.archivo);
        const std::string destino = folder_ + "/" + c.archivo;
        eMailAux::ExportarArchivo(origen_, destino, c.codigo);
        const std::string texto = leer(destino);
        ASSERT_FALSE(texto.empty());
        EXPECT_EQ(texto.rfind(c.comienzo, 0), 0u);
    }
    EXPECT_NE(leer(folder_ + "/a.xls").find("<Workbook"), std::string::npos);
    EXPECT_NE(leer(folder_ + "/a.htm").find("Pérez Hnos."), std::string::npos);
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(ExportarArchivo, AMissingReportShowsTheNotFoundBoxAndWritesNothing)
{
    const std::string faltante = folder_ + "/no_esta.RPT";
    const std::string destino = folder_ + "/a.pdf";
    for (auto convertir : {&eMailAux::ExportarArchivo, &eMailAux::ConvertirReporte}) {
        dialogs_->answer(vb::OK);
        convertir(faltante, destino, report::exportcode::Pdf);
        EXPECT_EQ(dialogs_->last().prompt, "No se encontró el Reporte: \r\n" + faltante);
        EXPECT_EQ(dialogs_->last().title, "Aviso al Operador!!!");
        EXPECT_EQ(dialogs_->last().icon(), vb::Information);
        EXPECT_FALSE(fs::exists(destino));
    }
}

TEST_F(ExportarArchivo, AnEngineFailureAsksAndRetryConvertsAgain)
{
    const std::string destino = folder_ + "/a.out";
    fallasPendientes = 1;
    dialogs_->answer(vb::Retry);
    eMailAux::ExportarArchivo(origen_, destino, CodigoQueFalla);

    ASSERT_EQ(dialogs_->shown().size(), 1u);
    const ui::ShownBox &box = dialogs_->last();
    EXPECT_EQ(box.prompt,
              "Ha ocurrido el siguiente error al intentar exportar el Archivo 3021 El motor no pudo exportar");
    EXPECT_EQ(box.title, "ExportarArchivo");
    EXPECT_EQ(box.buttons(), vb::AbortRetryIgnore);
    EXPECT_EQ(box.icon(), vb::Question);
    EXPECT_EQ(leer(destino), "exportado");
}

TEST_F(ExportarArchivo, AbortOrIgnoreLeaveNoFile)
{
    for (int respuesta : {vb::Abort, vb::Ignore}) {
        const std::string destino = folder_ + "/a" + std::to_string(respuesta) + ".out";
        fallasPendientes = 1;
        dialogs_->answer(respuesta);
        eMailAux::ExportarArchivo(origen_, destino, CodigoQueFalla);
        EXPECT_FALSE(fs::exists(destino));
    }
    EXPECT_TRUE(dialogs_->allAnswersUsed());
}

TEST_F(ExportarArchivo, ConvertirReporteIgnoresAnEngineFailureSilently)
{
    const std::string destino = folder_ + "/a.out";
    fallasPendientes = 1;
    eMailAux::ConvertirReporte(origen_, destino, CodigoQueFalla);
    EXPECT_TRUE(dialogs_->shown().empty());
    EXPECT_FALSE(fs::exists(destino));
}

} // namespace
