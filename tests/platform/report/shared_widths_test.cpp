// The advances and kerning of the report's fonts are taken once for the
// process and read by every thread that draws pages, whichever thread took a
// value first. Each thread must still measure and place every text as Qt's
// own layout does on that thread, at every size and weight: random texts and
// fonts (the same on every run) measured by several threads at once, each
// against the text layout it makes itself.
#include "platform/report/page_fit.h"
#include "report_test_support.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QString>
#include <QTextLayout>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace report {
namespace {

struct Caso
{
    std::string texto;
    double puntos = 8;
    bool negrita = false;
};

std::string describe(const Caso &c)
{
    char tamano[32];
    std::snprintf(tamano, sizeof tamano, "%.2f", c.puntos);
    return "[" + c.texto + "] " + tamano + " pt" + (c.negrita ? " bold" : "");
}

// Printable ASCII, the letters of Latin-1 past it, runs of "f" and the pairs a
// font kerns; sizes a report may ask for, both weights.
std::vector<Caso> casosAlAzar(int cuantos, unsigned semilla)
{
    static const double tamanos[] = {6, 7, 7.5, 8, 8.5, 9, 10, 11.5, 14};
    static const char extras[] = "fffiflAVTWYLo.,-0123456789 ";
    std::mt19937 azar(semilla);
    std::uniform_int_distribution<int> largo(1, 28), letra(0x20, 0xff + 50), tamano(0, 8), negrita(0, 1);
    std::vector<Caso> out;
    for (int i = 0; i < cuantos; ++i) {
        QString s;
        for (int n = largo(azar); n > 0; --n) {
            int c = letra(azar);
            if (c > 0xff)
                c = extras[c % (sizeof extras - 1)];
            else if (c >= 0x7f && c < 0xa0)
                c = 0xf1; // ñ
            s += QChar(c);
        }
        out.push_back({s.toStdString(), tamanos[tamano(azar)], negrita(azar) == 1});
    }
    return out;
}

// Qt's own, on the calling thread: the text's width and each glyph's pen, at
// the resolution the pages are measured at.
struct Medida
{
    double ancho = 0;
    std::vector<double> plumas;
};

Medida deQt(const Caso &c)
{
    thread_local const QImage device = [] {
        QImage d(1, 1, QImage::Format_RGB32);
        d.setDotsPerMeterX(int(std::lround(measuringDpi() / 0.0254)));
        d.setDotsPerMeterY(int(std::lround(measuringDpi() / 0.0254)));
        return d;
    }();
    const QFont font = reportFont(c.puntos, c.negrita);
    const QString texto = QString::fromStdString(c.texto);
    Medida m;
    m.ancho = QFontMetricsF(font, &device).horizontalAdvance(texto);
    QTextLayout layout(texto, font, &device);
    layOutSingleLine(layout);
    for (const QGlyphRun &run : layout.glyphRuns())
        for (const QPointF &p : run.positions())
            m.plumas.push_back(p.x());
    return m;
}

// What the page asks for the text: its cell's need (the width plus the
// cell's margins, in millimetres) and, for a text of plain glyphs, each
// glyph's pen; the first difference from Qt's, or "".
std::string diferencia(const Caso &c)
{
    const Medida qt = deQt(c);
    RenderedDocument d;
    d.fontSize = c.puntos;
    d.layouts.push_back(Layout{{{"A", 1000, ColumnLayout::Align::Left}}});
    Line l;
    l.kind = c.negrita ? LineKind::GroupFooter : LineKind::Detail;
    l.texts = {c.texto};
    const double necesita = planLine(d, l, 1000).at(0).neededMm;
    const double esperado = qt.ancho / (measuringDpi() / 25.4) + 1.0;
    if (necesita != esperado)
        return describe(c) + ": needs " + std::to_string(necesita) + " mm, Qt " + std::to_string(esperado);
    std::vector<double> plumas;
    std::vector<char16_t> letras;
    if (!plainGlyphOffsets(c.texto, c.puntos, c.negrita, plumas, letras))
        return {};
    if (plumas.size() != qt.plumas.size() + 1 || plumas.back() != qt.ancho)
        return describe(c) + ": " + std::to_string(plumas.size() - 1) + " glyphs " + std::to_string(plumas.back()) +
               " wide, Qt " + std::to_string(qt.plumas.size()) + " glyphs " + std::to_string(qt.ancho) + " wide";
    for (std::size_t i = 0; i < qt.plumas.size(); ++i)
        if (plumas[i] != qt.plumas[i])
            return describe(c) + ": glyph " + std::to_string(i) + " at " + std::to_string(plumas[i]) + ", Qt " +
                   std::to_string(qt.plumas[i]);
    return {};
}

TEST(SharedWidths, EveryThreadMeasuresWhatQtMeasuresOnIt)
{
    test::ensureGuiApplication();
    const std::vector<Caso> casos = casosAlAzar(1500, 104);
    // Each thread starts at another place in the cases and goes through all
    // of them: the first to meet a font checks it and the first to meet a
    // pair takes its kerning, the others read what it stored.
    constexpr int Hilos = 6;
    std::vector<std::string> fallas(Hilos);
    std::vector<std::thread> hilos;
    for (int h = 0; h < Hilos; ++h)
        hilos.emplace_back([&, h] {
            for (std::size_t k = 0; k < casos.size() && fallas[std::size_t(h)].empty(); ++k)
                fallas[std::size_t(h)] = diferencia(casos[(k + std::size_t(h) * casos.size() / Hilos) % casos.size()]);
        });
    for (std::thread &t : hilos)
        t.join();
    for (int h = 0; h < Hilos; ++h)
        EXPECT_EQ(fallas[std::size_t(h)], "") << "thread " << h;
    // And once more on this thread, which met none of them before.
    for (const Caso &c : casos)
        ASSERT_EQ(diferencia(c), "");
}

} // namespace
} // namespace report
