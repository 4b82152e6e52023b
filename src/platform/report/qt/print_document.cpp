#include "platform/report/qt/print_document.h"

#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"
#include "platform/report/page_painter.h"
#include "platform/report/rendered_document.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace report {

void printDocument(const RenderedDocument &document, QPrinter &printer)
{
    if (document.layouts.empty())
        throw engineError(errnum::SavedReportInvalid, "El reporte no tiene diseño para dibujar");
    const std::string where = printer.outputFileName().isEmpty() ? printer.printerName().toStdString()
                                                                 : printer.outputFileName().toStdString();
    auto fail = [&] { return engineError(errnum::PrintFailed, "No se pudo imprimir el reporte en " + where); };
    printer.setDocName(QString::fromStdString(document.title));
    printer.setPageLayout(pageLayoutOf(document));
    QPainter p;
    if (!p.begin(&printer))
        throw fail();
    const double mm = printer.resolution() / 25.4;
    for (std::size_t i = 0; i < report::pageCount(document); ++i) {
        if (i > 0 && !printer.newPage()) {
            printer.abort();
            throw fail();
        }
        paintPage(document, i, p, printer.width(), printer.height(), mm);
    }
    if (!p.end())
        throw fail();
}

} // namespace report
