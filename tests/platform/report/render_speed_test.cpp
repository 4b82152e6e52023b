// The shortcuts that make a long report quick to write must give what the
// slow way gave: the width of every text as Qt's shaper measures it, and the
// saved-report text as Qt's JSON writer writes the whole tree.
#include "platform/report/page_fit.h"
#include "platform/report/page_painter.h"
#include "platform/report/pdf_writer.h"
#include "platform/report/saved_report.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/datetime.h"
#include "report_test_support.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <filesystem>
#include <map>
#include <random>

namespace report {
namespace {

// Texts of a ledger and the awkward ones: kerning pairs, an "f" that can
// join the next letter, accents, signs and blanks at either end.
const std::vector<std::string> &textos()
{
    static const std::vector<std::string> t = {
        "",
        "0,00",
        "-143.417.134,27",
        "31/12/2026",
        "31/12/2026 23:59",
        "FC 0001-00000185B",
        "Factura de venta 0001-00000185B",
        "Nota de débito 0001-00000002A",
        "AVATAR WAVE Ty Yo LT To Tw P. V.",
        "fi fl ff ffi office affluent",
        "Total 110301001 Electricidad del Norte",
        "  blancos delante y detrás  ",
        "{[<@#$&*+=>]} ~^_|\\'\"`!?;%",
        "Página 12 de 1948",
        "Año 2026 — señal €",
    };
    return t;
}

// The texts above and `cuantos` of printable ASCII drawn at random (the same
// ones on every run), up to `largoMaximo` characters long.
std::vector<std::string> conAzar(int cuantos, int largoMaximo, unsigned semilla)
{
    std::vector<std::string> out = textos();
    std::mt19937 azar(semilla);
    std::uniform_int_distribution<int> largo(1, largoMaximo), letra(0x20, 0x7e);
    for (int i = 0; i < cuantos; ++i) {
        std::string s(std::size_t(largo(azar)), ' ');
        for (char &c : s)
            c = char(letra(azar));
        out.push_back(s);
    }
    return out;
}

// `cuantos` texts drawn at random (the same on every run) from printable
// ASCII, the letters of Latin-1 past it and runs of "f", up to `largoMaximo`
// characters long: the widths of a ledger's Spanish details.
std::vector<std::string> latinosAlAzar(int cuantos, int largoMaximo, unsigned semilla)
{
    std::vector<std::string> out;
    std::mt19937 azar(semilla);
    std::uniform_int_distribution<int> largo(1, largoMaximo), letra(0x20, 0xff + 40);
    for (int i = 0; i < cuantos; ++i) {
        QString s;
        for (int n = largo(azar); n > 0; --n) {
            int c = letra(azar);
            if (c > 0xff)
                c = "fffilmoatF "[c % 11];
            else if (c >= 0x7f && c < 0xa0)
                c = 0xe9; // é
            s += QChar(c);
        }
        out.push_back(s.toStdString());
    }
    return out;
}

// Qt's width of `text` at the PDF's resolution, as the painter's cell
// needs it: millimetres plus the cell's margins.
double qtNeededMm(const std::string &text, bool bold)
{
    static QImage device = [] {
        QImage d(1, 1, QImage::Format_RGB32);
        d.setDotsPerMeterX(int(std::lround(300 / 0.0254)));
        d.setDotsPerMeterY(int(std::lround(300 / 0.0254)));
        return d;
    }();
    QFontMetricsF m(reportFont(8, bold), &device);
    return m.horizontalAdvance(QString::fromStdString(text)) / (300 / 25.4) + 1.0;
}

double plannedNeededMm(const std::string &text, bool bold)
{
    RenderedDocument d;
    d.fontSize = 8;
    d.layouts.push_back(Layout{{{"A", 1000, ColumnLayout::Align::Left}}});
    Line l;
    l.kind = bold ? LineKind::GroupFooter : LineKind::Detail;
    l.texts = {text};
    const std::vector<CellPlan> cells = planLine(d, l, 1000);
    return text.empty() ? 1.0 : cells.at(0).neededMm;
}

// Every text, asked twice (the second time from what was kept), and a few
// thousand random ones of printable ASCII and of Latin-1, measure to the bit what Qt
// measures: a column a hair too narrow would cut or shrink a figure.
TEST(RenderSpeed, TextWidthsAreQtsOwn)
{
    test::ensureGuiApplication();
    std::vector<std::string> todos = conAzar(3000, 40, 41);
    for (const std::string &t : latinosAlAzar(3000, 40, 43))
        todos.push_back(t);
    for (bool bold : {false, true})
        for (int vuelta = 0; vuelta < 2; ++vuelta)
            for (const std::string &t : todos) {
                SCOPED_TRACE("[" + t + "] bold " + std::to_string(bold));
                ASSERT_EQ(plannedNeededMm(t, bold), qtNeededMm(t, bold));
            }
}

// A text too wide for its cell is cut where Qt's right eliding cuts it, at
// every width from nothing to more than the text, in both weights: texts of
// printable ASCII and of Latin-1 with runs of "f".
TEST(RenderSpeed, CutTextsAreQtsOwn)
{
    test::ensureGuiApplication();
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(int(std::lround(300 / 0.0254)));
    device.setDotsPerMeterY(int(std::lround(300 / 0.0254)));
    std::vector<std::string> todos = conAzar(200, 30, 7);
    for (const std::string &t : latinosAlAzar(300, 30, 11))
        todos.push_back(t);
    for (bool bold : {false, true}) {
        const QFontMetricsF m(reportFont(8, bold), &device);
        for (const std::string &t : todos)
            for (double ancho = 0.5; ancho < 45; ancho += 0.37) {
                RenderedDocument d;
                d.fontSize = 8;
                d.layouts.push_back(Layout{{{"A", ancho, ColumnLayout::Align::Left}}});
                Line l;
                l.kind = bold ? LineKind::GroupFooter : LineKind::Detail;
                l.texts = {t};
                // A footer's label carries a text value only for the key it
                // keeps whole; this one has none, so all of it may be cut.
                if (!bold)
                    l.values = {rt::Variant(t)};
                const std::vector<CellPlan> celdas = planLine(d, l, 1000);
                if (t.empty() || celdas.at(0).fits)
                    continue;
                const std::string qt =
                    m.elidedText(QString::fromStdString(t), Qt::ElideRight, (ancho - 1.0) * (300 / 25.4)).toStdString();
                ASSERT_EQ(celdas[0].text, qt) << "[" << t << "] in " << ancho << " mm";
            }
    }
}

// A page of texts that fit their cells and of the same texts cut in narrow
// ones, in every alignment and both weights, some drawn from the measured
// widths (amounts, dates, codes, accented words, their cut forms ending in
// "…") and some still shaped (a ligature, a blank at an end, a sign past
// Latin-1): each glyph lands where Qt's own one-line text drawing puts it,
// in the program's PDF (to a thousandth of a point) and through Qt's PDF
// engine (the same text objects).
TEST(RenderSpeed, PlainTextsArePlacedWhereTheTextLayoutPlacesThem)
{
    test::ensureGuiApplication();
    RenderedDocument d;
    d.title = "Prueba";
    d.fontSize = 8;
    d.linesPerPage = 40;
    d.landscape = true;
    d.layouts.push_back(Layout{{{"Izquierda", 90, ColumnLayout::Align::Left},
                                {"Derecha", 90, ColumnLayout::Align::Right},
                                {"Centro", 90, ColumnLayout::Align::Center}}});
    d.layouts.push_back(Layout{{{"Izquierda", 14, ColumnLayout::Align::Left},
                                {"Derecha", 21, ColumnLayout::Align::Right},
                                {"Centro", 9, ColumnLayout::Align::Center}}});
    Page p;
    const std::vector<std::string> &t = textos();
    for (std::size_t i = 0; i < t.size(); ++i) {
        Line l;
        l.kind = i % 2 == 0 ? LineKind::Detail : LineKind::SummaryRow;
        if (i % 3 == 0)
            l.kind = LineKind::GroupFooter;
        l.texts = {t[i], t[(i + 3) % t.size()], t[(i + 7) % t.size()]};
        p.lines.push_back(l);
        // The same texts in narrow cells, most of them cut.
        l.layout = 1;
        p.lines.push_back(l);
    }
    d.pages.push_back(p);

    const testsupport::ScratchFolder scratch("render-speed-");
    const std::filesystem::path carpeta = scratch.path();
    const std::string propia = (carpeta / "render_speed_propia.pdf").string();
    const std::string pintada = (carpeta / "render_speed_pintada.pdf").string();
    const std::string qt = (carpeta / "render_speed_qt.pdf").string();
    writePdf(d, propia, PdfEngine::Own);
    writePdf(d, pintada, PdfEngine::Qt);
    int cortados = 0;
    {
        QPdfWriter writer(QString::fromStdString(qt));
        writer.setResolution(300);
        writer.setPageLayout(pageLayoutOf(d));
        QPainter painter(&writer);
        const double mm = writer.resolution() / 25.4;
        const double alto = writer.height() / double(d.linesPerPage);
        double y = 0;
        const Qt::Alignment alineado[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
        for (std::size_t i = 0; i < p.lines.size(); ++i) {
            const Line &l = p.lines[i];
            painter.setFont(reportFont(d.fontSize, isBoldLine(l.kind)));
            const std::vector<CellPlan> celdas = planLine(d, l, writer.width() / mm);
            for (std::size_t c = 0; c < celdas.size(); ++c) {
                if (celdas[c].text.empty())
                    continue;
                cortados += celdas[c].fits ? 0 : 1;
                const QRectF caja(celdas[c].x * mm, y, celdas[c].width * mm, alto);
                painter.save();
                if (!celdas[c].fits)
                    painter.setClipRect(caja);
                painter.drawText(caja.adjusted(mm * 0.5, 0, -mm * 0.5, 0),
                                 int(alineado[c] | Qt::AlignVCenter) | Qt::TextSingleLine,
                                 QString::fromStdString(celdas[c].text));
                painter.restore();
            }
            y += alto;
        }
    }
    const std::vector<std::string> hechos = test::pdfTextBlocks(pintada), esperados = test::pdfTextBlocks(qt);
    const auto propios = test::pdfGlyphs(propia), deQt = test::pdfGlyphs(qt);
    std::filesystem::remove(propia);
    std::filesystem::remove(pintada);
    std::filesystem::remove(qt);
    ASSERT_GT(esperados.size(), 4 * t.size());
    EXPECT_GT(cortados, int(t.size()));
    EXPECT_EQ(hechos, esperados);

    ASSERT_EQ(propios.size(), 1u);
    ASSERT_EQ(deQt.size(), 1u);
    ASSERT_EQ(propios[0].size(), deQt[0].size());
    for (std::size_t i = 0; i < deQt[0].size(); ++i) {
        const test::PdfGlyph &a = propios[0][i], &b = deQt[0][i];
        SCOPED_TRACE("glyph " + std::to_string(i) + " [" + b.text + "]");
        // Qt's map gives a ligature its own character ("ﬁ"), the program's the letters it joins.
        EXPECT_EQ(QString::fromStdString(a.text).normalized(QString::NormalizationForm_KC),
                  QString::fromStdString(b.text).normalized(QString::NormalizationForm_KC));
        EXPECT_NEAR(a.x, b.x, 1e-3);
        EXPECT_NEAR(a.y, b.y, 1e-3);
        EXPECT_NEAR(a.size, b.size, 1e-3);
    }
}

// The whole document as one Qt JSON tree: what the file held before its
// pages were written straight into the text.
// A value's kind and text, to find its expected JSON by.
std::string clave(const rt::Variant &v)
{
    return std::to_string(int(v.type())) + "|" + (v.isNull() || v.isEmpty() ? std::string() : rt::CStr(v));
}

struct Valor
{
    rt::Variant valor;
    QJsonObject json; // as the file holds it
};

std::string comoQt(const RenderedDocument &doc, const std::map<std::string, QJsonObject> &jsonDe)
{
    QJsonObject root;
    root["format"] = SavedReportFormat;
    root["version"] = SavedReportVersion;
    root["report"] = QString::fromStdString(doc.reportName);
    root["title"] = QString::fromStdString(doc.title);
    root["company"] = QString::fromStdString(doc.company);
    root["filter"] = QString::fromStdString(doc.filter);
    root["printDate"] = QString::fromStdString(doc.printDate);
    root["page"] =
        QJsonObject{{"orientation", "portrait"}, {"fontSize", doc.fontSize}, {"linesPerPage", doc.linesPerPage}};
    QJsonArray layouts;
    for (const Layout &l : doc.layouts) {
        QJsonArray cols;
        for (const ColumnLayout &c : l.columns)
            cols.append(
                QJsonObject{{"heading", QString::fromStdString(c.heading)}, {"width", c.width}, {"align", "left"}});
        layouts.append(QJsonObject{{"columns", cols}});
    }
    root["layouts"] = layouts;
    QJsonArray pages;
    for (const Page &p : doc.pages) {
        QJsonArray lines;
        for (const Line &line : p.lines) {
            QJsonObject o;
            o["kind"] = lineKindName(line.kind);
            if (line.layout != 0)
                o["layout"] = line.layout;
            if (line.level != 0)
                o["level"] = line.level;
            QJsonArray texts;
            for (const std::string &t : line.texts)
                texts.append(QString::fromStdString(t));
            o["texts"] = texts;
            if (!line.values.empty()) {
                QJsonArray values;
                for (const rt::Variant &v : line.values)
                    values.append(v.type() == rt::VarType::String
                                      ? QJsonObject{{"t", "text"}, {"v", QString::fromStdString(v.toString())}}
                                      : jsonDe.at(clave(v)));
                o["values"] = values;
            }
            lines.append(o);
        }
        pages.append(QJsonObject{{"lines", lines}});
    }
    root["pages"] = pages;
    return QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
}

// Every escape, UTF-8 whole and broken, every kind of value, lines with and
// without layout, level and values, and an empty page: the same bytes as
// Qt's writer, and read back to the same texts.
TEST(RenderSpeed, SavedReportTextIsQtsJson)
{
    std::vector<std::string> raros = textos();
    std::string controles;
    for (int c = 1; c < 0x20; ++c)
        controles += char(c);
    controles += "\x7f";
    raros.push_back(controles);
    raros.push_back(std::string("con\0nulo", 8));
    raros.push_back("roto \xC3 y \xE2\x82 y \xFF\xFE");
    raros.push_back("largo de más \xC0\xAF y sustituto \xED\xA0\x80");
    raros.push_back("\xEF\xBB\xBF"
                    "con marca de orden y \xEF\xBF\xBF");
    raros.push_back("emoji \xF0\x9F\x98\x80 y U+10FFFF \xF4\x8F\xBF\xBF");

    RenderedDocument doc;
    doc.reportName = "RP_CTACTE.rpt";
    doc.title = "Cuenta \"corriente\"";
    doc.company = "Empresa \\ Demo";
    doc.filter = "Cuenta: 110301001";
    doc.printDate = "13/12/2026";
    doc.fontSize = 8;
    doc.linesPerPage = 65;
    doc.layouts.push_back(Layout{{{"Fecha", 20, ColumnLayout::Align::Left}}});
    doc.layouts.push_back(Layout{{{"Saldo", 25.5, ColumnLayout::Align::Left}}});
    rt::DateTime dia;
    ASSERT_TRUE(rt::DateTime::parseIso("2026-12-31", dia));
    const std::vector<Valor> tabla = {
        {rt::Variant(), QJsonObject{{"t", "empty"}}},
        {rt::Variant::null(), QJsonObject{{"t", "null"}}},
        {rt::Variant(true), QJsonObject{{"t", "boolean"}, {"v", true}}},
        {rt::Variant(false), QJsonObject{{"t", "boolean"}, {"v", false}}},
        {rt::Variant(std::int32_t(-7)), QJsonObject{{"t", "integer"}, {"v", "-7"}}},
        {rt::Variant(std::int64_t(9007199254740993LL)), QJsonObject{{"t", "integer"}, {"v", "9007199254740993"}}},
        {rt::Variant(rt::Currency::parse("-143417134.27")), QJsonObject{{"t", "currency"}, {"v", "-1434171342700"}}},
        {rt::Variant(0.1), QJsonObject{{"t", "double"}, {"v", 0.1}}},
        {rt::Variant(2.0), QJsonObject{{"t", "double"}, {"v", 2.0}}},
        {rt::Variant(-1.5e300), QJsonObject{{"t", "double"}, {"v", -1.5e300}}},
        {rt::Variant(dia), QJsonObject{{"t", "date"}, {"v", "2026-12-31"}}},
        {rt::Variant(std::string("texto \"citado\"\n")), QJsonObject{{"t", "text"}, {"v", "texto \"citado\"\n"}}},
    };
    std::vector<rt::Variant> valores;
    std::map<std::string, QJsonObject> jsonDe;
    for (const Valor &v : tabla) {
        valores.push_back(v.valor);
        jsonDe[clave(v.valor)] = v.json;
    }
    Page p;
    Line cabecera;
    cabecera.kind = LineKind::PageHeader;
    cabecera.texts = {doc.company, doc.title, "", doc.printDate, "Página 1 de 2"};
    p.lines.push_back(cabecera);
    for (std::size_t i = 0; i < raros.size(); ++i) {
        Line l;
        l.kind = i % 3 == 0 ? LineKind::Detail : i % 3 == 1 ? LineKind::GroupHeader : LineKind::GroupFooter;
        l.layout = int(i % 2);
        l.level = int(i % 4);
        l.texts = {raros[i], raros[(i + 1) % raros.size()]};
        if (i % 2 == 0)
            l.values = {valores[i % valores.size()], rt::Variant(raros[i])};
        p.lines.push_back(l);
    }
    Line todos;
    todos.texts.assign(valores.size(), "x");
    todos.values = valores;
    p.lines.push_back(todos);
    doc.pages.push_back(p);
    doc.pages.push_back(Page{});

    const std::string texto = toSavedReportJson(doc);
    EXPECT_EQ(texto, comoQt(doc, jsonDe));
    RenderedDocument leido = fromSavedReportJson(texto, "prueba.rpt");
    ASSERT_EQ(leido.pages.size(), 2u);
    ASSERT_EQ(leido.pages[0].lines.size(), p.lines.size());
    EXPECT_EQ(leido.pages[0].lines[2].texts, p.lines[2].texts);
    EXPECT_EQ(leido.pages[0].lines.back().values.at(6).toCurrency().raw(), valores[6].toCurrency().raw());
}

} // namespace
} // namespace report
