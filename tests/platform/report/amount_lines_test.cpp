// An amount column that the report sums shows 0,00 on a line without an
// amount, as its total does, never a blank above a 0,00 total.
#include "report_test_support.h"

#include <gtest/gtest.h>

namespace report {
namespace {

TEST(AmountLines, ASummedColumnShowsZeroWhereTheRowHasNoAmount)
{
    test::Workspace ws;
    test::ScopedOutputDoubles outputs;
    ws.write("RP_IVA.rpt", R"json({
  "format": "trelvox-report", "version": 1, "title": "IVA",
  "source": {"tables": [{"name": "MV_ASIENTOS", "columns": {"ID": "integer", "LIVA_TOTAL": "number"}}]},
  "columns": [{"heading": "Id", "value": "{MV_ASIENTOS.ID}", "width": 20},
              {"heading": "Total IVA", "value": "{MV_ASIENTOS.LIVA_TOTAL}", "width": 30, "align": "right",
               "total": "sum"},
              {"heading": "Sin suma", "value": "{MV_ASIENTOS.LIVA_TOTAL}", "width": 30, "align": "right"}]
})json");
    const RenderedDocument d = test::runOnDemo(ws, "RP_IVA.rpt", "ISNULL({MV_ASIENTOS.LIVA_TOTAL})");
    int lineas = 0;
    for (const Line *l : test::allLines(d)) {
        if (l->kind == LineKind::Detail) {
            ++lineas;
            EXPECT_EQ(l->texts.at(1), "0,00");
            EXPECT_EQ(l->texts.at(2), ""); // a column without a total still shows nothing
        } else if (l->kind == LineKind::ReportFooter) {
            EXPECT_EQ(l->texts.at(1), "0,00");
        }
    }
    EXPECT_GT(lineas, 0);
}

} // namespace
} // namespace report
