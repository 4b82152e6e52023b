// The preview's print dialog prints exactly the pages and copies chosen:
// random choices from a fixed seed (all pages, the current page, a range, a
// list written in any order and with ranges of its own; one to three copies,
// collated or not), made with real clicks and keys, printed on a queue of a
// private print server (which makes the copies) or to a PDF file (where Qt
// offers no list), against the page sequence worked out in the test from the
// choice alone. Each page is known by its "Página n de m", as pdftotext
// reads it.
#include "platform/report/qt/preview_window.h"
#include "platform/ui/qt/traducciones_qt.h"
#include "report_test_support.h"

#include "print_dialog_steps.h"
#include "print_server.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <regex>
#include <set>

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

TEST_F(PrintDialog, PrintsThePagesAndCopiesChosenAtRandom)
{
    ASSERT_TRUE(server.addQueue("PDF") && server.setDefault("PDF"));
    ASSERT_TRUE(ui::installSpanishTranslations());
    test::Workspace ws;
    test::ScopedOutputDoubles doubles;
    ws.write("RP_PRUEBA.rpt", test::LedgerDefinition);
    const RenderedDocument doc = test::runOnDemo(ws, "RP_PRUEBA.rpt", "{MV_ASIENTOS.FECHA} <= Date(2024,03,31)");
    const int last = int(pageCount(doc));
    ASSERT_GE(last, 4);
    PreviewWindow preview(doc);
    preview.show();
    const std::string file = ws.programFolder() + "/impreso.pdf";

    std::mt19937 random(113);
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::set<int> modes; // what the rounds covered: each way of choosing pages, to a queue and to a file
    for (int round = 0; round < 16; ++round) {
        const bool toFile = between(0, 2) == 0;
        testsupport::PrintChoice choice{.copies = between(1, 3), .collate = between(0, 1) == 1};
        if (toFile) {
            choice.printer = QStringLiteral("Imprimir a archivo (PDF)");
            choice.file = QString::fromStdString(file);
        }
        const std::string pdf = toFile ? file : server.output("PDF");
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
        std::vector<int> expected;
        for (int copy = 0; copy < (choice.collate ? choice.copies : 1); ++copy)
            for (int p : pages)
                expected.insert(expected.end(), choice.collate ? 1 : std::size_t(choice.copies), p);
        SCOPED_TRACE("round " + std::to_string(round) + ": " + said + ", " + std::to_string(choice.copies) +
                     (choice.collate ? " collated" : " page by page") + (toFile ? ", to a file" : ", on a queue"));

        std::remove(pdf.c_str());
        testsupport::DialogSeen seen;
        testsupport::OperatorSteps steps({testsupport::chooseInPrintDialog(choice, seen)});
        QMetaObject::invokeMethod(preview.findChild<QToolButton *>(QStringLiteral("imprimir")), "click",
                                  Qt::QueuedConnection);
        ASSERT_TRUE(QTest::qWaitFor([&] { return steps.done() && !testsupport::visibleWindow("QPrintDialog"); },
                                    60000));
        EXPECT_EQ(seen.to, last);
        if (!toFile)
            ASSERT_TRUE(server.waitPrinted("PDF")) << server.error();
        EXPECT_EQ(pageNumbers(pdf), expected);
    }
    EXPECT_EQ(modes.size(), 7u);
}

} // namespace
} // namespace report
