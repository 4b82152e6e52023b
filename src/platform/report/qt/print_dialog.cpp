#include "platform/report/qt/print_dialog.h"

#include "platform/report/page_painter.h"
#include "platform/report/pdf_writer.h"
#include "platform/report/print_job.h"
#include "platform/report/rendered_document.h"

#include <QDir>
#include <QLineEdit>
#include <QPageRanges>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QStandardPaths>

#include <algorithm>

namespace report {

namespace {

// Where "print to file" proposes to write: the user's documents folder (made
// when missing), under the report's title. Qt's own proposal is the root of
// the home folder, or the folder the program was started from.
QString defaultPrintFile(const QString &title)
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    QDir().mkpath(documents);
    QString name = title.trimmed();
    for (const QChar c : QStringLiteral("/\\:*?\"<>|"))
        name.replace(c, QLatin1Char('_'));
    if (name.isEmpty())
        name = QStringLiteral("Reporte");
    return QDir(documents).filePath(name + QStringLiteral(".pdf"));
}

// The pages the dialog chose, indexes from 0, in page order and each once:
// the dialog hands a list over sorted and merged ("3,1-2,2" is pages 1 to 3).
std::vector<std::size_t> chosenPages(const RenderedDocument &document, const QPrinter &printer, int currentPage)
{
    const int count = int(pageCount(document));
    switch (printer.printRange()) {
    case QPrinter::CurrentPage:
        return {std::size_t(std::clamp(currentPage, 0, std::max(count - 1, 0)))};
    case QPrinter::PageRange: {
        std::vector<std::size_t> pages;
        const QList<QPageRanges::Range> ranges = printer.pageRanges().toRangeList();
        for (const QPageRanges::Range &r : ranges)
            for (int page = std::max(r.from, 1); page <= std::min(r.to, count); ++page)
                pages.push_back(std::size_t(page - 1));
        if (ranges.isEmpty()) // "from .. to" where the platform keeps no ranges
            for (int page = std::max(printer.fromPage(), 1); page <= std::min(printer.toPage(), count); ++page)
                pages.push_back(std::size_t(page - 1));
        return pages;
    }
    case QPrinter::AllPages:
    case QPrinter::Selection:
        break;
    }
    return allPages(document);
}

// The print system's options the dialog gathered for the queue (its
// "Propiedades", the page set, the output order): Qt keeps them under a key
// of its own print engine's, outside its public interface.
std::vector<std::pair<std::string, std::string>> dialogOptions(QPrinter &printer)
{
    const QPrintEngine::PrintEnginePropertyKey cupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
    const QStringList list = printer.printEngine()->property(cupsOptions).toStringList();
    std::vector<std::pair<std::string, std::string>> options;
    for (qsizetype i = 0; i + 1 < list.size(); i += 2)
        options.emplace_back(list[i].toStdString(), list[i + 1].toStdString());
    return options;
}

// The pages of the set chosen ("page-set": odd or even), by the report's own
// page numbers, and the dialog's options without those the job's pages
// already are: the pages chosen, and the paper they are laid out on.
std::vector<std::size_t> pagesOfSet(std::vector<std::size_t> pages,
                                     std::vector<std::pair<std::string, std::string>> &options)
{
    std::string set;
    std::erase_if(options, [&](const auto &option) {
        if (option.first == "page-set")
            set = option.second;
        return option.first == "page-set" || option.first == "page-ranges" || option.first == "media" ||
               option.first == "PageSize";
    });
    if (set == "odd" || set == "even")
        std::erase_if(pages, [&](std::size_t page) { return (page % 2 == 0) != (set == "odd"); });
    return pages;
}

JobOptions jobOptions(QPrinter &printer)
{
    JobOptions options;
    options.copies = std::max(printer.copyCount(), 1);
    options.collate = printer.collateCopies();
    switch (printer.duplex()) {
    case QPrinter::DuplexLongSide:
    case QPrinter::DuplexAuto:
        options.sides = JobOptions::Sides::LongEdge;
        break;
    case QPrinter::DuplexShortSide:
        options.sides = JobOptions::Sides::ShortEdge;
        break;
    case QPrinter::DuplexNone:
        break;
    }
    return options;
}

// A file has no printer to make the copies: they are its pages.
std::vector<std::size_t> withCopies(const std::vector<std::size_t> &pages, const JobOptions &options)
{
    std::vector<std::size_t> out;
    if (options.collate) {
        for (int copy = 0; copy < options.copies; ++copy)
            out.insert(out.end(), pages.begin(), pages.end());
    } else {
        for (std::size_t page : pages)
            out.insert(out.end(), std::size_t(options.copies), page);
    }
    return out;
}

} // namespace

bool printWithDialog(const RenderedDocument &document, QWidget *parent, int currentPage)
{
    const QString title = QString::fromStdString(document.title);
    const int last = std::max(int(pageCount(document)), 1);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    printer.setPageLayout(pageLayoutOf(document));
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintCurrentPage |
                      QAbstractPrintDialog::PrintShowPageSize);
    // The pages there are: the boxes offer 1 to the last, and a range or a
    // list is checked against them.
    dialog.setMinMax(1, last);
    dialog.setFromTo(1, last);
    // The file box of the print dialog on this platform; a dialog without one keeps its own proposal.
    if (auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("filename")))
        file->setText(defaultPrintFile(title));
    if (dialog.exec() != QDialog::Accepted)
        return false;

    JobOptions options = jobOptions(printer);
    options.more = dialogOptions(printer);
    const std::vector<std::size_t> pages = pagesOfSet(chosenPages(document, printer, currentPage), options.more);
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        writePdfPages(document, printer.outputFileName().toStdString(), withCopies(pages, options));
    else
        printPages(document, printer.printerName().toStdString(), pages, options);
    return true;
}

} // namespace report
