// The preview's print dialog prints exactly the pages and copies chosen:
// random choices from a fixed seed (all pages, the current page, a range, a
// list written in any order and with ranges of its own; the odd or even pages
// of them; one to three copies, collated or not), made with real clicks and
// keys, printed on a queue of a
// private print server (which makes the copies) or to a PDF file (where Qt
// offers no list), against the page sequence worked out in the test from the
// choice alone. Each page is known by its "Página n de m", as pdftotext
// reads it.
//
// A list of pages the dialog cannot read, or naming pages the report does
// not have, is refused in the dialog with a box naming the pages there are,
// and nothing is printed; "Inverso" prints the pages chosen last first. Lists
// made at random from a fixed seed, good and bad, against a model of the
// list's form written here (a regular expression and the report's last
// page).
#include "forms/dll_display.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/print_password.h"
#include "platform/report/print_system.h"
#include "platform/report/qt/password_window.h"
#include "platform/report/qt/preview_window.h"
#include "platform/report/qt/print_dialog.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/notice_display.h"
#include "platform/ui/qt/qt_dialogs.h"
#include "platform/ui/qt/traducciones_qt.h"
#include "platform/ui/qt/window_owners.h"
#include "platform/ui/scripted_dialogs.h"
#include "report_test_support.h"

#include "environment.h"
#include "held_database.h"
#include "print_dialog_steps.h"
#include "print_server.h"
#include "process_locks.h"
#include "scratch_folder.h"
#include "waiting.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <pwd.h>
#include <random>
#include <regex>
#include <set>
#include <thread>
#include <unistd.h>

namespace report {
namespace {

// The number of each page of the file, by its "Página n de m".
std::vector<int> pageNumbers(const std::string &pdf)
{
    std::vector<int> numbers;
    const std::regex page("Página ([0-9]+) de");
    for (const std::string &text : testsupport::pdftotextPages(pdf)) {
        std::smatch m;
        numbers.push_back(std::regex_search(text, m, page) ? std::stoi(m[1]) : 0);
    }
    return numbers;
}

using PrintDialog = testsupport::WithPrintServer<::testing::Test>;

// The ledger's first quarter in the preview, as the operator has it before
// "Imprimir...", and a file beside it for "Imprimir a archivo".
struct LedgerPreview
{
    LedgerPreview()
    {
        ws.write("RP_PRUEBA.rpt", test::LedgerDefinition);
        doc = test::runOnDemo(ws, "RP_PRUEBA.rpt", "{MV_ASIENTOS.FECHA} <= Date(2024,03,31)");
        window = std::make_unique<PreviewWindow>(doc);
        window->show();
    }
    int last() const { return int(pageCount(doc)); }

    test::Workspace ws;
    test::ScopedOutputDoubles doubles;
    RenderedDocument doc;
    std::unique_ptr<PreviewWindow> window;
    const std::string file = ws.programFolder() + "/impreso.pdf";
};

// The operator's choice made in the preview's dialog, then "Cancelar" if the
// dialog is still open; false when the steps did not end.
bool printFromPreview(PreviewWindow &preview, const testsupport::PrintChoice &choice, testsupport::DialogSeen &seen)
{
    testsupport::OperatorSteps steps(
        {testsupport::chooseInPrintDialog(choice, seen), testsupport::cancelPrintDialogIfOpen()});
    QMetaObject::invokeMethod(preview.findChild<QToolButton *>(QStringLiteral("imprimir")), "click",
                              Qt::QueuedConnection);
    return QTest::qWaitFor([&] { return steps.done() && !testsupport::visibleWindow("QPrintDialog"); }, 60000);
}

// The model: the pages a list names (from 1, in order, each once), or none
// when it is not pages and ranges separated by commas within 1 to `last`.
std::optional<std::vector<int>> pagesOfList(const std::string &list, int last)
{
    static const std::regex form(R"(^\s*\d+\s*(-\s*\d+\s*)?(,\s*\d+\s*(-\s*\d+\s*)?)*$)");
    if (!std::regex_match(list, form))
        return std::nullopt;
    std::set<int> pages;
    const std::regex item(R"((\d+)\s*(?:-\s*(\d+))?)");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), item); it != std::sregex_iterator(); ++it) {
        const long a = std::stol((*it)[1]), b = (*it)[2].matched ? std::stol((*it)[2]) : a;
        if (a < 1 || b > last || a > b)
            return std::nullopt;
        for (long p = a; p <= b; ++p)
            pages.insert(int(p));
    }
    return std::vector<int>(pages.begin(), pages.end());
}

class PrintDialogChecks : public PrintDialog
{
protected:
    void SetUp() override
    {
        PrintDialog::SetUp();
        if (IsSkipped())
            return;
        if (withQueue()) {
            ASSERT_TRUE(server.addQueue("PDF") && server.setDefault("PDF"));
        }
        ASSERT_TRUE(ui::installSpanishTranslations());
        auto scripted = std::make_unique<ui::ScriptedDialogs>();
        dialogs = scripted.get();
        dialogs->alwaysAnswerFor("Imprimir", vb::OK);
        previous_ = ui::setDialogs(std::move(scripted));
    }
    void TearDown() override
    {
        if (dialogs)
            ui::setDialogs(std::move(previous_));
        PrintDialog::TearDown();
    }
    ui::ScriptedDialogs *dialogs = nullptr;
    // The queue "PDF", the default; without it the dialog offers a file alone.
    virtual bool withQueue() const { return true; }

    // The box of a set that leaves none of the pages chosen, and nothing
    // printed: no job past `jobsBefore`, no file `pdf`.
    void expectNoPageOfTheSet(int last, int jobsBefore, const std::string &pdf)
    {
        ASSERT_EQ(dialogs->shown().size(), 1u);
        EXPECT_EQ(dialogs->last().prompt.rfind("Entre las páginas elegidas no hay ninguna del grupo elegido (impares "
                                               "o pares).\r\nLas páginas del reporte van de la 1 a la " +
                                                   std::to_string(last) + ": ",
                                               0),
                  0u)
            << dialogs->last().prompt;
        EXPECT_EQ(dialogs->last().title, "Imprimir");
        EXPECT_EQ(server.jobs("PDF"), jobsBefore);
        EXPECT_FALSE(std::filesystem::exists(pdf));
    }

    // `choice` printed from the preview: the pages `expected` come out, in
    // that order, on the queue or in the file chosen; with none expected,
    // the box of a set that leaves none, and nothing printed.
    void printsFromPreview(PreviewWindow &preview, const testsupport::PrintChoice &choice, int last,
                           const std::vector<int> &expected, testsupport::DialogSeen &seen)
    {
        const bool toFile = !choice.file.isEmpty();
        const std::string pdf = toFile ? choice.file.toStdString() : server.output("PDF");
        std::remove(pdf.c_str());
        const int jobsBefore = server.jobs("PDF");
        dialogs->clearShown();
        ASSERT_TRUE(printFromPreview(preview, choice, seen));
        if (expected.empty()) {
            expectNoPageOfTheSet(last, jobsBefore, pdf);
            return;
        }
        EXPECT_TRUE(dialogs->shown().empty()) << dialogs->last().prompt;
        if (!toFile) {
            ASSERT_TRUE(server.waitPrinted("PDF")) << server.error();
        }
        EXPECT_EQ(pageNumbers(pdf), expected);
    }

private:
    std::unique_ptr<ui::DialogService> previous_;
};

// The model of the set: of the pages chosen (numbered from 1 as the report
// numbers them), the odd or the even ones; all of them without a set.
std::vector<int> ofSet(const std::vector<int> &pages, const QString &set)
{
    std::vector<int> kept;
    for (int p : pages)
        if (set.isEmpty() || (p % 2 == 1) == (set == QStringLiteral("Páginas impares")))
            kept.push_back(p);
    return kept;
}

TEST_F(PrintDialogChecks, PrintsThePagesAndCopiesChosenAtRandom)
{
    LedgerPreview ledger;
    const int last = ledger.last();
    ASSERT_GE(last, 4);
    PreviewWindow &preview = *ledger.window;
    const std::string &file = ledger.file;

    std::mt19937 random(113);
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // The set of each round ("Páginas impares", "Páginas pares" or none)
    // from a generator of its own: the rounds' other choices stay those of
    // seed 113.
    std::mt19937 sets(127);
    const QString setNames[] = {QString(), QStringLiteral("Páginas impares"), QStringLiteral("Páginas pares")};
    std::set<int> modes; // what the rounds covered: each way of choosing pages, to a queue and to a file
    int evenStarts = 0, refusedSets = 0; // sets taken over pages starting at an even page; sets leaving none
    for (int round = 0; round < 16; ++round) {
        const bool toFile = between(0, 2) == 0;
        testsupport::PrintChoice choice{.copies = between(1, 3), .collate = between(0, 1) == 1};
        if (toFile) {
            choice.printer = QStringLiteral("Imprimir a archivo (PDF)");
            choice.file = QString::fromStdString(file);
        }
        std::vector<int> pages; // the oracle: the pages chosen, in page order
        std::string said;
        const int current = between(0, last - 1);
        preview.showPage(current);
        const int mode = between(0, toFile ? 2 : 3);
        modes.insert(mode * 2 + toFile);
        switch (mode) {
        case 0:
            for (int p = 1; p <= last; ++p)
                pages.push_back(p);
            said = "all";
            break;
        case 1:
            choice.currentPage = true;
            pages = {current + 1};
            said = "current page " + std::to_string(current + 1);
            break;
        case 2:
            choice.from = between(1, last);
            choice.to = between(choice.from, last);
            for (int p = choice.from; p <= choice.to; ++p)
                pages.push_back(p);
            said = "from " + std::to_string(choice.from) + " to " + std::to_string(choice.to);
            break;
        default: {
            std::set<int> set;
            QStringList parts;
            for (int n = between(1, 3); n > 0; --n) {
                const int a = between(1, last), b = between(a, std::min(a + 1, last));
                parts << (a == b ? QString::number(a) : QStringLiteral("%1-%2").arg(a).arg(b));
                for (int p = a; p <= b; ++p)
                    set.insert(p);
            }
            choice.list = parts.join(QLatin1Char(','));
            pages.assign(set.begin(), set.end());
            said = "list " + choice.list.toStdString();
        }
        }
        // The current page alone takes no set.
        if (!choice.currentPage)
            choice.pageSet = setNames[std::uniform_int_distribution<int>(0, 2)(sets)];
        if (!choice.pageSet.isEmpty())
            evenStarts += pages.front() % 2 == 0;
        pages = ofSet(pages, choice.pageSet);
        std::vector<int> expected;
        for (int copy = 0; copy < (choice.collate ? choice.copies : 1); ++copy)
            for (int p : pages)
                expected.insert(expected.end(), choice.collate ? 1 : std::size_t(choice.copies), p);
        SCOPED_TRACE("round " + std::to_string(round) + ": " + said +
                     (choice.pageSet.isEmpty() ? "" : ", " + choice.pageSet.toStdString()) + ", " +
                     std::to_string(choice.copies) + (choice.collate ? " collated" : " page by page") +
                     (toFile ? ", to a file" : ", on a queue"));

        // A set that leaves none of the pages chosen is refused in the dialog, and nothing printed.
        refusedSets += pages.empty();
        testsupport::DialogSeen seen;
        ASSERT_NO_FATAL_FAILURE(printsFromPreview(preview, choice, last, expected, seen));
        EXPECT_EQ(seen.to, last);
    }
    EXPECT_EQ(modes.size(), 7u);
    EXPECT_GT(evenStarts, 0);
    EXPECT_GT(refusedSets, 0);
}

// "Páginas impares" and "Páginas pares" keep the pages whose own number in
// the report is odd or even, whichever page the range or list starts at, on
// the queue and in a file; a choice that leaves no page of the set is
// refused in the dialog and nothing is printed.
TEST_F(PrintDialogChecks, OddOrEvenPagesAreTheReportsOwnWhicheverPageTheChoiceStartsAt)
{
    LedgerPreview ledger;
    const int last = ledger.last();
    ASSERT_GE(last, 4);
    PreviewWindow &preview = *ledger.window;
    const std::string &file = ledger.file;
    const QString odd = QStringLiteral("Páginas impares"), even = QStringLiteral("Páginas pares");
    const QString toFile = QStringLiteral("Imprimir a archivo (PDF)"), path = QString::fromStdString(file);
    std::vector<int> allOdd, allEven;
    for (int p = 1; p <= last; ++p)
        (p % 2 ? allOdd : allEven).push_back(p);
    struct Caso
    {
        const char *nombre;
        testsupport::PrintChoice choice;
        std::vector<int> pages; // as they come out; none: refused
    };
    const Caso casos[] = {
        {"2 to 4, odd", {.from = 2, .to = 4, .pageSet = odd}, {3}},
        {"2 to 4, even", {.from = 2, .to = 4, .pageSet = even}, {2, 4}},
        {"1 to 4, odd", {.from = 1, .to = 4, .pageSet = odd}, {1, 3}},
        {"1 to 4, even", {.from = 1, .to = 4, .pageSet = even}, {2, 4}},
        {"list 2,3,4, even", {.list = QStringLiteral("2,3,4"), .pageSet = even}, {2, 4}},
        {"list 2-4, odd", {.list = QStringLiteral("2-4"), .pageSet = odd}, {3}},
        {"list 1-3, odd", {.list = QStringLiteral("1-3"), .pageSet = odd}, {1, 3}},
        {"list 3,1,2, even", {.list = QStringLiteral("3,1,2"), .pageSet = even}, {2}},
        {"list 2,3, odd, two copies page by page",
         {.list = QStringLiteral("2,3"), .copies = 2, .collate = false, .pageSet = odd},
         {3, 3}},
        {"all, even", {.pageSet = even}, allEven},
        {"list 2,4, odd: none", {.list = QStringLiteral("2,4"), .pageSet = odd}, {}},
        {"list 1,3, even: none", {.list = QStringLiteral("1,3"), .pageSet = even}, {}},
        {"2 to 2, odd: none", {.from = 2, .to = 2, .pageSet = odd}, {}},
        {"2 to 4, odd, to a file", {.from = 2, .to = 4, .pageSet = odd, .printer = toFile, .file = path}, {3}},
        {"2 to 4, even, to a file", {.from = 2, .to = 4, .pageSet = even, .printer = toFile, .file = path}, {2, 4}},
        {"1 to 3, odd, reversed, to a file",
         {.from = 1, .to = 3, .reverse = true, .pageSet = odd, .printer = toFile, .file = path},
         {3, 1}},
        {"all, odd, to a file", {.pageSet = odd, .printer = toFile, .file = path}, allOdd},
        {"4 to 4, odd, to a file: none", {.from = 4, .to = 4, .pageSet = odd, .printer = toFile, .file = path}, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        testsupport::DialogSeen seen;
        ASSERT_NO_FATAL_FAILURE(printsFromPreview(preview, c.choice, last, c.pages, seen));
    }
}

class PrintDialogWithoutQueues : public PrintDialogChecks
{
protected:
    bool withQueue() const override { return false; }
};

// Where the print system has no queue, the dialog opens on the file printer:
// the set is offered there from the start, not only after another printer
// was chosen and this one chosen again.
TEST_F(PrintDialogWithoutQueues, TheFilePrinterTheDialogOpensOnOffersOddOrEvenPages)
{
    LedgerPreview ledger;
    ASSERT_GE(ledger.last(), 4);
    const QString path = QString::fromStdString(ledger.file);
    const struct
    {
        testsupport::PrintChoice choice;
        std::vector<int> pages;
    } casos[] = {{{.from = 2, .to = 4, .pageSet = QStringLiteral("Páginas impares"), .file = path}, {3}},
                 {{.from = 2, .to = 4, .pageSet = QStringLiteral("Páginas pares"), .file = path}, {2, 4}}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.choice.pageSet.toStdString());
        std::remove(ledger.file.c_str());
        testsupport::DialogSeen seen;
        ASSERT_TRUE(printFromPreview(*ledger.window, c.choice, seen));
        EXPECT_TRUE(dialogs->shown().empty());
        EXPECT_EQ(pageNumbers(ledger.file), c.pages);
    }
}

// A database the program has open, in the folder where the operator prints
// to a file: its name in the file box is refused in the dialog, saying
// why, and the database is left as it was; the box's button opens the
// program's own file window (the dialog service), whose choice fills the box
// and is printed to.
TEST_F(PrintDialogWithoutQueues, ADatabasesFileIsNeverPrintedOverAndTheBoxsButtonOpensTheProgramsWindow)
{
    LedgerPreview ledger;
    const std::string folder = ledger.ws.programFolder();
    testsupport::HeldDatabase held(folder, "DEMO");
    const std::string demo = held.file();
    const auto sizeBefore = std::filesystem::file_size(demo);
    ASSERT_EQ(testsupport::missingDatabaseLocks(::getpid(), demo), "");
    const std::string chosen = folder + "/elegido.pdf";
    dialogs->answerText(chosen);

    bool browsed = false;
    std::string boxAfterBrowse;
    auto press = [](QWidget &dialog, const QString &part) {
        for (QPushButton *b : dialog.findChildren<QPushButton *>())
            if (b->text().contains(part))
                QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
    };
    // Qt's own question or file window here would be a window the program
    // does not own (and one that read the file): closed, and the test fails.
    // The dialog is then cancelled: nothing is left waiting for a step.
    bool gaveUp = false;
    auto closeForeign = [&] {
        for (const char *foreign : {"QMessageBox", "QFileDialog"})
            if (QWidget *w = testsupport::visibleWindow(foreign)) {
                ADD_FAILURE() << "a " << foreign << " of Qt's own: " << w->windowTitle().toStdString();
                w->close();
                gaveUp = true;
            }
        if (QWidget *dialog = testsupport::visibleWindow("QPrintDialog"); dialog && gaveUp)
            press(*dialog, QStringLiteral("Cancelar"));
        return gaveUp;
    };
    testsupport::OperatorSteps steps(
        {[&] {
             QWidget *dialog = testsupport::visibleWindow("QPrintDialog");
             if (!dialog)
                 return false;
             auto *box = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
             box->setFocus();
             box->selectAll();
             QTest::keyClicks(box, QString::fromStdString(demo));
             press(*dialog, QStringLiteral("Im&primir"));
             return true;
         },
         [&] {
             // Refused in the dialog, before anything looked at the file.
             if (closeForeign())
                 return true;
             QWidget *dialog = testsupport::visibleWindow("QPrintDialog");
             if (!dialog || dialogs->shown().empty())
                 return false;
             if (auto *browse = dialog->findChild<QToolButton *>(QStringLiteral("fileBrowser"))) {
                 QMetaObject::invokeMethod(browse, "click", Qt::QueuedConnection);
                 browsed = true;
             }
             return true;
         },
         [&] {
             if (closeForeign())
                 return true;
             QWidget *dialog = testsupport::visibleWindow("QPrintDialog");
             auto *box = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("filename")) : nullptr;
             if (!box || box->text().toStdString() == demo)
                 return false;
             boxAfterBrowse = box->text().toStdString();
             press(*dialog, QStringLiteral("Im&primir"));
             return true;
         },
         [&] {
             closeForeign();
             return !testsupport::visibleWindow("QPrintDialog");
         }});
    QMetaObject::invokeMethod(ledger.window->findChild<QToolButton *>(QStringLiteral("imprimir")), "click",
                              Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.done(); }, 60000));

    ASSERT_FALSE(dialogs->shown().empty());
    const ui::ShownBox &refusal = dialogs->shown().front();
    EXPECT_EQ(refusal.title, "Imprimir");
    EXPECT_NE(refusal.prompt.find("es de la base de datos"), std::string::npos) << refusal.prompt;
    EXPECT_NE(refusal.prompt.find("No se imprimió nada."), std::string::npos) << refusal.prompt;
    EXPECT_EQ(std::filesystem::file_size(demo), sizeBefore);
    EXPECT_EQ(testsupport::missingDatabaseLocks(::getpid(), demo), "")
        << "the program's locks on its database are gone";
    EXPECT_EQ(held.addNote(), 2);

    EXPECT_TRUE(browsed);
    const auto saved = std::find_if(dialogs->shown().begin(), dialogs->shown().end(),
                                    [](const ui::ShownBox &b) { return b.kind == "SaveFile"; });
    ASSERT_NE(saved, dialogs->shown().end()) << "the box's button did not open the program's file window";
    EXPECT_EQ(boxAfterBrowse, chosen);
    EXPECT_FALSE(pageNumbers(chosen).empty());
}

TEST_F(PrintDialogChecks, AListTheDialogCannotReadOrPastTheLastPageIsRefusedThereAndNothingPrints)
{
    LedgerPreview ledger;
    const int last = ledger.last();
    ASSERT_GE(last, 4);
    PreviewWindow &preview = *ledger.window;
    const std::string after = "\r\nLas páginas del reporte van de la 1 a la " + std::to_string(last) + ": ";
    struct Caso
    {
        QString list;
        std::string fault; // the box's first line
    };
    const QString past = QString::number(last + 3);
    const Caso casos[] = {
        {QStringLiteral("1,"), "No se puede leer la lista de páginas \"1,\"."},
        {QStringLiteral("0"), "El reporte no tiene la página 0."},
        {QStringLiteral("5-2"), "El intervalo 5-2 termina antes de empezar: escriba primero la página menor."},
        {QStringLiteral("3 4"), "No se puede leer la lista de páginas \"3 4\"."},
        {past, "El reporte no tiene la página " + past.toStdString() + "."},
        {QStringLiteral("2,") + past, "El reporte no tiene la página " + past.toStdString() + "."},
        {QStringLiteral(",2"), "No se puede leer la lista de páginas \",2\"."},
        {QStringLiteral("1-2-3"), "No se puede leer la lista de páginas \"1-2-3\"."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.list.toStdString());
        dialogs->clearShown();
        testsupport::DialogSeen seen;
        ASSERT_TRUE(printFromPreview(preview, {.list = c.list}, seen));
        EXPECT_EQ(seen.listTyped, c.list);
        ASSERT_EQ(dialogs->shown().size(), 1u);
        EXPECT_EQ(dialogs->last().prompt.rfind(c.fault + after, 0), 0u) << dialogs->last().prompt;
        EXPECT_NE(dialogs->last().prompt.find("No se imprimió nada."), std::string::npos);
        EXPECT_EQ(dialogs->last().title, "Imprimir");
        EXPECT_EQ(dialogs->last().style, vb::Exclamation | vb::OKOnly);
    }
    EXPECT_EQ(server.jobs("PDF"), 0);

    // The dialog stays open after the box: the list put right prints.
    dialogs->clearShown();
    testsupport::DialogSeen seen;
    testsupport::OperatorSteps steps({testsupport::chooseInPrintDialog({.list = QStringLiteral("2,")}, seen),
                                      testsupport::chooseInPrintDialog({.list = QStringLiteral("2,3")}, seen)});
    QMetaObject::invokeMethod(preview.findChild<QToolButton *>(QStringLiteral("imprimir")), "click",
                              Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.done() && !testsupport::visibleWindow("QPrintDialog"); }, 60000));
    EXPECT_EQ(dialogs->shown().size(), 1u);
    ASSERT_TRUE(server.waitPrinted("PDF")) << server.error();
    EXPECT_EQ(server.jobs("PDF"), 1);
    EXPECT_EQ(pageNumbers(server.output("PDF")), (std::vector<int>{2, 3}));
}

TEST_F(PrintDialogChecks, InversoPrintsThePagesChosenLastFirst)
{
    LedgerPreview ledger;
    ASSERT_GE(ledger.last(), 4);
    PreviewWindow &preview = *ledger.window;
    const std::string &file = ledger.file;
    struct Caso
    {
        const char *nombre;
        testsupport::PrintChoice choice;
        std::vector<int> pages; // as they come out
    };
    const Caso casos[] = {
        {"2 to 3, two copies collated, on the queue", {.from = 2, .to = 3, .copies = 2, .reverse = true}, {3, 2, 3, 2}},
        {"1,3, two copies page by page, on the queue",
         {.list = QStringLiteral("1,3"), .copies = 2, .collate = false, .reverse = true},
         {3, 3, 1, 1}},
        {"1 to 4 on the queue", {.from = 1, .to = 4, .reverse = true}, {4, 3, 2, 1}},
        {"2 to 4 to a file",
         {.from = 2,
          .to = 4,
          .reverse = true,
          .printer = QStringLiteral("Imprimir a archivo (PDF)"),
          .file = QString::fromStdString(file)},
         {4, 3, 2}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const bool toFile = !c.choice.file.isEmpty();
        const std::string pdf = toFile ? file : server.output("PDF");
        std::remove(pdf.c_str());
        testsupport::DialogSeen seen;
        ASSERT_TRUE(printFromPreview(preview, c.choice, seen));
        EXPECT_TRUE(dialogs->shown().empty()) << dialogs->last().prompt;
        if (!toFile) {
            ASSERT_TRUE(server.waitPrinted("PDF")) << server.error();
        }
        EXPECT_EQ(pageNumbers(pdf), c.pages);
    }
}

TEST_F(PrintDialogChecks, ListsAndTheOrderChosenAtRandomPrintAsTheModelSaysOrNotAtAll)
{
    LedgerPreview ledger;
    const int last = ledger.last();
    ASSERT_GE(last, 4);
    PreviewWindow &preview = *ledger.window;
    const std::string &file = ledger.file;

    std::mt19937 random(11713);
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // Mostly what an operator writes (pages of the report, commas and
    // dashes), now and then what the dialog cannot read or print.
    const char *glue[] = {",", ",", ",", "-", ", ", " - ", ",", "-", " ", "", ",,"};
    auto page = [&] { return between(0, 9) > 0 ? between(1, last) : between(0, 1) ? 0 : between(last + 1, 999); };
    int refused = 0, printed = 0, reversed = 0;
    for (int round = 0; round < 16; ++round) {
        testsupport::PrintChoice choice{
            .copies = between(1, 2), .collate = between(0, 1) == 1, .reverse = between(0, 1) == 1};
        // A range now and then, to a file or on the queue ("Inverso" there too).
        const bool range = between(0, 3) == 0;
        const bool toFile = range && between(0, 1) == 1;
        std::optional<std::vector<int>> pages;
        if (range) {
            choice.from = between(1, last);
            choice.to = between(choice.from, last);
            pages.emplace();
            for (int p = choice.from; p <= choice.to; ++p)
                pages->push_back(p);
        } else {
            std::string list;
            for (int n = between(1, 4); n > 0; --n)
                list += std::to_string(page()) + (n > 1 ? glue[between(0, 10)] : "");
            if (between(0, 7) == 0)
                list += glue[between(0, 10)];
            choice.list = QString::fromStdString(list);
        }
        if (toFile) {
            choice.printer = QStringLiteral("Imprimir a archivo (PDF)");
            choice.file = QString::fromStdString(file);
        }
        const std::string pdf = toFile ? file : server.output("PDF");
        std::remove(pdf.c_str());
        const int jobsBefore = server.jobs("PDF");
        dialogs->clearShown();
        testsupport::DialogSeen seen;
        ASSERT_TRUE(printFromPreview(preview, choice, seen));
        if (!range)
            pages = pagesOfList(seen.listTyped.toStdString(), last);
        SCOPED_TRACE("round " + std::to_string(round) + ": " +
                     (range ? "from " + std::to_string(choice.from) + " to " + std::to_string(choice.to)
                            : "list \"" + seen.listTyped.toStdString() + "\"") +
                     ", " + std::to_string(choice.copies) + (choice.collate ? " collated" : " page by page") +
                     (choice.reverse ? ", reversed" : "") + (toFile ? ", to a file" : ", on a queue"));
        if (!pages) {
            ++refused;
            EXPECT_EQ(dialogs->shown().size(), 1u);
            EXPECT_EQ(server.jobs("PDF"), jobsBefore);
            continue;
        }
        ++printed;
        reversed += choice.reverse && pages->size() > 1;
        EXPECT_TRUE(dialogs->shown().empty()) << dialogs->last().prompt;
        if (choice.reverse)
            std::reverse(pages->begin(), pages->end());
        std::vector<int> expected;
        for (int copy = 0; copy < (choice.collate ? choice.copies : 1); ++copy)
            for (int p : *pages)
                expected.insert(expected.end(), choice.collate ? 1 : std::size_t(choice.copies), p);
        if (!toFile) {
            ASSERT_TRUE(server.waitPrinted("PDF")) << server.error();
        }
        EXPECT_EQ(pageNumbers(pdf), expected);
    }
    // The rounds met both kinds of list, and more than one page reversed.
    EXPECT_GT(refused, 0);
    EXPECT_GT(printed, 0);
    EXPECT_GT(reversed, 0);
}

} // namespace
} // namespace report

namespace report {
namespace {

// The real password window, on a queue whose jobs need a user and password
// from a server over the network: the operator types them with real keys
// and clicks "Aceptar"; the job prints, and the password never shows.
class RealPasswordWindow : public testsupport::WithPasswordPrintServer<::testing::Test>
{
protected:
    void SetUp() override
    {
        WithPasswordPrintServer::SetUp();
        if (!ready())
            return;
        ASSERT_TRUE(server.addQueue("Clave") && server.setPolicy("Clave", "password"));
        forgetPrintPasswords();
        previous = ui::setDialogs(std::make_unique<ui::QtDialogs>());
        installPrintPasswordWindow();
        central = testsupport::variable("CUPS_SERVER");
        ::setenv("CUPS_SERVER", server.tcpAddress().c_str(), 1);
    }
    void TearDown() override
    {
        if (ready()) {
            testsupport::restore("CUPS_SERVER", central);
            setPantallaClave(nullptr);
            ui::setDialogs(std::move(previous));
            forgetPrintPasswords();
        }
        WithPrintServer::TearDown();
    }

    std::unique_ptr<ui::DialogService> previous;
    std::optional<std::string> central;
};

TEST_F(RealPasswordWindow, TheOperatorTypesTheUserAndPasswordAndTheJobPrints)
{
    const testsupport::ScratchFolder folder("print-password-");
    const std::string pdf = testsupport::blankPdf(folder.file("blanca.pdf"));
    QString offered, title;
    bool hidden = false;
    testsupport::OperatorSteps steps({[&] {
        QWidget *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QStringLiteral("frmClaveImpresion"))
                window = w;
        if (!window)
            return false;
        auto *user = window->findChild<QLineEdit *>(QStringLiteral("txtUsuario"));
        auto *password = window->findChild<QLineEdit *>(QStringLiteral("txtClave"));
        if (!user || !password)
            return false;
        title = window->windowTitle();
        offered = user->text();
        hidden = password->echoMode() == QLineEdit::Password;
        user->selectAll();
        QTest::keyClicks(user, QStringLiteral("cajero"));
        QTest::keyClicks(password, QStringLiteral("secreto"));
        for (QPushButton *b : window->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Aceptar"))
                QTest::mouseClick(b, Qt::LeftButton);
        return true;
    }});
    int job = 0;
    try {
        job = submitPdf("Clave", pdf, "Prueba", JobOptions{});
    } catch (const rt::Error &e) {
        ADD_FAILURE() << e.description();
    }
    EXPECT_TRUE(steps.done());
    EXPECT_GT(job, 0);
    EXPECT_EQ(server.jobs("Clave"), 1);
    EXPECT_EQ(title, QStringLiteral("Impresión"));
    EXPECT_EQ(offered.toStdString(), ::getpwuid(::getuid())->pw_name);
    EXPECT_TRUE(hidden);
}

// The password window as it shows: its user and password typed, "Aceptar".
bool typeInPasswordWindow(QWidget &window, const QString &user, const QString &password)
{
    auto *userBox = window.findChild<QLineEdit *>(QStringLiteral("txtUsuario"));
    auto *passwordBox = window.findChild<QLineEdit *>(QStringLiteral("txtClave"));
    if (!userBox || !passwordBox)
        return false;
    userBox->selectAll();
    QTest::keyClicks(userBox, user);
    QTest::keyClicks(passwordBox, password);
    for (QPushButton *b : window.findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("Aceptar"))
            QTest::mouseClick(b, Qt::LeftButton);
    return true;
}

// A server that gives its printers only for a password, and the preview's
// "Imprimir...": the password is asked once, in the program's window, and
// Qt's print dialog lists the server's printers without asking again in a
// window of its own.
class ProtectedPrinterList : public RealPasswordWindow
{
protected:
    void SetUp() override
    {
        server.protectList();
        RealPasswordWindow::SetUp();
        if (ready() && !HasFatalFailure()) {
            ASSERT_TRUE(server.addQueue("Abierta"));
        }
    }
};

TEST_F(ProtectedPrinterList, ThePrintDialogAsksThePasswordOnceInTheProgramsWindow)
{
    LedgerPreview ledger;
    std::set<QWidget *> passwordWindows;
    std::vector<QString> others; // any other window asking a password (Qt's "Authentication Needed")
    QStringList printers;
    testsupport::OperatorSteps steps({[&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || !w->inherits("QDialog") || w->inherits("QPrintDialog"))
                continue;
            if (w->objectName() == QStringLiteral("frmClaveImpresion")) {
                if (passwordWindows.insert(w).second)
                    typeInPasswordWindow(*w, QStringLiteral("cajero"), QStringLiteral("secreto"));
                continue;
            }
            for (const QLineEdit *box : w->findChildren<QLineEdit *>())
                if (box->echoMode() == QLineEdit::Password) {
                    others.push_back(w->windowTitle());
                    static_cast<QDialog *>(w)->reject();
                    break;
                }
        }
        QWidget *dialog = testsupport::visibleWindow("QPrintDialog");
        if (!dialog)
            return false;
        if (auto *list = dialog->findChild<QComboBox *>(QStringLiteral("printers")))
            for (int i = 0; i < list->count(); ++i)
                printers << list->itemText(i);
        static_cast<QDialog *>(dialog)->reject();
        return true;
    }});
    bool printed = true;
    try {
        printed = printWithDialog(ledger.doc, ledger.window.get());
    } catch (const rt::Error &e) {
        ADD_FAILURE() << e.description();
    }
    EXPECT_TRUE(steps.done());
    EXPECT_FALSE(printed);
    EXPECT_EQ(passwordWindows.size(), 1u);
    EXPECT_TRUE(others.empty()) << "another window asked: " << others.front().toStdString();
    EXPECT_TRUE(printers.contains(QStringLiteral("Abierta"))) << printers.join(", ").toStdString();
}

// On the windows' thread, where Qt's print support asks for the printers, a
// password the server refuses for its list is forgotten at once: the window
// asks again, saying so, and the right password lists the printers. Kept, the
// refused one went again and again without a window (hundreds of requests a
// second, for ever); a watcher on the server's log then forgets the session's
// passwords itself, which ends the loop, and the test fails.
class RefusedListPassword : public ProtectedPrinterList
{
protected:
    void SetUp() override
    {
        // Every request in the server's log, those refused included.
        server.configure("AccessLogLevel all\n");
        ProtectedPrinterList::SetUp();
    }
};

TEST_F(RefusedListPassword, ARefusedPasswordForTheListIsForgottenOnTheWindowsThread)
{
    auto scripted = std::make_unique<ui::ScriptedDialogs>();
    ui::ScriptedDialogs &dialogs = *scripted;
    std::unique_ptr<ui::DialogService> real = ui::setDialogs(std::move(scripted));
    std::vector<std::string> notices;
    for (const char *password : {"mala", "secreto"})
        dialogs.answerForm("frmClaveImpresion", [&notices, password](ui::ModalForm &form) {
            auto &window = dynamic_cast<VentanaClaveImpresion &>(form);
            notices.push_back(window.Aviso);
            window.Usuario = "cajero";
            window.Clave = password;
            window.Aceptar = true;
            return 1;
        });
    const auto requests = [this] {
        const std::string log = server.requestLog();
        return std::count(log.begin(), log.end(), '\n');
    };
    const long before = requests();
    std::atomic<bool> listed{false}, looped{false};
    std::thread watcher([&] {
        while (!listed.load()) {
            if (requests() - before > 200 && !looped.exchange(true))
                forgetPrintPasswords();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    listed.store(true);
    watcher.join();
    ui::setDialogs(std::move(real));

    EXPECT_FALSE(looped.load()) << "the refused password was sent again and again: " << requests() - before
                                << " requests";
    EXPECT_EQ(notices, (std::vector<std::string>{"", "El servidor de impresión no aceptó el usuario y la contraseña. "
                                                     "Escríbalos otra vez."}));
    EXPECT_TRUE(printers.contains(QStringLiteral("Abierta"))) << printers.join(", ").toStdString();
}

} // namespace
} // namespace report
