#include "platform/report/qt/print_dialog.h"

#include "platform/errors/msgbox_codes.h"
#include "platform/report/page_painter.h"
#include "platform/report/pdf_writer.h"
#include "platform/report/print_job.h"
#include "platform/report/print_system.h"
#include "platform/report/qt/password_window.h"
#include "platform/report/rendered_document.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/qt/file_window.h"
#include "platform/utility/named_files.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPageRanges>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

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
// a list ("3,1-2,2" is pages 1 to 3) as the dialog read it, `listed`.
std::vector<std::size_t> chosenPages(const RenderedDocument &document, const QPrinter &printer, int currentPage,
                                     const std::optional<std::vector<std::size_t>> &listed)
{
    const int count = int(pageCount(document));
    switch (printer.printRange()) {
    case QPrinter::CurrentPage:
        return {std::size_t(std::clamp(currentPage, 0, std::max(count - 1, 0)))};
    case QPrinter::PageRange: {
        if (listed)
            return *listed;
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

// "Páginas impares" or "Páginas pares": which of the pages chosen are kept.
enum class PageSet { All, Odd, Even };

// The set the operator chose, read from the dialog's own box ("Todas las
// páginas", "Páginas impares", "Páginas pares", in that order). The choice Qt
// hands the print system ("page-set") counts from the first page sent: for a
// range or a list starting at an even page it is the other set. The job here
// is the report's pages themselves, numbered as the report numbers them.
// The current page alone takes no set, as in Qt.
PageSet chosenSet(const QPrintDialog &dialog, const QPrinter &printer)
{
    const auto *box = dialog.findChild<QComboBox *>(QStringLiteral("pageSetCombo"));
    if (!box || printer.printRange() == QPrinter::CurrentPage)
        return PageSet::All;
    switch (box->currentIndex()) {
    case 1:
        return PageSet::Odd;
    case 2:
        return PageSet::Even;
    default:
        return PageSet::All;
    }
}

// The pages (indexes from 0) of the set by the report's own page numbers:
// the first page is 1, odd. The one place a set is applied, for the queue
// and for a file alike.
std::vector<std::size_t> pagesOfSet(std::vector<std::size_t> pages, PageSet set)
{
    if (set != PageSet::All)
        std::erase_if(pages, [&](std::size_t index) { return ((index + 1) % 2 == 1) != (set == PageSet::Odd); });
    return pages;
}

// The dialog's options without those the job's pages already are: the
// pages chosen, of the set chosen, and the paper they are laid out on.
std::vector<std::pair<std::string, std::string>>
optionsBesidesPages(std::vector<std::pair<std::string, std::string>> options)
{
    std::erase_if(options, [](const auto &option) {
        return option.first == "page-set" || option.first == "page-ranges" || option.first == "media" ||
               option.first == "PageSize";
    });
    return options;
}

JobOptions jobOptions(QPrinter &printer)
{
    JobOptions options;
    options.copies = std::max(printer.copyCount(), 1);
    options.collate = printer.collateCopies();
    options.reverse = printer.pageOrder() == QPrinter::LastPageFirst;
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

// A file has no printer to make the copies or turn the order: they are its
// pages.
std::vector<std::size_t> withCopies(std::vector<std::size_t> pages, const JobOptions &options)
{
    if (options.reverse)
        std::reverse(pages.begin(), pages.end());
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

// The pages a list names, indexes from 0 in page order, each once; or why
// it names none the report has. A list is pages and ranges ("2", "2-4")
// separated by commas, blanks allowed around each.
struct PageList
{
    std::vector<std::size_t> pages;
    std::string fault; // "": the list is good
};

PageList readPageList(const QString &text, int last)
{
    const QString shown = QStringLiteral("\"%1\"").arg(text.trimmed());
    auto unreadable = [&] { return PageList{{}, "No se puede leer la lista de páginas " + shown.toStdString() + "."}; };
    if (text.trimmed().isEmpty())
        return {{}, "No se indicó ninguna página."};
    std::set<std::size_t> pages;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QStringList ends = part.split(QLatin1Char('-'));
        if (ends.size() > 2)
            return unreadable();
        int bounds[2] = {0, 0};
        for (qsizetype i = 0; i < ends.size(); ++i) {
            const QString number = ends[i].trimmed();
            if (number.isEmpty() || number.size() > 9 ||
                !std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
                return unreadable();
            bounds[i] = number.toInt();
            if (bounds[i] < 1 || bounds[i] > last)
                return {{}, "El reporte no tiene la página " + number.toStdString() + "."};
        }
        if (ends.size() == 1)
            bounds[1] = bounds[0];
        if (bounds[0] > bounds[1])
            return {{},
                    "El intervalo " + part.trimmed().toStdString() +
                        " termina antes de empezar: escriba primero la página menor."};
        for (int page = bounds[0]; page <= bounds[1]; ++page)
            pages.insert(std::size_t(page - 1));
    }
    return {{pages.begin(), pages.end()}, {}};
}

// The print dialog of a report: the pages asked for are checked against the
// report's before anything is printed, and a list or range it cannot print
// is refused there, saying which pages there are; the dialog stays open.
class ReportPrintDialog : public QPrintDialog
{
public:
    ReportPrintDialog(QPrinter &printer, QWidget *parent, const RenderedDocument &document, int currentPage)
        : QPrintDialog(&printer, parent), printer_(printer), document_(document), currentPage_(currentPage),
          last_(std::max(int(pageCount(document)), 1))
    {
        // Qt offers the set for a queue only (it leaves it to the print
        // system); the program takes the set itself, so a file is offered it
        // too. The current page alone takes none.
        auto *set = findChild<QComboBox *>(QStringLiteral("pageSetCombo"));
        auto *printers = findChild<QComboBox *>(QStringLiteral("printers"));
        auto *current = findChild<QRadioButton *>(QStringLiteral("printCurrentPage"));
        if (set && printers && current) {
            offerSet_ = [set, current] { set->setEnabled(!current->isChecked()); };
            connect(printers, &QComboBox::currentIndexChanged, this, offerSet_);
            connect(current, &QRadioButton::toggled, this, offerSet_);
        }
        // Qt checks the file box before it accepts by opening the file named
        // there and closing it: a database's file the program has open is
        // refused before that check, and the operator names another.
        auto *file = findChild<QLineEdit *>(QStringLiteral("filename"));
        for (QDialogButtonBox *buttons : findChildren<QDialogButtonBox *>(Qt::FindDirectChildrenOnly)) {
            disconnect(buttons, SIGNAL(accepted()), this, nullptr);
            connect(buttons, &QDialogButtonBox::accepted, this, [this, file] {
                if (file && refusesHeldFile(*file))
                    return;
                if (!QMetaObject::invokeMethod(this, "_q_checkFields"))
                    accept();
            });
        }
        // The file box completes what is typed from a list of the folder,
        // whose types Qt learns by reading each file: told from the names.
        if (QCompleter *completer = file ? file->completer() : nullptr)
            if (auto *listed = qobject_cast<QFileSystemModel *>(completer->model()))
                listed->setIconProvider(&ui::iconsByName());
        // The file box's button opens the program's own file window: the
        // one Qt opens here learns each listed file's type by reading it.
        if (auto *browse = findChild<QAbstractButton *>(QStringLiteral("fileBrowser")); browse && file) {
            disconnect(browse, SIGNAL(clicked()), nullptr, nullptr);
            disconnect(browse, &QAbstractButton::clicked, nullptr, nullptr);
            connect(browse, &QAbstractButton::clicked, this, [file] {
                const QFileInfo now(file->text());
                ui::FileChoice choice;
                choice.title = "Imprimir en un archivo";
                choice.filter = "PDF (*.pdf)|*.pdf";
                choice.initialDir = now.path().toStdString();
                choice.defaultName = now.fileName().toStdString();
                const std::string chosen = ui::dialogs().saveFile(choice);
                if (!chosen.empty())
                    file->setText(QString::fromStdString(chosen));
            });
        }
    }

    // What the operator chose, once accepted.
    const std::vector<std::size_t> &pages() const { return pages_; }
    const JobOptions &options() const { return options_; }

    void accept() override
    {
        listed_.reset();
        const auto *list = findChild<QRadioButton *>(QStringLiteral("pagesRadioButton"));
        const auto *range = findChild<QRadioButton *>(QStringLiteral("printRange"));
        if (list && list->isChecked()) {
            auto *text = findChild<QLineEdit *>(QStringLiteral("pagesLineEdit"));
            PageList read = readPageList(text ? text->text() : QString(), last_);
            if (!read.fault.empty()) {
                refuse(read.fault, text);
                return;
            }
            listed_ = std::move(read.pages);
        } else if (range && range->isChecked()) {
            auto *from = findChild<QSpinBox *>(QStringLiteral("from"));
            auto *to = findChild<QSpinBox *>(QStringLiteral("to"));
            if (from && to && from->value() > to->value()) {
                refuse("La página inicial (" + std::to_string(from->value()) + ") es posterior a la final (" +
                           std::to_string(to->value()) + ").",
                       from);
                return;
            }
        }
        QPrintDialog::accept();
    }

    void done(int result) override
    {
        if (result == QDialog::Accepted) {
            // The dialog has set the printer up: the pages of the set chosen
            // (odd or even) among those asked for.
            options_ = jobOptions(printer_);
            options_.more = optionsBesidesPages(dialogOptions(printer_));
            pages_ = pagesOfSet(chosenPages(document_, printer_, currentPage_, listed_), chosenSet(*this, printer_));
            if (pages_.empty()) {
                refuse("Entre las páginas elegidas no hay ninguna del grupo elegido (impares o pares).", nullptr);
                return;
            }
        }
        QPrintDialog::done(result);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QPrintDialog::showEvent(event);
        // Qt sets its widgets up for the printer shown first as the dialog
        // opens, after the constructor: a file printer shown first (the
        // only one, where there is no print server) has the set turned off
        // there, with no change of printer to turn it on again.
        if (offerSet_)
            offerSet_();
    }

private:
    // A file printed to that is a database's the program has open: told,
    // and the box keeps the focus.
    bool refusesHeldFile(QLineEdit &file)
    {
        if (!file.isEnabled())
            return false;
        const std::optional<std::string> refused = platform::heldFileRefusal(file.text().trimmed().toStdString());
        if (!refused)
            return false;
        ui::dialogs().msgBox(*refused + " Elija otro nombre de archivo. No se imprimió nada.",
                             vb::Exclamation | vb::OKOnly, "Imprimir");
        file.setFocus(Qt::OtherFocusReason);
        return true;
    }

    void refuse(const std::string &fault, QWidget *field)
    {
        ui::dialogs().msgBox(fault + "\r\nLas páginas del reporte van de la 1 a la " + std::to_string(last_) +
                                 ": elija páginas entre ellas (una página, una lista separada por comas o un "
                                 "intervalo con guion, por ejemplo 1,3,5-7). No se imprimió nada.",
                             vb::Exclamation | vb::OKOnly, "Imprimir");
        if (field)
            field->setFocus(Qt::OtherFocusReason);
    }

    QPrinter &printer_;
    const RenderedDocument &document_;
    int currentPage_;
    int last_;
    std::optional<std::vector<std::size_t>> listed_;
    std::vector<std::size_t> pages_;
    JobOptions options_;
    std::function<void()> offerSet_;
};

} // namespace

bool printWithDialog(const RenderedDocument &document, QWidget *parent, int currentPage)
{
    // Qt asks the print system for its printers on this thread, without a
    // bound, as the printer and its dialog are made: a server that does not
    // answer is told first (PrintServerSilent), after the notice and its way
    // out, and no window is held waiting on it.
    printQueues();
    readyThisThreadForQtPrinting();
    const QString title = QString::fromStdString(document.title);
    const int last = std::max(int(pageCount(document)), 1);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    printer.setPageLayout(pageLayoutOf(document));
    ReportPrintDialog dialog(printer, parent, document, currentPage);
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

    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        writePdfPages(document, printer.outputFileName().toStdString(), withCopies(dialog.pages(), dialog.options()));
    else
        printPages(document, printer.printerName().toStdString(), dialog.pages(), dialog.options());
    return true;
}

} // namespace report
