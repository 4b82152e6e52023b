// The screen and the printer: the Qt preview window under the offscreen
// platform, the modal preview service, and the report driver's runs to the
// screen, to the printer (printed to a PDF: the test machines have no
// printer) and to a file of no known type.
#include "environment.h"
#include "output_fixture.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/engine_errors.h"
#include "platform/report/exporters.h"
#include "platform/report/qt/preview_service.h"
#include "platform/report/qt/preview_window.h"
#include "platform/report/qt/print_services.h"
#include "platform/ui/scripted_dialogs.h"
#include "report_form/frm_rt_crystal2.h"
#include "report_form/rt_crystal2.h"
#include "report_test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace report {
namespace {

namespace fs = std::filesystem;

// Reads the page counter the window shows, found by its object name "pagina"; every check below
// compares it with "Página N de M".
QString label(const PreviewWindow &w)
{
    return w.findChild<QLabel *>(QStringLiteral("pagina"))->text();
}

// Presses a toolbar button found by its object name; click() emits its signals before it returns,
// so the page has already changed when the next line reads it.
void click(PreviewWindow &w, const char *name)
{
    w.findChild<QToolButton *>(QString::fromLatin1(name))->click();
}

TEST(PreviewWindow, OpensOnPageOneAndPagesAndZooms)
{
    RenderedDocument doc = test::smallDocument();
    doc.pages.push_back(doc.pages.back()); // three pages
    PreviewWindow w(doc);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Mayor Analítico"));
    EXPECT_EQ(w.currentPage(), 0);
    EXPECT_EQ(label(w), QStringLiteral("Página 1 de 3"));

    struct Step
    {
        const char *button;
        int page;
    };
    // The steps walk off both ends: a third "siguiente" from page 2 stays on 2, and "anterior"
    // from page 0 stays on 0. Paging therefore stops at the first and last page instead of
    // wrapping round.
    for (const Step &s : {Step{"siguiente", 1}, Step{"siguiente", 2}, Step{"siguiente", 2}, Step{"anterior", 1},
                          Step{"primera", 0}, Step{"anterior", 0}, Step{"ultima", 2}}) {
        click(w, s.button);
        EXPECT_EQ(w.currentPage(), s.page) << s.button;
        EXPECT_EQ(label(w), QStringLiteral("Página %1 de 3").arg(s.page + 1)) << s.button;
    }

    auto *zoom = w.findChild<QComboBox *>(QStringLiteral("zoom"));
    // An ASSERT inside a lambda returns only from the lambda, so a missing zoom entry fails the
    // test while the caller goes on to the next line.
    auto choose = [&](const QString &text) {
        int i = zoom->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        zoom->setCurrentIndex(i);
    };
    choose(QStringLiteral("200 %"));
    EXPECT_DOUBLE_EQ(w.zoom(), 2.0);
    choose(QStringLiteral("50 %"));
    EXPECT_DOUBLE_EQ(w.zoom(), 0.5);
    // Fit page is never larger than fit width for a portrait page.
    choose(QStringLiteral("Ajustar al ancho"));
    const double width = w.zoom();
    choose(QStringLiteral("Página completa"));
    // The lower bound keeps the comparison below from passing on a zoom of zero or one never set.
    EXPECT_GT(width, 0.1);
    EXPECT_LT(w.zoom(), width);
    // Fit modes follow the window's size.
    w.resize(w.width() / 2, w.height());
    EXPECT_LT(w.zoom(), width);
}

TEST(PreviewService, IsModalAndMaximised)
{
    RenderedDocument doc = test::smallDocument();
    bool maximised = false;
    QString text;
    // Closes the window as soon as it shows; the call below must then return.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *w = dynamic_cast<PreviewWindow *>(top); w && w->isVisible()) {
                maximised = w->isMaximized();
                text = label(*w);
                w->close();
            }
    });
    // The timer repeats every 5 ms and fires inside the modal loop that show() runs, so it keeps
    // trying until a preview window is visible and then closes it.
    closer.start(5);
    QtPreviewService().show(doc, PreviewOptions{true, {}});
    EXPECT_TRUE(maximised);
    EXPECT_EQ(text, QStringLiteral("Página 1 de 2"));
}

// The report driver, with scripted boxes and the output services of each test.
class DriverOutput : public ::testing::Test
{
protected:
    test::Workspace ws;
    // Points into the scripted dialog service that SetUp installs; that service owns it, so the
    // pointer is valid only until TearDown puts the previous service back.
    ui::ScriptedDialogs *boxes = nullptr;
    // Each set* call returns the service it replaced, and these members hold them for TearDown.
    // previousPrinter stays empty unless a test installs a printer service.
    std::unique_ptr<ui::DialogService> previousDialogs;
    std::unique_ptr<PreviewService> previousPreview;
    std::unique_ptr<PrintService> previousPrinter;

    // The arguments of every driver run, kept as members so a test can change one before calling
    // imprimir.
    std::string nombre = "RP_PRUEBA";
    std::vector<std::string> orden;
    std::string seleccion = "{MV_ASIENTOS.FECHA} <= Date(2024,02,29)";
    std::string conexion = test::Workspace::connectionText();
    std::string sub1, sub2, sub3, sub4, sub5, titulo;
    RT_Crystal2::Formula f0 = rt::Variant("empresa = 'Comercial Andina SRL'"),
                         f1 = rt::Variant("NOMBREREP = 'Mayor Analítico'"), f2 = rt::Variant("Parametros = 'Febrero'"),
                         f3, f4;

    void SetUp() override
    {
        auto d = std::make_unique<ui::ScriptedDialogs>();
        boxes = d.get();
        previousDialogs = ui::setDialogs(std::move(d));
        // The form is unloaded here and again in TearDown, so each test meets the form and its
        // control as if newly loaded.
        frm_RT_Crystal2::unload();
        ws.write("RP_PRUEBA.rpt", test::LedgerDefinition);
        // A fixed print date keeps the rendered pages from depending on the day the test runs.
        ctl().setPrintDate("01/03/2024");
        // The recording preview keeps what it showed in a static list; clearing it here means a
        // test counts only its own runs.
        test::RecordingPreview::shown().clear();
        previousPreview = setPreviewService(std::make_unique<test::RecordingPreview>());
    }
    void TearDown() override
    {
        ui::setDialogs(std::move(previousDialogs));
        setPreviewService(std::move(previousPreview));
        setPrintService(std::move(previousPrinter));
        frm_RT_Crystal2::unload();
    }

    static ReportControl &ctl() { return frm_RT_Crystal2::instance().CrystalReport1; }

    // Runs the whole driver with the member arguments; only the destination varies, while the
    // fixed false and 0 arguments stay the same on every run.
    void imprimir(std::int32_t destino)
    {
        RT_Crystal2::ImprimirReporte(nombre, orden, seleccion, conexion, f0, f1, f2, f3, f4, sub1, sub2, sub3, sub4,
                                     rt::Variant(destino), false, 0, titulo, sub5);
    }
};

TEST_F(DriverOutput, ScreenAndPrinterShowTheSamePages)
{
    imprimir(destination::Screen);
    ASSERT_EQ(test::RecordingPreview::shown().size(), 1u);
    const auto &shown = test::RecordingPreview::shown()[0];
    EXPECT_TRUE(shown.options.maximised);
    const std::size_t pages = shown.document.pages.size();
    ASSERT_GT(pages, 1u);

    std::string pdf = ws.programFolder() + "/impreso.pdf";
    // The raw pointer outlives the move into the print service, so the test can still read how
    // many prints the service made and which printer name it received.
    auto printer = std::make_unique<PdfPrintService>(pdf);
    PdfPrintService *service = printer.get();
    previousPrinter = setPrintService(std::move(printer));
    imprimir(destination::Printer);
    // No box means the printer run raised no error.
    EXPECT_TRUE(boxes->shown().empty());
    EXPECT_EQ(service->printedCount(), 1);
    std::vector<std::string> texts = test::pdfPageTexts(pdf);
    ASSERT_EQ(texts.size(), pages);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_NE(texts[i].find("Mayor Analítico"), std::string::npos) << "page " << i + 1;
        // Each printed page carries its number out of the page count the screen run had, so both
        // runs produced the same pages.
        EXPECT_NE(texts[i].find("Página " + std::to_string(i + 1) + " de " + std::to_string(pages)), std::string::npos);
    }
    // The finished PDF leaves no temporary ".part" file beside it.
    EXPECT_FALSE(fs::exists(pdf + ".part"));
}

TEST_F(DriverOutput, ANamedPrinterReceivesThePrintAndABlankOneMeansTheDefault)
{
    std::string pdf = ws.programFolder() + "/impreso.pdf";
    auto printer = std::make_unique<PdfPrintService>(pdf);
    PdfPrintService *service = printer.get();
    previousPrinter = setPrintService(std::move(printer));
    RT_Crystal2::ImprimirReporteEn(nombre, orden, seleccion, conexion, f0, f1, f2, f3, f4, sub1, sub2, sub3, sub4,
                                   rt::Variant(destination::Printer), false, 0, titulo, sub5, "Laser 1020");
    EXPECT_EQ(service->printedCount(), 1);
    EXPECT_EQ(service->lastPrinterName(), "Laser 1020");
    // The control does not keep the name of an earlier run.
    imprimir(destination::Printer);
    EXPECT_EQ(service->printedCount(), 2);
    // An empty name after the plain call is the default printer, so the name from the earlier run
    // was not kept.
    EXPECT_EQ(service->lastPrinterName(), "");
    EXPECT_TRUE(boxes->shown().empty());
}

TEST_F(DriverOutput, FailuresReachTheBoxAndLeaveNoFile)
{
    struct Case
    {
        const char *name;
        std::int32_t destino;
        std::int32_t error;
    };
    std::string file = ws.programFolder() + "/101530.DOC";
    // Export type 0 is not a known type, so the File run must fail before it writes anything to
    // this .DOC path.
    ctl().setProperty("PrintFileName", rt::Variant(file));
    ctl().setProperty("PrintFileType", rt::Variant(std::int32_t(0)));
    // No printer known (the print server does not answer), and a print to a
    // folder that is not there.
    std::string missing = ws.programFolder() + "/no-existe/impreso.pdf";
    // The variable is saved here and restored after the loop, because the "no printer" case points
    // it at a socket no server listens on.
    const std::optional<std::string> servidor = testsupport::variable("CUPS_SERVER");
    for (const Case &c : {Case{"type 0", destination::File, errnum::UnknownExportType},
                          Case{"no printer", destination::Printer, errnum::NoPrinter},
                          Case{"printer file", destination::Printer, errnum::PrintFailed}}) {
        // The cases run in order and each installed print service stays for the cases after it;
        // the File case runs first, before any printer service is swapped in.
        if (std::string(c.name) == "no printer") {
            ::setenv("CUPS_SERVER", (ws.programFolder() + "/sin-servidor.sock").c_str(), 1);
            setPrintService(std::make_unique<QtPrintService>());
        } else if (std::string(c.name) == "printer file")
            setPrintService(std::make_unique<PdfPrintService>(missing));
        boxes->clearShown();
        // Abort answers the error box; exactly one box must appear for each run.
        boxes->answer(vb::Abort);
        imprimir(c.destino);
        ASSERT_EQ(boxes->shown().size(), 1u) << c.name;
        const std::string &prompt = boxes->last().prompt;
        // No printer at all is said in plain words, with nothing to retry.
        if (c.error == errnum::NoPrinter) {
            EXPECT_EQ(prompt, "No hay ninguna impresora instalada en este equipo, por eso no se puede imprimir el "
                              "reporte.\r\nInstale una impresora, o elija \"Pantalla\" para verlo o un archivo para "
                              "guardarlo.");
            EXPECT_EQ(boxes->last().style, vb::Exclamation | vb::OKOnly);
            continue;
        }
        // Other errors share one format: a fixed prefix with the error number, and an ending "
        // ContErr% = 0", whose 13 characters are compared below.
        const std::string start = "Ha ocurrido el siguiente error: " + std::to_string(c.error) + " ";
        EXPECT_EQ(prompt.substr(0, start.size()), start) << prompt;
        EXPECT_EQ(prompt.substr(prompt.size() - 13), " ContErr% = 0") << prompt;
        if (c.error == errnum::UnknownExportType) {
            EXPECT_NE(prompt.find("exportación 0 "), std::string::npos) << prompt;
        }
    }
    testsupport::restore("CUPS_SERVER", servidor);
    // Neither failing run leaves output behind: no .DOC file, and the print to the missing folder
    // did not create that folder.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(ws.programFolder() + "/no-existe"));
}

} // namespace
} // namespace report
