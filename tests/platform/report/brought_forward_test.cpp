// The selection of the rows before a statement's period, and of the period's
// own rows, from the selection the request wrote for the period.
#include "platform/report/prepared_report.h"

#include <gtest/gtest.h>

namespace report {
namespace {

TEST(SelectionBefore, TurnsTheLowerDateBoundIntoBeforeAndDropsTheUpperOne)
{
    const std::string F = "{MV_ASIENTOS.FECHA}";
    struct Caso
    {
        const char *seleccion;
        std::optional<std::string> antes;
    };
    const Caso casos[] = {
        {"({mv_asientos.FECHA} >= Date(2025,03,01) AND {mv_asientos.FECHA} <= Date(2025,09,30)) AND "
         "{mv_asientos.CUENTA} = '110301001'",
         "{mv_asientos.FECHA} < Date(2025,03,01) AND {mv_asientos.CUENTA} = '110301001'"},
        // A user whose dates are locked to one day.
        {"{mv_asientos.FECHA} = Date(2025,09,30) AND ({MV_ASIENTOS.TC} <> 'FP')",
         "{mv_asientos.FECHA} < Date(2025,09,30) AND ({MV_ASIENTOS.TC} <> 'FP')"},
        {"{MV_ASIENTOS.FECHA} > Date(2025,02,28)", "{MV_ASIENTOS.FECHA} <= Date(2025,02,28)"},
        // Nothing before the period: no lower bound, or one that cannot be told apart.
        {"{MV_ASIENTOS.FECHA} <= Date(2025,09,30)", std::nullopt},
        {"{MV_ASIENTOS.FECHA} >= Date(2025,03,01) OR {MV_ASIENTOS.TC} = 'FC'", std::nullopt},
        {"{MV_ASIENTOS.VENCIMIENTO} >= Date(2025,03,01)", std::nullopt},
        {"", std::nullopt},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.seleccion);
        EXPECT_EQ(selectionBefore(c.seleccion, F), c.antes);
    }
}

// Rows that stand at the end of their day (a closing no opening re-opens)
// are left out of a period that ends on their day, whatever else the
// selection asks; a selection without an upper bound on the date, or whose
// bound is not a term of its AND chain, is left as it is.
TEST(SelectionThrough, LeavesTheRowsAtTheEndOfThePeriodsLastDayOut)
{
    const std::string F = "{MV_ASIENTOS.FECHA}";
    const std::string cierre = "{MV_ASIENTOS.EsCierre} = 1";
    struct Caso
    {
        std::string seleccion, fin, periodo;
    };
    const std::string rango = "({mv_asientos.FECHA} >= Date(2025,12,01) AND {mv_asientos.FECHA} <= Date(2025,12,31)) "
                              "AND {mv_asientos.CUENTA} = '110301001'";
    const Caso casos[] = {
        {rango, cierre, rango + " AND NOT ((" + cierre + ") AND {mv_asientos.FECHA} >= Date(2025,12,31))"},
        // A user whose dates are locked to one day.
        {"{MV_ASIENTOS.FECHA} = Date(2025,12,31)", cierre,
         "{MV_ASIENTOS.FECHA} = Date(2025,12,31) AND NOT ((" + cierre +
             ") AND {MV_ASIENTOS.FECHA} >= Date(2025,12,31))"},
        // Nothing ends the period on a day, or nothing stands at a day's end.
        {"{MV_ASIENTOS.FECHA} >= Date(2025,12,01)", cierre, "{MV_ASIENTOS.FECHA} >= Date(2025,12,01)"},
        {"{MV_ASIENTOS.FECHA} < Date(2026,01,01)", cierre, "{MV_ASIENTOS.FECHA} < Date(2026,01,01)"},
        {"{MV_ASIENTOS.FECHA} <= Date(2025,12,31) OR {MV_ASIENTOS.TC} = 'FC'", cierre,
         "{MV_ASIENTOS.FECHA} <= Date(2025,12,31) OR {MV_ASIENTOS.TC} = 'FC'"},
        {rango, "", rango},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.seleccion);
        EXPECT_EQ(selectionThrough(c.seleccion, F, c.fin), c.periodo);
    }
}

} // namespace
} // namespace report
