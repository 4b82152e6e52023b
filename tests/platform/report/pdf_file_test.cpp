// The program's own PDF: a file readers accept (every object where the
// cross-reference table says, the fonts' programs loadable), the glyphs of
// the embedded faces kept only where a page uses them, and texts of any
// script read back as they were drawn, on many pages drawn at once.
#include "platform/report/page_painter.h"
#include "platform/report/pdf_file.h"
#include "platform/report/pdf_font.h"
#include "platform/report/pdf_page.h"
#include "platform/report/pdf_writer.h"
#include "platform/report/rendered_document.h"
#include "report_test_support.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QPainterPath>
#include <QRawFont>

#include <filesystem>
#include <regex>

namespace report {
namespace {

RenderedDocument documento(int paginas, const std::vector<std::string> &textos)
{
    RenderedDocument d;
    d.title = "Prueba PDF";
    d.company = "Empresa";
    d.printDate = "13/12/2026";
    d.fontSize = 8;
    d.linesPerPage = 30;
    d.layouts.push_back(
        Layout{{{"Texto", 120, ColumnLayout::Align::Left}, {"Importe", 40, ColumnLayout::Align::Right}}});
    for (int p = 0; p < paginas; ++p) {
        Page page;
        for (std::size_t i = 0; i < textos.size(); ++i) {
            Line l;
            l.texts = {textos[i] + " " + std::to_string(p + 1), std::to_string(p * 100 + int(i)) + ",00"};
            page.lines.push_back(l);
        }
        d.pages.push_back(page);
    }
    return d;
}

std::string temporal(const std::string &nombre)
{
    static const testsupport::ScratchFolder carpeta("pdf-file-");
    return carpeta.file(nombre);
}

// Every object the table lists starts where it says; the trailer's
// startxref points at the table; the page tree counts the pages.
void esLegible(const std::string &pdf, std::size_t paginas)
{
    ASSERT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(pdf, m, std::regex(R"(startxref\n(\d+)\n%%EOF\n$)")));
    const std::size_t xref = std::stoul(m[1]);
    ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
    std::size_t at = pdf.find('\n', xref + 5) + 1;
    ASSERT_TRUE(std::regex_search(pdf.begin() + long(xref), pdf.end(), m, std::regex(R"(xref\n0 (\d+)\n)")));
    const int objetos = std::stoi(m[1]);
    at += 20; // the free entry
    for (int id = 1; id < objetos; ++id, at += 20) {
        const std::size_t offset = std::stoul(pdf.substr(at, 10));
        ASSERT_EQ(pdf.compare(offset, std::to_string(id).size() + 6, std::to_string(id) + " 0 obj"), 0) << id;
    }
    EXPECT_NE(pdf.find("/Count " + std::to_string(paginas) + " "), std::string::npos);
}

TEST(PdfFile, ManyPagesDrawnAtOnceReadBackInOrder)
{
    test::ensureGuiApplication();
    const std::vector<std::string> textos = {"Factura de venta 0001-00000185B", "Nota de crédito Ñandú",
                                             "Recibo proforma", "Pedido 漢字 €", "fi ff ffl office"};
    const RenderedDocument d = documento(40, textos);
    const std::string archivo = temporal("pdf_file_many.pdf");
    writePdf(d, archivo);
    const std::string pdf = test::readFile(archivo);
    esLegible(pdf, 40);
    const std::vector<std::string> paginas = test::pdfPageTexts(archivo);
    std::filesystem::remove(archivo);
    ASSERT_EQ(paginas.size(), 40u);
    for (std::size_t p = 0; p < paginas.size(); ++p)
        for (std::size_t i = 0; i < textos.size(); ++i) {
            const std::string esperado = textos[i] + " " + std::to_string(p + 1);
            EXPECT_NE(paginas[p].find(esperado + "\n"), std::string::npos) << esperado << " in\n" << paginas[p];
            EXPECT_NE(paginas[p].find(std::to_string(p * 100 + int(i)) + ",00\n"), std::string::npos);
        }
    // The same file twice: the pages drawn on several threads do not change it.
    writePdf(d, archivo);
    std::string otra = test::readFile(archivo);
    std::filesystem::remove(archivo);
    const std::regex fecha(R"(/CreationDate \(D:\d+\))");
    EXPECT_EQ(std::regex_replace(otra, fecha, ""), std::regex_replace(pdf, fecha, ""));
}

TEST(PdfFile, AReportWithoutPagesIsOneBlankPage)
{
    test::ensureGuiApplication();
    const RenderedDocument d = documento(0, {});
    const std::string archivo = temporal("pdf_file_empty.pdf");
    writePdf(d, archivo);
    esLegible(test::readFile(archivo), 1);
    const auto glifos = test::pdfGlyphs(archivo);
    std::filesystem::remove(archivo);
    ASSERT_EQ(glifos.size(), 1u);
    EXPECT_TRUE(glifos[0].empty());
}

// The embedded face is a TrueType file of its own: it loads, the glyphs a
// page used (and those they are built from) keep their outlines and
// advances under their numbers, and the others are empty.
TEST(PdfFile, TheSubsetKeepsTheUsedGlyphsOnly)
{
    test::ensureGuiApplication();
    const QRawFont raw = plainFont(8, false).raw;
    ASSERT_TRUE(PdfFont::embeddable(raw));
    PdfFont font(raw);
    const QList<quint32> usados = raw.glyphIndexesForString(QStringLiteral("Año 2026 Ñ"));
    const QList<quint32> otros = raw.glyphIndexesForString(QStringLiteral("XYZ"));
    std::vector<std::uint32_t> lista(usados.begin(), usados.end());
    const std::string subset = font.subset(lista);
    const QRawFont cargada(QByteArray(subset.data(), qsizetype(subset.size())), raw.pixelSize());
    ASSERT_TRUE(cargada.isValid());
    for (quint32 g : usados) {
        EXPECT_EQ(cargada.pathForGlyph(g).boundingRect(), raw.pathForGlyph(g).boundingRect()) << g;
        EXPECT_EQ(cargada.advancesForGlyphIndexes({g}), raw.advancesForGlyphIndexes({g})) << g;
    }
    for (quint32 g : otros)
        EXPECT_TRUE(cargada.pathForGlyph(g).isEmpty()) << g;
    EXPECT_LT(subset.size(), std::size_t(raw.fontTable("glyf").size()) / 4);
}

// A face of PostScript outlines cannot be embedded the program's way: the
// face set refuses it, and the writer then leaves the file to Qt's engine.
TEST(PdfFile, AFaceWithoutTrueTypeOutlinesIsRefused)
{
    test::ensureGuiApplication();
    const char *const archivo = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
    ASSERT_TRUE(std::filesystem::exists(archivo)) << "scripts/setup installs fonts-urw-base35";
    const QRawFont cff(QString::fromLatin1(archivo), 33);
    ASSERT_TRUE(cff.isValid());
    EXPECT_FALSE(PdfFont::embeddable(cff));
    int reservados = 0;
    PdfFaces caras([&] { return ++reservados; });
    EXPECT_THROW(caras.of(cff), FaceNotEmbeddable);
    EXPECT_EQ(reservados, 0);
    EXPECT_EQ(caras.of(plainFont(8, true).raw).id, 1);
}

TEST(PdfFile, NumbersAndTextStringsAsAPdfWritesThem)
{
    struct Caso
    {
        double valor;
        const char *texto;
    } casos[] = {
        {0, "0"},           {-0.00001, "0"},     {33, "33"},     {0.24, "0.24"},   {-0.24, "-0.24"},
        {813.68, "813.68"}, {1.0 / 3, "0.3333"}, {2.99999, "3"}, {-12.5, "-12.5"}, {1234567.0625, "1234567.0625"}};
    for (const Caso &c : casos) {
        std::string s;
        appendNumber(s, c.valor);
        EXPECT_EQ(s, c.texto) << c.valor;
    }
    EXPECT_EQ(pdfTextString("Año €"), "<FEFF004100F1006F002020AC>");
    EXPECT_EQ(pdfName("TRVXAA+DejaVu Sans#(1)"), "TRVXAA+DejaVu#20Sans#23#281#29");
}

} // namespace
} // namespace report
