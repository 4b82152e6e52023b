// A group that goes on over a page break shows its header again at the top of
// the next page, when its definition asks for it.
#include "report_test_support.h"

#include <gtest/gtest.h>

namespace report {
namespace {

// Builds the report definition as JSON text. The group's repeatHeader value is spliced in as a
// bare true or false literal between two raw strings, so both passes read the same report apart
// from that flag.
std::string definicion(bool repite)
{
    return std::string(R"json({
  "format": "trelvox-report", "version": 1, "title": "Mayor",
  "source": {"tables": [
    {"name": "MV_ASIENTOS", "columns": {"ID": "integer", "CUENTA": "text", "IMPORTE": "number"}},
    {"name": "MA_CUENTAS", "join": "inner", "on": [["MV_ASIENTOS.CUENTA", "MA_CUENTAS.CODIGO"]],
     "columns": {"CODIGO": "text", "DESCRIPCION": "text"}}]},
  "groups": [{"key": "{MV_ASIENTOS.CUENTA}", "header": "{MA_CUENTAS.CODIGO} + ' ' + {MA_CUENTAS.DESCRIPCION}",
              "repeatHeader": )json") +
           (repite ? "true" : "false") + R"json(}],
  "columns": [{"heading": "Id", "value": "{MV_ASIENTOS.ID}", "width": 20},
              {"heading": "Importe", "value": "{MV_ASIENTOS.IMPORTE}", "width": 30, "align": "right",
               "total": "sum"}],
  "page": {"linesPerPage": 20}
})json";
}

TEST(RepeatHeader, AGroupGoingOnToANewPageShowsItsHeaderThere)
{
    // Runs the same report with the flag on and then off. Each pass starts from a new workspace
    // and output doubles, so the second pass inherits nothing from the first.
    for (bool repite : {true, false}) {
        SCOPED_TRACE(repite);
        test::Workspace ws;
        test::ScopedOutputDoubles outputs;
        ws.write("RP_MAYOR.rpt", definicion(repite));
        // The filter keeps the accounts from '1103' up to, but not including, '1104'. At 20 lines
        // per page this must fill more than three pages.
        const RenderedDocument d =
            test::runOnDemo(ws, "RP_MAYOR.rpt", "{MV_ASIENTOS.CUENTA} >= '1103' AND {MV_ASIENTOS.CUENTA} < '1104'");
        ASSERT_GT(d.pages.size(), 3u);
        std::string abierto; // the header of the group the previous page ended in
        int continuadas = 0;
        for (const Page &p : d.pages) {
            ASSERT_GT(p.lines.size(), 2u);
            // Index 2 assumes every page opens with a page header line and a headings line. The
            // ASSERT_GT above makes sure the index exists.
            const Line &primera = p.lines[2]; // after the page header and the headings
            // sigue: the previous page ended inside a group and this page starts straight with
            // other lines, with no header.
            const bool sigue = !abierto.empty() && primera.kind != LineKind::GroupHeader;
            const bool repetida =
                primera.kind == LineKind::GroupHeader && primera.texts.at(0) == abierto + " (continuación)";
            if (repite && !abierto.empty()) {
                EXPECT_TRUE(repetida || primera.kind == LineKind::GroupHeader) << primera.texts.at(0);
            }
            if (!repite) {
                EXPECT_FALSE(repetida);
            }
            // Counts the pages that start inside a group, whether a header was repeated or not.
            // This lets the final EXPECT_GT hold in both passes.
            continuadas += repetida || sigue;
            // A header without the continuation suffix opens a group, and a group footer or the
            // report footer closes it. Repeated headers leave abierto as it was, so later pages
            // compare against the header's first text.
            for (const Line &l : p.lines) {
                if (l.kind == LineKind::GroupHeader && l.texts.at(0).find("(continuación)") == std::string::npos)
                    abierto = l.texts.at(0);
                else if (l.kind == LineKind::GroupFooter || l.kind == LineKind::ReportFooter)
                    abierto.clear();
            }
        }
        EXPECT_GT(continuadas, 0);
    }
}

} // namespace
} // namespace report
