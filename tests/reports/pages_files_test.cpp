// Pages only where there are pages, as the operator gets the reports of a
// 20,000-line demo through the real request and driver. The customer and
// supplier statements written as HTML, RTF and the spreadsheet hold one
// section per account that has lines in the ledger (counted apart, by SQL),
// none opened again for a page; their pages and their PDF never end with an
// account's header whose lines start on the next page. And the totals of
// the payments, retentions and summarised statement show the account's name
// whole, as the header above them does, in both modes.
#include "ledger_reports_fixture.h"

#include "db/demo_fixture.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/exporters.h"
#include "platform/report/page_fit.h"
#include "platform/report/report_flow.h"

#include <QXmlStreamReader>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace reportstest {
namespace {

const bool demo20000 = (demotest::setDemoOptions(20000), true);

using Foto = report_form::FotoFormulario;

const std::string Continuacion = "(continuación)";

// What a flowing file shows: its sections, and the text of each caption
// (the group headers that open a section).
struct Secciones
{
    std::size_t cuantas = 0;
    std::vector<std::string> titulos;
};

Secciones deHtml(const std::string &html)
{
    Secciones s;
    for (std::size_t at = html.find("<table>"); at != std::string::npos; at = html.find("<table>", at + 1))
        ++s.cuantas;
    static const std::regex titulo(R"(<h([234])>(.*?)</h\1>)");
    for (std::sregex_iterator it(html.begin(), html.end(), titulo), end; it != end; ++it)
        s.titulos.push_back((*it)[2]);
    return s;
}

// A caption is a row as wide as the page, with the group's indent; a run of
// them opens a section.
Secciones deRtf(const std::string &rtf)
{
    Secciones s;
    static const std::regex fila(R"(\\trowd[^\n]*\n\\pard\\plain\\intbl(\\li\d+)?[^ ]* (.*?)\\cell(\\row)?)");
    bool enTitulos = false;
    for (std::sregex_iterator it(rtf.begin(), rtf.end(), fila), end; it != end; ++it) {
        const bool titulo = (*it)[1].matched;
        if (titulo) {
            s.titulos.push_back((*it)[2]);
            if (!enTitulos)
                ++s.cuantas;
        }
        enTitulos = titulo;
    }
    return s;
}

// Each section starts after an empty row; its captions are the rows between
// that and the row of its column headings.
Secciones deHojaDeCalculo(const std::string &xml, const std::string &primerEncabezado)
{
    Secciones s;
    QXmlStreamReader x(QByteArray::fromStdString(xml));
    bool enTitulos = false;
    std::vector<std::string> celdas;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"Row")
            celdas.clear();
        else if (x.isStartElement() && x.name() == u"Data")
            celdas.push_back(x.readElementText().toStdString());
        else if (x.isEndElement() && x.name() == u"Row") {
            if (celdas.empty()) {
                ++s.cuantas;
                enTitulos = true;
            } else if (enTitulos && celdas.front() == primerEncabezado) {
                enTitulos = false;
            } else if (enTitulos) {
                s.titulos.push_back(celdas.front());
            }
        }
    }
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    return s;
}

// The account code a caption names.
std::string codigoDe(const std::string &titulo)
{
    static const std::regex codigo(R"(\b\d{6,}\b)");
    std::smatch m;
    return std::regex_search(titulo, m, codigo) ? m.str() : std::string();
}

std::string lee(const std::string &archivo)
{
    std::ifstream in(archivo, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class PaginasYArchivos : public LedgerReportsTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(demo20000);
        LedgerReportsTest::SetUp();
    }

    void corre(const Caso &c)
    {
        prepara(c);
        dialogs->clearShown();
        dialogs->alwaysAnswerFor("Aviso al operador", vb::Abort);
        if (!c.conProforma)
            dialogs->alwaysAnswerFor("Atención", vb::No);
    }

    // The accounts of one side whose statement lists lines: the accounts'
    // own movements in the ledger (no summary, opening or closing lines),
    // proformas left out.
    std::set<std::string> cuentasConLineas(bool compras)
    {
        std::set<std::string> out;
        for (const demotest::Row &r : sql().rows(
                 std::string("SELECT DISTINCT m.CUENTA FROM MV_ASIENTOS m JOIN MA_CUENTAS c ON c.CODIGO = m.CUENTA "
                             "WHERE m.ESRESUMEN = 0 AND m.ES_SALDO_APERTURA = 0 AND COALESCE(m.EsCierre, 0) = 0 "
                             "AND m.FECHA <= '2026-12-31' AND ") +
                 (compras ? "c.tipovista IN ('PR', 'PE') AND m.TC NOT IN ('FPC', 'NCCP', 'PGFP', 'NCPE')"
                          : "c.tipovista IN ('CL', 'CM', 'CB') AND m.TC NOT IN ('FP', 'NCFP', 'CBFP')")))
            out.insert(r[0].text);
        return out;
    }

    void unaSeccionPorCuenta(const std::string &formato, const Secciones &s, const std::set<std::string> &cuentas)
    {
        SCOPED_TRACE(formato);
        EXPECT_EQ(s.cuantas, cuentas.size());
        std::map<std::string, int> vistas;
        for (const std::string &t : s.titulos) {
            EXPECT_EQ(t.find(Continuacion), std::string::npos) << t;
            ++vistas[codigoDe(t)];
        }
        for (const std::string &c : cuentas)
            EXPECT_EQ(vistas[c], 1) << "account " << c << " opens " << vistas[c] << " sections";
        for (const auto &[c, n] : vistas)
            EXPECT_TRUE(cuentas.count(c)) << "a section of " << c << ", which has no lines";
    }

    void revisaEstadoDeCuenta(bool compras)
    {
        const Caso estado{"RP_CTACTE2S", 0, compras, false, {}};
        corre(estado);
        const report::RenderedDocument &doc = ejecuta();
        ASSERT_GT(doc.pages.size(), 20u);
        const std::set<std::string> cuentas = cuentasConLineas(compras);
        ASSERT_GT(cuentas.size(), 100u);

        // The pages: broken inside accounts, never right after a header.
        std::set<std::string> encabezados;
        int partidas = 0;
        for (std::size_t p = 0; p < doc.pages.size(); ++p) {
            const std::vector<report::Line> &lineas = doc.pages[p].lines;
            for (const report::Line &l : lineas)
                if (l.kind == report::LineKind::GroupHeader) {
                    encabezados.insert(l.texts.at(0));
                    partidas += l.texts.at(0).find(Continuacion) != std::string::npos;
                }
            if (p + 1 < doc.pages.size()) {
                EXPECT_NE(lineas.back().kind, report::LineKind::GroupHeader)
                    << "page " << p + 1 << " ends with " << lineas.back().texts.at(0);
            }
        }
        EXPECT_GT(partidas, 10) << "accounts going on over a page break";

        const std::string carpeta = this->carpeta() + "/exportados/";
        std::filesystem::create_directories(carpeta);
        ASSERT_TRUE(exporta(report::exportcode::Pdf, carpeta + "estado.pdf"));
        const std::vector<std::string> paginas = report::test::pdfPageTexts(carpeta + "estado.pdf");
        ASSERT_EQ(paginas.size(), doc.pages.size());
        for (std::size_t p = 0; p + 1 < paginas.size(); ++p) {
            std::string texto = paginas[p];
            while (!texto.empty() && texto.back() == '\n')
                texto.pop_back();
            const std::string ultima = texto.substr(texto.rfind('\n') + 1);
            EXPECT_FALSE(encabezados.count(ultima)) << "the PDF's page " << p + 1 << " ends with " << ultima;
        }

        ASSERT_TRUE(exporta(report::exportcode::Html, carpeta + "estado.html"));
        unaSeccionPorCuenta("HTML", deHtml(lee(carpeta + "estado.html")), cuentas);
        ASSERT_TRUE(exporta(report::exportcode::Rtf, carpeta + "estado.rtf"));
        unaSeccionPorCuenta("RTF", deRtf(lee(carpeta + "estado.rtf")), cuentas);
        ASSERT_TRUE(exporta(report::exportcode::Spreadsheet, carpeta + "estado.xls"));
        unaSeccionPorCuenta("spreadsheet", deHojaDeCalculo(lee(carpeta + "estado.xls"), "Fecha"), cuentas);
    }
};

TEST_F(PaginasYArchivos, TheCustomersStatementHasOneSectionPerAccountAndNoHeaderAloneAtAPagesFoot)
{
    revisaEstadoDeCuenta(false);
}

TEST_F(PaginasYArchivos, TheSuppliersStatementHasOneSectionPerAccountAndNoHeaderAloneAtAPagesFoot)
{
    revisaEstadoDeCuenta(true);
}

TEST_F(PaginasYArchivos, EveryAccountsTotalShowsTheNameItsHeaderShowsInBothModes)
{
    const auto cuentasDelLado = [](Foto &f) {
        const std::string titulo = f.ModoCompras ? "210101" : "110301";
        f.setTexto("CUENTA_DESDE", titulo + "001");
        f.setTexto("CUENTA_HASTA", titulo + "999");
    };
    std::vector<Caso> casos;
    for (bool compras : {false, true}) {
        casos.push_back({"RP_CtaCteResumidoKV", 4, compras, false, {}});
        casos.push_back({"RP_CobPag", 10, compras, false, cuentasDelLado});
        casos.push_back({"RP_CobPagRetenciones", 15, compras, false, cuentasDelLado});
    }
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.archivo + (c.compras ? " (compras)" : " (ventas)"));
        corre(c);
        const report::RenderedDocument &doc = ejecuta(true);
        ASSERT_FALSE(doc.pages.empty());
        const double ancho = report::printableWidthMm(doc);
        std::map<int, std::string> encabezado; // the last header of each level
        int totales = 0, cortados = 0;
        for (const report::Line *l : report::test::allLines(doc)) {
            if (l->kind == report::LineKind::GroupHeader && l->texts.at(0).find(Continuacion) == std::string::npos)
                encabezado[l->level] = l->texts.at(0);
            if (l->kind != report::LineKind::GroupFooter || l->layout != 0)
                continue;
            ++totales;
            EXPECT_EQ(l->texts.at(0), "Total " + encabezado[l->level]);
            const std::vector<report::CellPlan> celdas = report::planLine(doc, *l, ancho);
            ASSERT_FALSE(celdas.empty());
            if (celdas[0].text != l->texts.at(0) && ++cortados <= 5)
                ADD_FAILURE() << "\"" << l->texts.at(0) << "\" prints as \"" << celdas[0].text << "\"";
        }
        EXPECT_EQ(cortados, 0) << "of " << totales << " totals";
        EXPECT_GT(totales, 50);
    }
}

} // namespace
} // namespace reportstest
