// Whole figures and readable cells: what the page check reports, how the
// layout makes room for numbers and headings, and that a total too wide for
// any column still reaches the paper whole.
#include "platform/report/page_fit.h"
#include "platform/report/pdf_writer.h"
#include "platform/report/saved_report.h"
#include "platform/runtime/currency.h"
#include "report_test_support.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace report {
namespace {

const std::string Total12 = "123.456.789.012,34";

rt::Variant importe(const char *text)
{
    return rt::Variant(rt::Currency::parse(text));
}

Line line(LineKind kind, std::vector<std::string> texts, std::vector<rt::Variant> values = {})
{
    Line l;
    l.kind = kind;
    l.texts = std::move(texts);
    l.values = std::move(values);
    return l;
}

// A definition run on the demo database, its pages held.
RenderedDocument corridaDe(const std::string &archivo, const std::string &definicion)
{
    test::ensureGuiApplication();
    test::Workspace ws;
    test::ScopedOutputDoubles outputs;
    ws.write(archivo, definicion);
    return test::runOnDemo(ws, archivo);
}

// One page: headings, a detail line and a grand total, over a text column
// and an amount column of the given widths.
RenderedDocument documento(double detalle, double importeMm, const std::string &total, const std::string &texto)
{
    RenderedDocument d;
    d.title = "Prueba";
    d.fontSize = 8;
    d.linesPerPage = 60;
    Layout l;
    l.columns.push_back({"Detalle", detalle, ColumnLayout::Align::Left});
    l.columns.push_back({"Importe", importeMm, ColumnLayout::Align::Right});
    d.layouts.push_back(l);
    Page p;
    p.lines.push_back(line(LineKind::PageHeader, {"", "Prueba", "", "", "Página 1 de 1"}));
    p.lines.push_back(line(LineKind::Headings, {"Detalle", "Importe"}));
    p.lines.push_back(line(LineKind::Detail, {texto, "12,34"}, {rt::Variant(texto), importe("12.34")}));
    p.lines.push_back(line(LineKind::ReportFooter, {"Total general", total}, {rt::Variant(), importe("1")}));
    d.pages.push_back(p);
    return d;
}

// Each case: the cell sizes, what the page holds, and which fields the check
// must find too wide before the layout is fitted (line, column, whole).
TEST(PageFit, ReportsEachFieldThatDoesNotFitItsCell)
{
    struct Caso
    {
        const char *nombre;
        double detalle, importe;
        std::string total, texto;
        std::vector<std::tuple<std::size_t, std::size_t, bool>> esperado;
    };
    const std::string largo = "Factura de servicios de electricidad del período completo de marzo";
    const Caso casos[] = {
        {"everything fits", 60, 40, "1.234,56", "Cobranza", {}},
        {"a total wider than its column", 60, 20, Total12, "Cobranza", {{3, 1, true}}},
        {"a heading wider than its column", 60, 10, "1,00", "Cobranza", {{1, 1, true}}},
        {"a long text", 30, 40, "1,00", largo, {{2, 0, false}}},
    };
    test::ensureGuiApplication();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        RenderedDocument d = documento(c.detalle, c.importe, c.total, c.texto);
        std::vector<UnfitField> u = unfitFields(d, 0);
        ASSERT_EQ(u.size(), c.esperado.size());
        for (std::size_t i = 0; i < u.size(); ++i) {
            EXPECT_EQ(u[i].line, std::get<0>(c.esperado[i]));
            EXPECT_EQ(u[i].column, std::get<1>(c.esperado[i]));
            EXPECT_EQ(u[i].whole, std::get<2>(c.esperado[i]));
            EXPECT_GT(u[i].neededMm, u[i].availableMm);
        }
        // Once the layout is fitted to the page nothing is left over the edge.
        fitColumns(d);
        EXPECT_TRUE(unfitFields(d, 0).empty());
    }
}

// A cut text ends in "…" inside its cell; a whole value too wide is drawn in
// a smaller size that fits instead; a total's label runs on over the empty
// cells after it.
TEST(PageFit, CutTextsStayInTheirCellAndWholeValuesShrink)
{
    test::ensureGuiApplication();
    RenderedDocument d = documento(30, 20, Total12, "Factura de servicios de electricidad de marzo");
    d.pages[0].lines.push_back(line(LineKind::GroupFooter, {"Total 110301003 Electricidad del Norte", ""}));
    d.layouts[0].columns.push_back({"Saldo", 20, ColumnLayout::Align::Right});
    const auto texto = planLine(d, d.pages[0].lines[2], 190);
    EXPECT_FALSE(texto[0].fits);
    EXPECT_EQ(texto[0].text.substr(texto[0].text.size() - 3), "…");
    EXPECT_EQ(texto[0].fontScale, 1);

    const auto total = planLine(d, d.pages[0].lines[3], 190);
    EXPECT_FALSE(total[1].fits);
    EXPECT_EQ(total[1].text, Total12);
    EXPECT_LT(total[1].fontScale, 1);
    EXPECT_LE((total[1].neededMm - 1) * total[1].fontScale + 1, total[1].width + 1e-9);

    const auto etiqueta = planLine(d, d.pages[0].lines[4], 190);
    EXPECT_TRUE(etiqueta[0].fits);
    EXPECT_DOUBLE_EQ(etiqueta[0].width, 70);
}

// The layout gives the amount columns what their widest values need, taking
// it from the text columns where the page is full, never below the text
// columns' headings; a page too narrow for the amounts alone keeps them
// whole on paper.
TEST(PageFit, TwelveDigitTotalsReachThePaperWhole)
{
    test::ensureGuiApplication();
    RenderedDocument d = documento(150, 30, Total12, "Cobranza");
    fitColumns(d);
    const auto &cols = d.layouts[0].columns;
    EXPECT_GT(cols[1].width, 30);
    EXPECT_LE(cols[0].width + cols[1].width, 190 + 1e-9);
    EXPECT_TRUE(unfitFields(d, 0).empty());

    // Eight amount columns of twelve-digit totals cannot fit a portrait page.
    RenderedDocument ancho = documento(10, 20, Total12, "x");
    Line &pie = ancho.pages[0].lines[3];
    for (int i = 0; i < 7; ++i) {
        ancho.layouts[0].columns.push_back({"Importe", 20, ColumnLayout::Align::Right});
        pie.texts.push_back(Total12);
        pie.values.push_back(importe("123456789012.34"));
    }
    fitColumns(ancho);
    int enteros = 0;
    for (const UnfitField &f : unfitFields(ancho, 0))
        if (f.text == Total12) {
            EXPECT_TRUE(f.whole);
            ++enteros;
        }
    EXPECT_EQ(enteros, 8);

    const testsupport::ScratchFolder scratch("page-fit-");
    const std::string pdf = scratch.file("page_fit_test.pdf");
    writePdf(ancho, pdf);
    const std::vector<std::string> paginas = test::pdfPageTexts(pdf);
    std::filesystem::remove(pdf);
    ASSERT_EQ(paginas.size(), 1u);
    std::size_t vistos = 0;
    for (std::size_t at = paginas[0].find(Total12); at != std::string::npos; at = paginas[0].find(Total12, at + 1))
        ++vistos;
    EXPECT_EQ(vistos, 8u);
}

// Through the engine: a column of 20 mm summing amounts a million times the
// ledger's prints its grand total whole, the run having widened it.
TEST(PageFit, EngineWidensAColumnForItsGrandTotal)
{
    const RenderedDocument d = corridaDe("RP_GRANDE.rpt", R"json({
  "format": "trelvox-report", "version": 1, "title": "Grande",
  "source": {"tables": [{"name": "MV_ASIENTOS", "columns": {"IMPORTE": "number", "CUENTA": "text"}}]},
  "fields": {"MV_ASIENTOS.GRANDE": "{MV_ASIENTOS.IMPORTE} * 1000000"},
  "columns": [{"heading": "Cuenta", "value": "{MV_ASIENTOS.CUENTA}", "width": 30},
              {"heading": "Importe", "value": "{MV_ASIENTOS.GRANDE}", "width": 20, "align": "right",
               "format": "#,##0.00", "total": "sum"}]
})json");
    ASSERT_FALSE(d.pages.empty());
    const Line &total = d.pages.back().lines.back();
    ASSERT_EQ(total.kind, LineKind::ReportFooter);
    EXPECT_GE(total.texts[1].size(), 18u) << total.texts[1];
    EXPECT_GT(d.layouts[0].columns[1].width, 20);
    for (std::size_t p = 0; p < d.pages.size(); ++p)
        for (const UnfitField &f : unfitFields(d, p))
            EXPECT_FALSE(f.whole) << "page " << p + 1 << ": " << f.text;
}

// A voucher's number is printed whole: its column, marked as naming
// documents, is widened to its widest number as the figures' are, and too
// narrow a page draws it smaller, never cut. A group's label keeps its key
// (the account code it carries as the label's value) whole and cuts only
// the name around it, after the key first. Each case: the label, its key,
// the cell's width, and what the drawn text must start and end with.
TEST(PageFit, DocumentNumbersAndGroupKeysAreNeverCut)
{
    test::ensureGuiApplication();
    const std::string numero = "CBFP 0002-00001164A";
    RenderedDocument d = documento(60, 20, "1,00", "Cobranza");
    d.layouts[0].columns.insert(d.layouts[0].columns.begin(), {"Comprobante", 15, ColumnLayout::Align::Left, true});
    for (Line &l : d.pages[0].lines)
        if (l.kind != LineKind::PageHeader) {
            l.texts.insert(l.texts.begin(), l.kind == LineKind::Headings ? "Comprobante"
                                            : l.kind == LineKind::Detail ? numero
                                                                         : "Total general del período de marzo");
            if (l.kind == LineKind::ReportFooter)
                l.texts[1].clear(); // the label runs on over the empty text column
            if (!l.values.empty())
                l.values.insert(l.values.begin(), l.kind == LineKind::Detail ? rt::Variant(numero) : rt::Variant());
        }
    const auto antes = planLine(d, d.pages[0].lines[2], 190);
    EXPECT_TRUE(antes[0].whole);
    EXPECT_EQ(antes[0].text, numero);
    EXPECT_LT(antes[0].fontScale, 1);
    // The grand total's label in the column is a label, no reason to widen it.
    const auto pie = planLine(d, d.pages[0].lines[3], 190);
    EXPECT_FALSE(pie[0].whole);
    fitColumns(d);
    EXPECT_TRUE(unfitFields(d, 0).empty());
    const auto despues = planLine(d, d.pages[0].lines[2], 190);
    EXPECT_TRUE(despues[0].fits);
    EXPECT_EQ(despues[0].text, numero);
    EXPECT_LT(d.layouts[0].columns[0].width, 40) << "widened to its number, not to the label";
    // The mark travels with the saved report, which the PDF of a mail is made from.
    EXPECT_TRUE(fromSavedReportJson(toSavedReportJson(d), "x").layouts[0].columns[0].whole);

    struct Caso
    {
        const char *nombre;
        std::string etiqueta, clave;
        double ancho;
        std::string empieza, termina;
        bool menor; // the key alone drawn smaller
    };
    const std::string nombre = " Sanitarios Juárez de la Provincia de Buenos Aires";
    const Caso casos[] = {
        {"the name after the code is cut", "Total 110301001" + nombre, "110301001", 40, "Total 110301001 Sanit", "…",
         false},
        {"code and name joined", "Saldo 110301001Sanitarios Juárez del Norte", "110301001", 35, "Saldo 110301001Sa",
         "…", false},
        {"the name before the code is cut", "Saldo" + nombre + " 110301001", "110301001", 40, "Saldo Sanit",
         "…110301001", false},
        {"a voucher's number kept", "Total CBFP 0002-00001164A de la cuenta corriente", numero, 50,
         "Total CBFP 0002-00001164A", "…", false},
        {"the label before a voucher's number cut", "Total CBFP 0002-00001164A", numero, 40, "…CBFP", "64A", false},
        {"room for the code alone", "Total 110301001" + nombre, "110301001", 12, "110301001", "110301001", true},
        {"a label that fits", "Total 110301001", "110301001", 40, "Total 110301001", "Total 110301001", false},
        {"no key: cut at the end", "Total 110301001" + nombre, "", 20, "Total 110", "…", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        RenderedDocument g = documento(c.ancho, 20, "1,00", "Cobranza");
        g.pages[0].lines.push_back(line(LineKind::GroupFooter, {c.etiqueta, "1,00"},
                                        {c.clave.empty() ? rt::Variant() : rt::Variant(c.clave), importe("1")}));
        const auto celdas = planLine(g, g.pages[0].lines.back(), 190);
        const std::string &t = celdas[0].text;
        EXPECT_EQ(t.substr(0, c.empieza.size()), c.empieza) << t;
        ASSERT_GE(t.size(), c.termina.size()) << t;
        EXPECT_EQ(t.substr(t.size() - c.termina.size()), c.termina) << t;
        EXPECT_EQ(celdas[0].fontScale < 1, c.menor) << celdas[0].fontScale;
        // What is drawn stays in its cell, at the size it is drawn.
        RenderedDocument dibujado = g;
        dibujado.pages[0].lines.back().texts[0] = t;
        dibujado.pages[0].lines.back().values[0] = rt::Variant();
        const auto medido = planLine(dibujado, dibujado.pages[0].lines.back(), 190);
        EXPECT_LE((medido[0].neededMm - 1) * celdas[0].fontScale + 1, c.ancho + 0.05) << t;
    }
}

// Through the engine: a column marked whole keeps its numbers whole from a
// narrow definition width, and each group's footer carries the group's key.
TEST(PageFit, EngineKeepsVoucherNumbersAndGroupKeysWhole)
{
    const RenderedDocument d = corridaDe("RP_NUMEROS.rpt", R"json({
  "format": "trelvox-report", "version": 1, "title": "Numeros",
  "source": {"tables": [{"name": "MV_ASIENTOS", "columns": {"IMPORTE": "number", "CUENTA": "text", "TC": "text",
                         "SUCURSAL": "text", "NUMERO": "text", "LETRA": "text"}}]},
  "groups": [{"key": "{MV_ASIENTOS.CUENTA}", "footer": "'Saldo ' + {MV_ASIENTOS.CUENTA} + 'Nombre de cuenta muy largo'"}],
  "columns": [{"heading": "Comprobante", "value": "{MV_ASIENTOS.TC} + ' ' + {MV_ASIENTOS.SUCURSAL} + '-' + {MV_ASIENTOS.NUMERO} + {MV_ASIENTOS.LETRA}",
               "width": 8, "whole": true},
              {"heading": "Importe", "value": "{MV_ASIENTOS.IMPORTE}", "width": 20, "align": "right",
               "format": "#,##0.00", "total": "sum"}]
})json");
    ASSERT_FALSE(d.pages.empty());
    EXPECT_TRUE(d.layouts[0].columns[0].whole);
    EXPECT_GT(d.layouts[0].columns[0].width, 20);
    int pies = 0;
    for (std::size_t p = 0; p < d.pages.size(); ++p) {
        for (const UnfitField &f : unfitFields(d, p))
            EXPECT_NE(f.kind, LineKind::Detail) << "page " << p + 1 << ": " << f.text;
        for (const Line &l : d.pages[p].lines)
            if (l.kind == LineKind::GroupFooter) {
                ASSERT_FALSE(l.values.empty());
                ASSERT_TRUE(l.values[0].isString()) << l.texts[0];
                EXPECT_EQ(l.texts[0].find("Saldo " + l.values[0].str()), 0u) << l.texts[0];
                ++pies;
            }
    }
    EXPECT_GT(pies, 0);
}

} // namespace
} // namespace report
