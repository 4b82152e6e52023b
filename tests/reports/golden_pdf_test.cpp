// The PDF of one file of each report kind against what it showed when it was
// stored (golden_pages.h): every object of the file as a reader is given it,
// its streams decoded, so that a change in how the file is written (the
// streams' compression, where the pages are drawn) can be told from a change
// in what it shows.
#include "golden_pages.h"

#include "platform/report/pdf_writer.h"
#include "support/test_server.h"

#include <filesystem>

namespace reportstest {
namespace {

TEST_F(PaginasEsperadas, EachKindsPdfShowsItsStoredPages)
{
    ASSERT_TRUE(enDiaFijo()) << "the fake-time library (package libfaketime) is needed to fix the day";
    const std::string carpeta = testsupport::makeTemporaryFolder("trelvox-golden-pdf");
    for (const Caso &c : unoPorTipo()) {
        const std::string nombre = nombreDe(c);
        SCOPED_TRACE(nombre);
        const report::RenderedDocument &doc = ejecutaCaso(c);
        const std::string pdf = carpeta + "/" + nombre + ".pdf";
        report::writePdf(doc, pdf);
        compara(nombre + ".pdf.txt", report::test::pdfShown(pdf));
    }
    std::filesystem::remove_all(carpeta);
}

} // namespace
} // namespace reportstest
