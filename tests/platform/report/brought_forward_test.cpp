// The selection of the rows before a statement's period, from the selection
// the request wrote for the period.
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

} // namespace
} // namespace report
