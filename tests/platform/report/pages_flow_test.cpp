// Pages only where there are pages. A report cut into pages holds the same
// lines as the same report on one endless page, only broken in other places:
// the files without pages (HTML, RTF, spreadsheet) come out the same from
// both, one section per group, and no page ends with a heading whose first
// line went over to the next. And a group's total shows its label whole,
// as its header does, wherever the page has the room.
#include "platform/report/html_writer.h"
#include "platform/report/page_fit.h"
#include "platform/report/rtf_writer.h"
#include "platform/report/spreadsheet_writer.h"
#include "platform/tsql/executor.h"
#include "report_test_support.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>
#include <sstream>

namespace report {
namespace {

const std::string Continuacion = " (continuación)";

// One random shape of a grouped ledger report.
struct Forma
{
    bool porTipo = false; // an outer group by voucher type
    bool repiteTipo = false, repiteCuenta = false;
    bool resumen = false;     // a summary table after the grand total
    std::string ocultas;      // the detail suppression, or none
    int renglones = 20;       // lines per page
    std::string desde, hasta; // the accounts' range
};

std::string definicion(const Forma &f, int renglones)
{
    std::ostringstream d;
    d << R"json({"format": "trelvox-report", "version": 1, "title": "Mayor",
  "source": {"tables": [
    {"name": "MV_ASIENTOS", "columns": {"ID": "integer", "FECHA": "date", "TC": "text", "CUENTA": "text",
                                        "IMPORTE": "number"}},
    {"name": "MA_CUENTAS", "join": "inner", "on": [["MV_ASIENTOS.CUENTA", "MA_CUENTAS.CODIGO"]],
     "columns": {"CODIGO": "text", "DESCRIPCION": "text"}}]},
  "groups": [)json";
    if (f.porTipo)
        d << R"json({"key": "{MV_ASIENTOS.TC}", "header": "'Comprobantes ' + {MV_ASIENTOS.TC}", "repeatHeader": )json"
          << (f.repiteTipo ? "true" : "false") << "},\n";
    d << R"json({"key": "{MV_ASIENTOS.CUENTA}", "header": "{MA_CUENTAS.CODIGO} + ' ' + {MA_CUENTAS.DESCRIPCION}",
               "repeatHeader": )json"
      << (f.repiteCuenta ? "true" : "false") << R"json(}],
  "columns": [{"heading": "Id", "value": "{MV_ASIENTOS.ID}", "width": 16, "align": "right"},
              {"heading": "Fecha", "value": "{MV_ASIENTOS.FECHA}", "width": 22},
              {"heading": "Importe", "value": "{MV_ASIENTOS.IMPORTE}", "width": 30, "align": "right",
               "total": "sum"}],)json";
    if (!f.ocultas.empty())
        d << "\n  \"suppress\": \"" << f.ocultas << "\",";
    if (f.resumen)
        d << R"json(
  "summaries": [{"title": "Resumen por tipo", "key": "{MV_ASIENTOS.TC}",
                 "columns": [{"heading": "Tipo", "value": "{MV_ASIENTOS.TC}"},
                             {"heading": "Importe", "value": "{MV_ASIENTOS.IMPORTE}", "total": "sum"}]}],)json";
    d << "\n  \"page\": {\"linesPerPage\": " << renglones << "}}";
    return d.str();
}

// The demo's accounts that hold ledger lines, and a count read by plain SQL.
class Demo
{
public:
    Demo()
    {
        sqlite3_open_v2((test::Workspace::databaseFolder() + "/DEMO.db").c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        tsql::installFunctions(db_); // the columns' collation
    }
    ~Demo() { sqlite3_close(db_); }

    std::vector<std::string> texts(const std::string &sql) const
    {
        std::vector<std::string> out;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            ADD_FAILURE() << sqlite3_errmsg(db_) << ": " << sql;
        while (st && sqlite3_step(st) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3 *db_ = nullptr;
};

// The lines a page holds of its own: not its header, not its headings, not
// the headers of groups shown again at its top.
std::vector<const Line *> propias(const Page &p)
{
    std::vector<const Line *> out;
    std::size_t i = 0;
    while (i < p.lines.size() &&
           (p.lines[i].kind == LineKind::PageHeader || (i == 1 && p.lines[i].kind == LineKind::Headings)))
        ++i;
    while (i < p.lines.size() && p.lines[i].kind == LineKind::GroupHeader &&
           p.lines[i].texts.at(0).size() > Continuacion.size() &&
           p.lines[i].texts.at(0).compare(p.lines[i].texts.at(0).size() - Continuacion.size(), Continuacion.size(),
                                          Continuacion) == 0)
        ++i;
    for (; i < p.lines.size(); ++i)
        out.push_back(&p.lines[i]);
    return out;
}

std::string describe(const Line &l)
{
    std::string s = lineKindName(l.kind);
    s += " " + std::to_string(l.layout) + "/" + std::to_string(l.level);
    for (const std::string &t : l.texts)
        s += " |" + t;
    return s;
}

// The first line where two files differ, with the line before it; "" when they are the same.
std::string diferencia(const std::string &a, const std::string &b)
{
    std::istringstream ia(a), ib(b);
    std::string la, lb, antes;
    for (int n = 1;; ++n) {
        const bool ha = bool(std::getline(ia, la)), hb = bool(std::getline(ib, lb));
        if (!ha && !hb)
            return {};
        if (!ha || !hb || la != lb)
            return "line " + std::to_string(n) + " after \"" + antes + "\": \"" + (ha ? la : "(end)") +
                   "\" from the pages, \"" + (hb ? lb : "(end)") + "\" from one page";
        antes = la;
    }
}

TEST(PaginasYFlujo, ThePagesHoldTheLinesOfOneEndlessPageAndTheFilesWithoutPagesAreTheSame)
{
    test::ensureGuiApplication();
    test::Workspace ws;
    test::ScopedOutputDoubles outputs;
    Demo demo;
    const std::vector<std::string> cuentas = demo.texts("SELECT DISTINCT CUENTA FROM MV_ASIENTOS ORDER BY CUENTA");
    ASSERT_GT(cuentas.size(), 20u);

    std::mt19937 azar(113);
    int repetidas = 0, llevadas = 0;
    for (int caso = 0; caso < 24; ++caso) {
        Forma f;
        f.porTipo = azar() % 2;
        f.repiteTipo = azar() % 2;
        f.repiteCuenta = azar() % 4 != 0;
        f.resumen = azar() % 3 == 0;
        f.ocultas = azar() % 3 == 0 ? "{MV_ASIENTOS.IMPORTE} < 5000" : "";
        f.renglones = 10 + int(azar() % 25);
        const std::size_t a = azar() % (cuentas.size() - 10);
        const std::size_t b = std::min(cuentas.size() - 1, a + 3 + azar() % 25);
        f.desde = cuentas[a];
        f.hasta = cuentas[b];
        std::ostringstream nombre;
        nombre << "case " << caso << ": " << (f.porTipo ? "by type, " : "") << "repeats " << f.repiteTipo
               << f.repiteCuenta << (f.resumen ? ", summary" : "") << (f.ocultas.empty() ? "" : ", suppressed") << ", "
               << f.renglones << " lines a page, accounts " << f.desde << " to " << f.hasta;
        SCOPED_TRACE(nombre.str());

        const std::string seleccion =
            "{MV_ASIENTOS.CUENTA} >= '" + f.desde + "' AND {MV_ASIENTOS.CUENTA} <= '" + f.hasta + "'";
        ws.write("RP_PAGINAS.rpt", definicion(f, f.renglones));
        const RenderedDocument paginas = test::runOnDemo(ws, "RP_PAGINAS.rpt", seleccion);
        ws.write("RP_UNA.rpt", definicion(f, 100000));
        const RenderedDocument una = test::runOnDemo(ws, "RP_UNA.rpt", seleccion);
        ASSERT_EQ(una.pages.size(), 1u);
        ASSERT_GT(paginas.pages.size(), 1u);

        // The same lines, only the page furniture between them.
        std::vector<const Line *> todas;
        const int cuerpo = f.renglones - 5;
        for (std::size_t p = 0; p < paginas.pages.size(); ++p) {
            const Page &pg = paginas.pages[p];
            EXPECT_LE(int(pg.lines.size()) - 2, cuerpo) << "page " << p + 1 << " holds more than its lines";
            const std::vector<const Line *> suyas = propias(pg);
            repetidas += int(pg.lines.size() - 2 - suyas.size());
            todas.insert(todas.end(), suyas.begin(), suyas.end());
            // Nothing stands at a page's foot that heads lines on the next.
            if (p + 1 < paginas.pages.size() && !suyas.empty()) {
                const Line &pie = *suyas.back();
                EXPECT_FALSE(pie.kind == LineKind::GroupHeader || pie.kind == LineKind::Title ||
                             pie.kind == LineKind::Headings)
                    << "page " << p + 1 << " ends with " << describe(pie);
            }
            if (p > 0 && !suyas.empty() && suyas.front()->kind == LineKind::GroupHeader &&
                paginas.pages[p - 1].lines.size() - 2 < std::size_t(cuerpo))
                ++llevadas;
        }
        const std::vector<const Line *> esperadas = propias(una.pages[0]);
        ASSERT_EQ(todas.size(), esperadas.size());
        for (std::size_t i = 0; i < todas.size(); ++i)
            ASSERT_EQ(describe(*todas[i]), describe(*esperadas[i])) << "line " << i + 1;

        EXPECT_EQ(diferencia(toHtml(paginas), toHtml(una)), "") << "HTML";
        EXPECT_EQ(diferencia(toRtf(paginas), toRtf(una)), "") << "RTF";
        EXPECT_EQ(diferencia(toSpreadsheetXml(paginas), toSpreadsheetXml(una)), "") << "spreadsheet";

        // One section per group: per account, or per type and account.
        const std::string grupos =
            demo.texts("SELECT COUNT(*) FROM (SELECT DISTINCT " + std::string(f.porTipo ? "m.TC, " : "") +
                       "m.CUENTA FROM MV_ASIENTOS m JOIN MA_CUENTAS c ON c.CODIGO = m.CUENTA WHERE m.CUENTA >= '" +
                       f.desde + "' AND m.CUENTA <= '" + f.hasta + "')")[0];
        const std::string html = toHtml(paginas);
        std::size_t tablas = 0;
        for (std::size_t at = html.find("<table>"); at != std::string::npos; at = html.find("<table>", at + 1))
            ++tablas;
        EXPECT_EQ(std::to_string(tablas - (f.resumen ? 1 : 0)), grupos);
        EXPECT_EQ(html.find("continuaci"), std::string::npos);
    }
    // The cases did break groups over pages and carry headers over.
    EXPECT_GT(repetidas, 0);
    EXPECT_GT(llevadas, 0);
}

// A total's label against the room of the cells it runs over, measured
// apart from the engine: the report's font at 300 dpi, half a millimetre
// of margin on each side.
double anchoMm(const std::string &texto)
{
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(int(std::lround(300 / 0.0254)));
    device.setDotsPerMeterY(int(std::lround(300 / 0.0254)));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8);
    font.setBold(true);
    return QFontMetricsF(QFont(font, &device), &device).horizontalAdvance(QString::fromStdString(texto)) /
               (300 / 25.4) +
           1.0;
}

TEST(PaginasYFlujo, AGroupTotalShowsItsHeadersNameWholeWhereThePageHasRoom)
{
    test::ensureGuiApplication();
    test::Workspace ws;
    test::ScopedOutputDoubles outputs;
    std::mt19937 azar(4107);
    int ensanchados = 0, llenos = 0;
    for (int caso = 0; caso < 16; ++caso) {
        // Narrow text columns, then amounts; names lengthened by a random tail.
        const bool apaisado = azar() % 2;
        const int texto = 1 + int(azar() % 3), importes = 1 + int(azar() % 4);
        const int cola = int(azar() % (caso < 12 ? 40 : 160));
        std::ostringstream d, columnas;
        for (int c = 0; c < texto; ++c)
            columnas << R"({"heading": "T)" << c << R"(", "value": "{MV_ASIENTOS.TC}", "width": )" << 8 + azar() % 20
                     << "},";
        for (int c = 0; c < importes; ++c)
            columnas << (c ? "," : "") << R"({"heading": "I)" << c
                     << R"(", "value": "{MV_ASIENTOS.IMPORTE}", "align": "right", "total": "sum", "width": )"
                     << 20 + azar() % 30 << "}";
        d << R"json({"format": "trelvox-report", "version": 1, "title": "Totales",
  "source": {"tables": [
    {"name": "MV_ASIENTOS", "columns": {"TC": "text", "CUENTA": "text", "IMPORTE": "number"}},
    {"name": "MA_CUENTAS", "join": "inner", "on": [["MV_ASIENTOS.CUENTA", "MA_CUENTAS.CODIGO"]],
     "columns": {"CODIGO": "text", "DESCRIPCION": "text"}}]},
  "formulas": {"Cola": "')json"
          << std::string(std::size_t(cola), 'x') << R"json('"},
  "groups": [{"key": "{MV_ASIENTOS.CUENTA}",
              "header": "{MA_CUENTAS.CODIGO} + ' ' + {MA_CUENTAS.DESCRIPCION} + ' ' + {@Cola}"}],
  "columns": [)json"
          << columnas.str() << R"json(],
  "page": {"orientation": ")json"
          << (apaisado ? "landscape" : "portrait") << R"json(", "linesPerPage": 60}})json";
        SCOPED_TRACE("case " + std::to_string(caso) + ": " + d.str());
        ws.write("RP_TOTALES.rpt", d.str());
        const RenderedDocument doc =
            test::runOnDemo(ws, "RP_TOTALES.rpt", "{MV_ASIENTOS.CUENTA} >= '2101' AND {MV_ASIENTOS.CUENTA} < '2102'");
        ASSERT_FALSE(doc.pages.empty());
        const std::vector<ColumnLayout> &cols = doc.layouts.at(0).columns;
        double sitio = 0, pagina = doc.landscape ? 277 : 190;
        for (int c = 0; c < texto; ++c)
            sitio += cols[std::size_t(c)].width;
        double total = 0;
        for (const ColumnLayout &c : cols)
            total += c.width;
        std::string encabezado;
        int vistos = 0;
        for (const Line *l : test::allLines(doc)) {
            if (l->kind == LineKind::GroupHeader)
                encabezado = l->texts.at(0);
            if (l->kind != LineKind::GroupFooter)
                continue;
            ++vistos;
            ASSERT_EQ(l->texts.at(0), "Total " + encabezado);
            const double falta = anchoMm(l->texts.at(0));
            if (falta <= sitio + 1e-6) {
                ++ensanchados;
                continue;
            }
            // Cut only where the columns already take the whole page.
            EXPECT_GT(total, pagina - 0.1 * double(cols.size()) - 0.2)
                << "\"" << l->texts.at(0) << "\" needs " << falta << " mm, has " << sitio << " of a row of " << total;
            ++llenos;
        }
        EXPECT_GT(vistos, 0);
        // The engine's own judge of each cell agrees: a label is cut only
        // where the room is short.
        for (std::size_t p = 0; p < doc.pages.size(); ++p)
            for (const UnfitField &u : unfitFields(doc, p)) {
                if (u.kind == LineKind::GroupFooter) {
                    EXPECT_GT(anchoMm(u.text), sitio) << u.text;
                }
            }
    }
    EXPECT_GT(ensanchados, 0);
    EXPECT_GT(llenos, 0);
}

} // namespace
} // namespace report
