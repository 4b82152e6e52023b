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
        throw engineError(errnum::FileNotWritten, "PDF output needs the program's graphical application object");
    if (document.layouts.empty())
        throw engineError(errnum::SavedReportInvalid, "The report has no layout to paint");
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        throw engineError(errnum::FileNotWritten, "The PDF file could not be written: " + path);
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Trelvox"));
        writer.setTitle(QString::fromStdString(document.title));
        writer.setResolution(300);
        writer.setPageLayout(pageLayoutOf(document));
        QPainter p;
        if (!p.begin(&writer))
            throw engineError(errnum::FileNotWritten, "The PDF file could not be written: " + path);
        const double mm = writer.resolution() / 25.4;
        for (std::size_t i = 0; i < document.pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            paintPage(document, i, p, writer.width(), writer.height(), mm);
        }
        if (!p.end())
            throw engineError(errnum::FileNotWritten, "The PDF file could not be written: " + path);
    }
    if (!file.commit())
        throw engineError(errnum::FileNotWritten, "The PDF file could not be written: " + path);
}

} // namespace report
