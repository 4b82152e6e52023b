// The files of a 20,000-line demo as the programs that open them show them,
// through the real request and driver: the account statements and the
// balances of both modes exported as RTF and laid out by a word processor,
// where every amount and label the HTML export of the same report shows
// stands whole on one line, in the HTML's order; the statements'
// spreadsheet read back by a spreadsheet program, where every date reads as
// the HTML shows it; and the sheets of the pending credit notes and of the
// collections (summary, detail, detail with its receipts' subreports), where
// every cell of every row shows the HTML's text for the same cell.
#include "ledger_reports_fixture.h"

#include "db/demo_fixture.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/exporters.h"
#include "read_back.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace reportstest {
namespace {

namespace fs = std::filesystem;

const bool demo20000 = (demotest::setDemoOptions(20000), true);

std::string lee(const std::string &archivo)
{
    std::ifstream in(archivo, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A text that reads as a date, its parts in any order, with or without a time.
bool pareceFecha(const std::string &texto)
{
    static const std::regex fecha(R"(^\d{1,4}[/-]\d{1,2}([/-]\d{1,4})?( .*)?$)");
    return std::regex_match(texto, fecha);
}

// What the HTML shows, in the order it stands.
struct Html
{
    // Its captions, headings, amounts (the right-aligned cells), dates, and
    // labels (the cells of the totals, and a cell whose text runs on over
    // the empty one after it: "Saldo anterior").
    std::vector<std::string> cifrasYRotulos;
    // Every text of its cells that reads as a date.
    std::vector<std::string> fechas;
};

Html leeHtml(const std::string &html)
{
    struct Celda
    {
        std::string texto;
        bool cifra = false;
    };
    Html out;
    std::vector<Celda> fila;
    bool total = false;
    auto empieza = [&](std::size_t at, const char *que) { return html.compare(at, std::strlen(que), que) == 0; };
    auto texto = [&](std::size_t at) {
        const std::size_t desde = html.find('>', at) + 1;
        return testsupport::xmlUnescaped(html.substr(desde, html.find("</", desde) - desde));
    };
    for (std::size_t at = 0; (at = html.find('<', at)) != std::string::npos; ++at) {
        if (empieza(at, "<h2>") || empieza(at, "<h3>") || empieza(at, "<h4>") || empieza(at, "<th>") ||
            empieza(at, "<th ")) {
            out.cifrasYRotulos.push_back(texto(at));
        } else if (empieza(at, "<tr")) {
            fila.clear();
            total = empieza(at, "<tr class=\"grupo\"") || empieza(at, "<tr class=\"total\"");
        } else if (empieza(at, "<td>") || empieza(at, "<td ")) {
            fila.push_back({texto(at), empieza(at, "<td class=\"d\"")});
        } else if (empieza(at, "</tr>")) {
            for (std::size_t i = 0; i < fila.size(); ++i) {
                const std::string &t = fila[i].texto;
                if (t.empty())
                    continue;
                const bool fecha = pareceFecha(t);
                if (fecha)
                    out.fechas.push_back(t);
                if (total || fila[i].cifra || fecha || (i + 1 < fila.size() && fila[i + 1].texto.empty()))
                    out.cifrasYRotulos.push_back(t);
            }
            fila.clear();
        }
    }
    return out;
}

class ArchivosEnSusProgramas : public LedgerReportsTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(demo20000);
        LedgerReportsTest::SetUp();
        salida = carpeta() + "/leidos/";
        fs::create_directories(salida);
    }

    // The report of `c` to the file `nombre` as `tipo`, and as HTML beside it:
    // what the HTML shows.
    Html exportaConHtml(const Caso &c, const std::string &nombre, long tipo)
    {
        prepara(c);
        dialogs->clearShown();
        dialogs->alwaysAnswerFor("Aviso al operador", vb::Abort);
        dialogs->alwaysAnswerFor("Atención", vb::No);
        if (!exporta(report::exportcode::Html, salida + nombre + ".html") || !exporta(tipo, salida + nombre)) {
            ADD_FAILURE() << "no file " << nombre;
            return {};
        }
        return leeHtml(lee(salida + nombre + ".html"));
    }

    void enterosEnElProcesador(const Caso &c, const std::string &nombre)
    {
        SCOPED_TRACE(nombre);
        const std::vector<std::string> textos =
            exportaConHtml(c, nombre + ".rtf", report::exportcode::Rtf).cifrasYRotulos;
        ASSERT_GT(textos.size(), 100u);
        std::string error;
        const auto lineas = testsupport::wordProcessorLines(salida + nombre + ".rtf", salida + "casa", error);
        ASSERT_TRUE(lineas) << error;
        const std::vector<testsupport::NotWhole> partidos = testsupport::notWholeOnOneLine(*lineas, textos);
        for (std::size_t i = 0; i < partidos.size() && i < 10; ++i)
            ADD_FAILURE() << "\"" << partidos[i].text << "\" is not whole on one line; looked for from \""
                          << partidos[i].near << "\"";
        EXPECT_EQ(partidos.size(), 0u) << "of " << textos.size() << " texts";
    }

    // The demo re-opens every closing; a few accounts of the side lose the
    // opening of the last year, so that their statements end the year before
    // with the closing's line, dated at the end of its day (23:59:59).
    void cierresSinReabrir(bool compras)
    {
        const std::string lado = compras ? "('PR', 'PE')" : "('CL', 'CM', 'CB')";
        sql().exec("DELETE FROM MV_ASIENTOS WHERE ES_SALDO_APERTURA = 1 AND FECHA >= '2026-01-01' AND CUENTA IN ("
                   "SELECT m.CUENTA FROM MV_ASIENTOS m JOIN MA_CUENTAS c ON c.CODIGO = m.CUENTA "
                   "WHERE COALESCE(m.EsCierre, 0) = 1 AND m.FECHA >= '2025-12-31' AND m.IMPORTE <> 0 "
                   "AND c.tipovista IN " +
                   lado + " ORDER BY m.CUENTA LIMIT 5)");
    }

    void fechasEnLaHojaDeCalculo(const Caso &c, const std::string &nombre)
    {
        SCOPED_TRACE(nombre);
        cierresSinReabrir(c.compras);
        const std::vector<std::string> esperadas =
            exportaConHtml(c, nombre + ".xls", report::exportcode::Spreadsheet).fechas;
        ASSERT_GT(esperadas.size(), 100u);
        ASSERT_NE(lee(salida + nombre + ".xls").find("T23:59:59"), std::string::npos)
            << "no closing's line in the sheet";
        std::string error;
        const auto filas = testsupport::spreadsheetRows(salida + nombre + ".xls", salida + "casa", error);
        ASSERT_TRUE(filas) << error;
        // The header's rows and the group headers have one cell (the
        // program writes every row as wide as the sheet, the others empty).
        std::vector<std::string> vistas;
        for (const std::vector<std::string> &fila : *filas)
            if (std::count_if(fila.begin(), fila.end(), [](const std::string &c) { return !c.empty(); }) > 1)
                for (const std::string &celda : fila)
                    if (pareceFecha(celda))
                        vistas.push_back(celda);
        int distintas = 0;
        for (std::size_t i = 0; i < std::max(esperadas.size(), vistas.size()); ++i) {
            const std::string e = i < esperadas.size() ? esperadas[i] : "(none)";
            const std::string v = i < vistas.size() ? vistas[i] : "(none)";
            if (e != v && ++distintas <= 10)
                ADD_FAILURE() << "date " << i + 1 << ": the report shows \"" << e << "\", the spreadsheet program \""
                              << v << "\"";
        }
        EXPECT_EQ(distintas, 0) << "of " << esperadas.size() << " dates";
    }

    void celdasEnLaHojaDeCalculo(const Caso &c, const std::string &nombre)
    {
        SCOPED_TRACE(nombre);
        exportaConHtml(c, nombre + ".xls", report::exportcode::Spreadsheet);
        const std::vector<std::vector<std::string>> html = testsupport::htmlRows(lee(salida + nombre + ".xls.html"));
        ASSERT_GT(html.size(), 50u);
        std::string error;
        const auto filas = testsupport::spreadsheetRows(salida + nombre + ".xls", salida + "casa", error);
        ASSERT_TRUE(filas) << error;
        std::size_t celdas = 0;
        for (const std::vector<std::string> &fila : html)
            celdas += fila.size();
        const std::vector<testsupport::CellNotShown> distintas = testsupport::cellsNotAsShown(html, *filas);
        for (std::size_t i = 0; i < distintas.size() && i < 10; ++i)
            ADD_FAILURE() << "row " << distintas[i].row << ", cell " << distintas[i].column << ": the HTML shows \""
                          << distintas[i].expected << "\", the spreadsheet program \"" << distintas[i].shown << "\"";
        EXPECT_EQ(distintas.size(), 0u) << "of " << celdas << " cells";
    }

    std::string salida;
};

// One report of the demo in one mode, and the file's name.
struct Informe
{
    std::string nombre;
    Caso caso;
};

void PrintTo(const Informe &i, std::ostream *os)
{
    *os << i.nombre;
}

std::string nombreDe(const ::testing::TestParamInfo<Informe> &i)
{
    std::string out;
    for (char c : i.param.nombre)
        out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

class EnElProcesador : public ArchivosEnSusProgramas, public ::testing::WithParamInterface<Informe>
{
};

TEST_P(EnElProcesador, EveryAmountAndLabelStandsWholeOnOneLine)
{
    if (const std::string falta = testsupport::missingWordProcessor(); !falta.empty())
        GTEST_SKIP() << falta;
    enterosEnElProcesador(GetParam().caso, GetParam().nombre);
}

INSTANTIATE_TEST_SUITE_P(EstadosYSaldos, EnElProcesador,
                         ::testing::Values(Informe{"estado-compras", {"RP_CTACTE2S", 0, true, false, {}}},
                                           Informe{"estado-ventas", {"RP_CTACTE2S", 0, false, false, {}}},
                                           Informe{"saldos-compras", {"RP_CtaCteSaldos02b_SP", 2, true, false, {}}},
                                           Informe{"saldos-ventas", {"RP_CtaCteSaldos02b_SP", 2, false, false, {}}}),
                         nombreDe);

class EnLaHojaDeCalculo : public ArchivosEnSusProgramas, public ::testing::WithParamInterface<Informe>
{
};

TEST_P(EnLaHojaDeCalculo, EveryDateReadsAsTheReportShowsIt)
{
    if (const std::string falta = testsupport::missingSpreadsheetProgram(); !falta.empty())
        GTEST_SKIP() << falta;
    fechasEnLaHojaDeCalculo(GetParam().caso, GetParam().nombre);
}

INSTANTIATE_TEST_SUITE_P(Estados, EnLaHojaDeCalculo,
                         ::testing::Values(Informe{"estado-compras", {"RP_CTACTE2S", 0, true, false, {}}},
                                           Informe{"estado-ventas", {"RP_CTACTE2S", 0, false, false, {}}}),
                         nombreDe);

class CeldasEnLaHojaDeCalculo : public ArchivosEnSusProgramas, public ::testing::WithParamInterface<Informe>
{
};

TEST_P(CeldasEnLaHojaDeCalculo, EveryCellShowsTheHtmlsText)
{
    if (const std::string falta = testsupport::missingSpreadsheetProgram(); !falta.empty())
        GTEST_SKIP() << falta;
    celdasEnLaHojaDeCalculo(GetParam().caso, GetParam().nombre);
}

INSTANTIATE_TEST_SUITE_P(
    NotasYCobranzas, CeldasEnLaHojaDeCalculo,
    ::testing::Values(Informe{"notas-credito-pendientes", {"RP_NCPE", 16, true, false, {}}},
                      Informe{"resumen-cobranzas-ventas", {"RP_CobPagResumen", 11, false, false, {}}},
                      Informe{"resumen-cobranzas-compras", {"RP_CobPagResumen", 11, true, false, {}}},
                      Informe{"detalle-cobranzas", {"RP_CobPag", 10, false, false, {}}},
                      Informe{"detalle-cobranzas-recibos",
                              {"RP_CobPag_Detallado", 10, false, false,
                               [](report_form::FotoFormulario &f) { f.ChkDetalle = 1; }}}),
    nombreDe);

} // namespace
} // namespace reportstest
