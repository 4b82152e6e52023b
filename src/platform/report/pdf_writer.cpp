// The PDF goes through a save file: it appears under its name only once the
// last page is written, so a failed run never leaves half a report behind.
#include "platform/report/pdf_writer.h"

#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"
#include "platform/report/page_painter.h"
#include "platform/report/rendered_document.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace report {

void writePdf(const RenderedDocument &document, const std::string &path)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw engineError(errnum::FileNotWritten, "La salida en PDF necesita la interfaz gráfica del programa");
    if (document.layouts.empty())
        throw engineError(errnum::SavedReportInvalid, "El reporte no tiene diseño para dibujar");
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        throw engineError(errnum::FileNotWritten, "No se pudo escribir el archivo PDF: " + path);
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Trelvox"));
        writer.setTitle(QString::fromStdString(document.title));
        writer.setResolution(300);
        writer.setPageLayout(pageLayoutOf(document));
        QPainter p;
        if (!p.begin(&writer))
            throw engineError(errnum::FileNotWritten, "No se pudo escribir el archivo PDF: " + path);
        const double mm = writer.resolution() / 25.4;
        for (std::size_t i = 0; i < pageCount(document); ++i) {
            if (i > 0)
                writer.newPage();
            paintPage(document, i, p, writer.width(), writer.height(), mm);
        }
        if (!p.end())
            throw engineError(errnum::FileNotWritten, "No se pudo escribir el archivo PDF: " + path);
    }
    if (!file.commit())
        throw engineError(errnum::FileNotWritten, "No se pudo escribir el archivo PDF: " + path);
}

} // namespace report
