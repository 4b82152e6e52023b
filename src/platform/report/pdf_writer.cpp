// The PDF goes through a save file: it appears under its name only once the
// last page is written, so a failed run never leaves half a report behind.
//
// The program writes the file itself: Qt's PDF engine places every glyph
// with its own operator (about 160 KB a page of a current-account report)
// and deflates it on the painting thread, some ten times the time the
// report takes to lay out. Here each text is placed once, and the pages are
// drawn and deflated on worker threads, written in order by this one. A
// text whose face has no TrueType outlines sends the whole file back to
// Qt's engine, which can embed any face.
#include "platform/report/pdf_writer.h"

#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"
#include "platform/report/ordered_work.h"
#include "platform/report/page_fit.h"
#include "platform/report/page_painter.h"
#include "platform/report/pdf_file.h"
#include "platform/report/pdf_page.h"
#include "platform/report/rendered_document.h"
#include "platform/report/whole_file.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <memory>

namespace report {
namespace {

// The page canvas of the calling thread for `faces`.
PdfPage &canvasOf(PdfFaces &faces)
{
    thread_local std::uint64_t serial = 0;
    thread_local std::unique_ptr<PdfPage> canvas;
    if (!canvas || serial != faces.serial()) {
        canvas = std::make_unique<PdfPage>(faces);
        serial = faces.serial();
    }
    return *canvas;
}

rt::Error notWritten(const std::string &path)
{
    return engineError(errnum::FileNotWritten, "No se pudo escribir el archivo PDF: " + path);
}

using Pages = std::vector<std::size_t>;

void writeOwn(const RenderedDocument &document, const Pages &order, QIODevice &device, const std::string &path)
{
    PdfFile pdf(device, path);
    const int catalog = pdf.reserve(), tree = pdf.reserve(), resources = pdf.reserve(), info = pdf.reserve();
    PdfFaces faces([&] { return pdf.reserve(); });
    // The report's own faces are /F1 and /F2, their widths those of the
    // report's size.
    faces.of(plainFont(document.fontSize, false).raw);
    faces.of(plainFont(document.fontSize, true).raw);

    // The page as Qt's engine lays it: the paper in whole points, the
    // printable area from whole pixels, so that both engines put a text at
    // the same place.
    const QPageLayout layout = pageLayoutOf(document);
    const QRect paint = layout.paintRectPixels(int(measuringDpi()));
    const QRect paper = layout.fullRectPoints();
    const double mm = measuringDpi() / 25.4, scale = 72 / measuringDpi();
    std::string start = "q\n";
    appendNumbers(start, {scale, 0, 0, -scale, paint.left() * scale, paper.height() - paint.top() * scale});
    start += "cm\n1 w 2 J 2 j\n";
    const std::string box = "[0 0 " + std::to_string(paper.width()) + " " + std::to_string(paper.height()) + "]";

    // A report without pages still makes a file with one blank page.
    const std::size_t count = std::max<std::size_t>(order.size(), 1);
    std::vector<int> pages;
    // Each page is drawn and deflated on a worker thread, with the fonts of
    // that thread; the file takes the pages in order.
    makeInOrder(
        count,
        [&](std::size_t i) {
            PdfPage &canvas = canvasOf(faces);
            canvas.begin(start);
            if (i < order.size())
                paintPage(document, order[i], canvas, paint.width(), paint.height(), mm);
            // Level 1: deflating the 1,720 pages (75 MB of content) of a
            // 100,000-line ledger takes 0.21 s of processor time against
            // 0.37 s at level 3 and 0.67 s at level 6, for a file of 10.5 MB
            // against 9.0 and 8.0 (docs/performance.md).
            return deflated(canvas.finish("Q\n"), 1);
        },
        [&](const std::string &data) {
            const int content = pdf.reserve(), page = pdf.reserve();
            pdf.stream(content, " /Filter /FlateDecode", data);
            pdf.object(page, "<< /Type /Page /Parent " + std::to_string(tree) + " 0 R /Resources " +
                                 std::to_string(resources) + " 0 R /MediaBox " + box + " /Contents " +
                                 std::to_string(content) + " 0 R >>");
            pages.push_back(page);
        });

    std::string kids;
    for (int page : pages)
        kids += std::to_string(page) + " 0 R ";
    pdf.object(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    std::string fonts;
    for (const auto &face : faces.all())
        fonts += "/F" + std::to_string(face->number) + " " + std::to_string(face->id) + " 0 R ";
    pdf.object(resources, "<< /ProcSet [/PDF /Text] /Font << " + fonts + ">> >>");
    for (const auto &face : faces.all()) {
        // Six capitals of its own per face, as a subset's name begins.
        std::string tag(6, 'A');
        for (int n = face->number, i = 5; n > 0 && i >= 0; n /= 26, --i)
            tag[std::size_t(i)] = char('A' + n % 26);
        face->font.write(pdf, face->id, tag);
    }
    const std::string now = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
    pdf.object(info, "<< /Title " + pdfTextString(document.title) + " /Creator " + pdfTextString("Trelvox") +
                         " /Producer " + pdfTextString("Trelvox") + " /CreationDate (D:" + now + ") >>");
    pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
    pdf.finish(catalog, info);
}

void writeWithQt(const RenderedDocument &document, const Pages &order, QIODevice &device, const std::string &path)
{
    QPdfWriter writer(&device);
    writer.setCreator(QStringLiteral("Trelvox"));
    writer.setTitle(QString::fromStdString(document.title));
    writer.setResolution(int(measuringDpi()));
    writer.setPageLayout(pageLayoutOf(document));
    QPainter p;
    if (!p.begin(&writer))
        throw notWritten(path);
    const double mm = writer.resolution() / 25.4;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0)
            writer.newPage();
        paintPage(document, order[i], p, writer.width(), writer.height(), mm);
    }
    if (!p.end())
        throw notWritten(path);
}

} // namespace

void writePdf(const RenderedDocument &document, const std::string &path, PdfEngine engine)
{
    Pages every(pageCount(document));
    for (std::size_t i = 0; i < every.size(); ++i)
        every[i] = i;
    writePdfPages(document, path, every, engine);
}

void writePdfPages(const RenderedDocument &document, const std::string &path, const Pages &pages, PdfEngine engine)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw engineError(errnum::FileNotWritten, "La salida en PDF necesita la interfaz gráfica del programa");
    if (document.layouts.empty())
        throw engineError(errnum::SavedReportInvalid, "El reporte no tiene diseño para dibujar");
    for (std::size_t page : pages)
        if (page >= pageCount(document))
            throw engineError(errnum::FileNotWritten, "El reporte no tiene la página " + std::to_string(page + 1));
    refuseHeldTarget(path);
    if (engine == PdfEngine::Own) {
        QSaveFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::WriteOnly))
            throw notWritten(path);
        try {
            writeOwn(document, pages, file, path);
            if (!file.commit())
                throw notWritten(path);
            return;
        } catch (const FaceNotEmbeddable &) {
            // Qt's engine below; the save file leaves nothing behind.
        }
    }
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        throw notWritten(path);
    writeWithQt(document, pages, file, path);
    if (!file.commit())
        throw notWritten(path);
}

} // namespace report
