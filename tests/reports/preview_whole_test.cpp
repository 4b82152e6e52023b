// What the preview paints is whole: every report file, run through the real
// request on the demo database, opened in the preview window; its first page
// at the zoom the window opens with ("Ajustar al ancho") and at every other
// zoom, chosen from the keyboard. Every heading, number and date stands on
// the screen where it stands on paper: no ink in its cell beyond the width
// the engine measured it at. A text wider on the screen than on paper is one
// the cell cuts, or one that runs into its neighbour. The page model says
// these texts fit; this is the check of what the screen shows.
//
// A document's number (a voucher's, a cheque's, an account's) is printed
// whole on every page, and so is the account code or voucher number in a
// group's label, whose name may be cut. The same holds with numbers of the
// longest shape each kind can print put in place of the demo's, on the
// screen at every zoom and in the PDF's text.
#include "every_kind.h"
#include "whole_numbers.h"

#include "keyboard_table.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/page_fit.h"
#include "platform/report/page_painter.h"
#include "platform/report/pdf_writer.h"
#include "platform/report/qt/preview_window.h"
#include "qt_application.h"
#include "test_server.h"

#include <QApplication>
#include <QImage>
#include <QPageLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>

namespace reportstest {
namespace {

using namespace testsupport;

// A pixel a person reads as ink: darker than the grey of a glyph's softened
// edge half a pixel off.
bool ink(const QImage &image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return false;
    return qGray(image.pixel(x, y)) < 140;
}

// How far, in pixels, ink may stand from where the text stands on paper: the
// softened edge of a glyph and its place rounded to the pixel grid.
constexpr double Slack = 1.5;

report::ColumnLayout::Align alignOf(const report::RenderedDocument &doc, const report::Line &line, std::size_t column)
{
    const auto &layouts = doc.layouts;
    const auto &columns = layouts[std::size_t(std::clamp(line.layout, 0, int(layouts.size()) - 1))].columns;
    return column < columns.size() ? columns[column].align : report::ColumnLayout::Align::Left;
}

// The heading, number and date cells of the document's first page that carry
// ink beyond their text's place on paper in `image`, the page widget's
// picture at `pxPerMm`.
std::vector<std::string> cutCells(const report::RenderedDocument &doc, const QImage &image, double pxPerMm)
{
    std::vector<std::string> out;
    const QMarginsF margins = report::pageLayoutOf(doc).margins(QPageLayout::Millimeter);
    const QSizeF paper = report::pageLayoutOf(doc).fullRect(QPageLayout::Millimeter).size();
    const double widthMm = paper.width() - margins.left() - margins.right();
    const double heightMm = paper.height() - margins.top() - margins.bottom();
    const double rowPx = heightMm / std::max(doc.linesPerPage, 10) * pxPerMm;
    const double inset = 0.5 * pxPerMm; // the painter's margin on each side of a cell
    report::Page scratch;
    const report::Page &page = report::pageAt(doc, 0, scratch);
    double y = margins.top() * pxPerMm;
    for (std::size_t l = 0; l < page.lines.size(); ++l) {
        const report::Line &line = page.lines[l];
        const int rows = line.kind == report::LineKind::PageHeader ? 4 : 1;
        const double top = y;
        y += rows * rowPx;
        if (line.kind == report::LineKind::PageHeader || line.kind == report::LineKind::GroupHeader ||
            line.kind == report::LineKind::Title)
            continue;
        // The rules under the headings and over the totals lie on the row's
        // edges: only the band of the text is looked at.
        const int from = int(std::ceil(top + 3)), to = int(std::floor(top + rowPx - 3));
        const std::vector<report::CellPlan> cells = report::planLine(doc, line, widthMm);
        for (std::size_t column = 0; column < cells.size(); ++column) {
            const report::CellPlan &c = cells[column];
            if (!c.whole || c.text.empty())
                continue;
            const double left = (margins.left() + c.x) * pxPerMm, right = (margins.left() + c.x + c.width) * pxPerMm;
            // Where the text stands on paper, at this zoom: its measured
            // width inside the cell's margins, placed by its alignment.
            const double width = (c.neededMm - 2 * 0.5) * c.fontScale * pxPerMm;
            double start = left + inset;
            if (alignOf(doc, line, column) == report::ColumnLayout::Align::Right)
                start = right - inset - width;
            else if (alignOf(doc, line, column) == report::ColumnLayout::Align::Center)
                start = (left + right - width) / 2;
            const double end = start + width;
            bool touched = false;
            for (int x = int(std::floor(left)); x <= int(std::ceil(right)) && !touched; ++x) {
                const double middle = x + 0.5;
                const bool inside = middle > left && middle < right;
                const bool past = middle > end + Slack || middle < start - Slack;
                if (!inside || !past)
                    continue;
                for (int py = from; py <= to && !touched; ++py)
                    touched = ink(image, x, py);
            }
            if (touched) {
                std::ostringstream s;
                s << "line " << l + 1 << ": \"" << c.text << "\" in " << c.width << " mm";
                out.push_back(s.str());
            }
        }
    }
    return out;
}

// The page as the window paints it, checked at the zoom the window shows.
void pageIsWhole(QWidget &window, const report::RenderedDocument &doc)
{
    auto &preview = static_cast<report::PreviewWindow &>(window);
    QWidget *sheet = findWidget(window, QStringLiteral("hoja"));
    ASSERT_NE(sheet, nullptr);
    const QImage image = sheet->grab().toImage();
    ASSERT_FALSE(image.isNull());
    const double pxPerMm = sheet->logicalDpiX() / 25.4 * preview.zoom() * image.devicePixelRatio();
    const std::vector<std::string> cut = cutCells(doc, image, pxPerMm);
    for (std::size_t i = 0; i < cut.size() && i < 5; ++i)
        ADD_FAILURE() << "at zoom " << preview.zoom() << ", " << cut[i];
    EXPECT_TRUE(cut.empty()) << cut.size() << " cells cut";
}

class PreviewWhole : public LedgerReportsTest
{
protected:
    void SetUp() override
    {
        qtApplication();
        LedgerReportsTest::SetUp();
    }

    // Runs `c` through the request to the screen.
    report::RenderedDocument corre(const Caso &c)
    {
        prepara(c);
        dialogs->clearShown();
        dialogs->alwaysAnswerFor("Aviso al operador", vb::Abort);
        if (!c.conProforma)
            dialogs->alwaysAnswerFor("Atención", vb::No);
        return ejecuta(true);
    }

    void revisa(const std::vector<Caso> &casos)
    {
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.archivo + (c.compras ? " (compras)" : " (ventas)"));
            const report::RenderedDocument doc = corre(c);
            ASSERT_GT(report::pageCount(doc), 0u);
            enCadaZoom(doc);
        }
    }

    // The document's first page in the preview window at the zoom it opens
    // with and at every other zoom; as the window opens, every number of
    // every page is whole.
    static void enCadaZoom(const report::RenderedDocument &doc)
    {
        std::unique_ptr<report::PreviewWindow> window;
        const auto open = [&]() -> QWidget & {
            window = std::make_unique<report::PreviewWindow>(doc);
            return *window;
        };
        const auto check = [&](QWidget &w) { pageIsWhole(w, doc); };
        std::vector<KeyboardRow> rows = {{"as the window opens", {}, {{"zoom", "Ajustar al ancho"}}, [&](QWidget &w) {
                                              check(w);
                                              numerosEnteros(doc);
                                          }}};
        // Each zoom chosen as a person does: the list opened with a click,
        // the first letters of the choice typed, then Enter.
        const std::pair<const char *, const char *> zooms[] = {
            {"Página completa", "P"}, {"50 %", "50"},   {"75 %", "75"},   {"100 %", "100"},
            {"125 %", "125"},         {"150 %", "150"}, {"200 %", "200"},
        };
        for (const auto &[zoom, typed] : zooms) {
            const QString choice = QString::fromUtf8(zoom);
            rows.push_back({choice.toStdString() + " chosen from the keyboard",
                            {click("zoom"), type(QString::fromLatin1(typed)), key(Qt::Key_Return)},
                            {{"zoom", choice}},
                            check});
        }
        runKeyboardTable(open, rows, [&] { window.reset(); });
    }

    static void numerosEnteros(const report::RenderedDocument &doc)
    {
        const std::vector<std::string> cortados = numerosCortados(doc);
        for (std::size_t i = 0; i < cortados.size() && i < 5; ++i)
            ADD_FAILURE() << cortados[i];
        EXPECT_TRUE(cortados.empty()) << cortados.size() << " numbers cut";
    }
};

TEST_F(PreviewWhole, AccountAndLedgerKinds)
{
    revisa(casosDeCuentas());
}

TEST_F(PreviewWhole, SalesPurchasesAndCollectionsKinds)
{
    revisa(casosDeVentas());
}

// Every kind's own pages with numbers of the longest shape it can print in
// place of the demo's: each is printed whole on the screen at every zoom and
// in the PDF's text, on the page it stands on.
TEST_F(PreviewWhole, LongestNumbersOfEveryKindAreWholeAtEveryZoomAndInThePdf)
{
    const unsigned semilla = 20260701;
    std::mt19937 azar(semilla);
    const std::string carpeta = makeTemporaryFolder("numeros_enteros");
    std::vector<Caso> casos = casosDeCuentas();
    casos.insert(casos.end(), casosDeVentas().begin(), casosDeVentas().end());
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.archivo + (c.compras ? " (compras)" : " (ventas)") + ", seed " + std::to_string(semilla));
        std::vector<NumeroPuesto> puestos;
        const report::RenderedDocument doc = conNumerosLargos(corre(c), azar, puestos);
        ASSERT_GT(report::pageCount(doc), 0u);
        enCadaZoom(doc);

        const std::string pdf = carpeta + "/" + c.archivo + (c.compras ? "-compras" : "") + ".pdf";
        report::writePdf(doc, pdf);
        std::vector<std::string> paginas = report::test::pdfPageTexts(pdf);
        ASSERT_EQ(paginas.size(), report::pageCount(doc));
        int faltan = 0;
        for (const NumeroPuesto &n : puestos)
            if (paginas[n.pagina].find(n.texto) == std::string::npos && ++faltan <= 5)
                ADD_FAILURE() << "page " << n.pagina + 1 << " of the PDF lacks \"" << n.texto << "\"";
        EXPECT_EQ(faltan, 0) << "of " << puestos.size() << " numbers put";
        std::filesystem::remove(pdf);
    }
    std::filesystem::remove_all(carpeta);
}

} // namespace
} // namespace reportstest
