// The attachment format: PDF when the setting is blank, a PDF printed as the
// saved report and attached under the format as written, any other format
// printed and attached as itself.
#include "platform/report/exporters.h"
#include "sending/formato_adjunto.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatoAdjunto, PrintedAndAttachedFiles)
{
    struct Caso
    {
        const char *ajuste;
        const char *impreso;
        long codigo;
        const char *adjunto;
        bool pdf;
    };
    const Caso casos[] = {
        {"", "/e/C001_FC1.RPT", report::exportcode::SavedReport, "/e/C001_FC1.PDF", true},
        {"   ", "/e/C001_FC1.RPT", report::exportcode::SavedReport, "/e/C001_FC1.PDF", true},
        {"pdf", "/e/C001_FC1.RPT", report::exportcode::SavedReport, "/e/C001_FC1.pdf", true},
        {" HTML ", "/e/C001_FC1.HTML", report::exportcode::Html, "/e/C001_FC1.HTML", false},
        {"rtf", "/e/C001_FC1.rtf", report::exportcode::Rtf, "/e/C001_FC1.rtf", false},
        {"XLS", "/e/C001_FC1.XLS", report::exportcode::Spreadsheet, "/e/C001_FC1.XLS", false},
        // A format the engine does not know is printed under no code: the
        // engine refuses it, as it always did.
        {"DOC", "/e/C001_FC1.DOC", 0, "/e/C001_FC1.DOC", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ajuste);
        const envios::FormatoAdjunto f(c.ajuste);
        EXPECT_EQ(f.EsPdf(), c.pdf);
        EXPECT_EQ(f.ArchivoImpreso("/e/C001_FC1."), c.impreso);
        EXPECT_EQ(f.CodigoImpreso(), c.codigo);
        EXPECT_EQ(f.ArchivoAdjunto("/e/C001_FC1."), c.adjunto);
    }
}

TEST(FormatoAdjunto, AnotherFormatIsAttachedAsPrinted)
{
    // Nothing to convert: no file is read or written, the printed file is
    // the attachment.
    const envios::FormatoAdjunto html("HTML");
    EXPECT_EQ(html.Convertir("/no/such/folder/x."), "/no/such/folder/x.HTML");
}

} // namespace
