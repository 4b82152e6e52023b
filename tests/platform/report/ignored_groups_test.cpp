// A group whose balance lies within its range is no part of the report: run
// with and without the range, the report keeps exactly the groups whose
// total the run without it shows outside the range, line for line, and its
// grand total is theirs.
#include "report_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace report {
namespace {

std::string definicion(const std::string &rango)
{
    return R"json({
  "format": "trelvox-report", "version": 1, "title": "Saldos",
  "source": {"tables": [
    {"name": "MV_ASIENTOS", "columns": {"ID": "integer", "CUENTA": "text", "IMPORTE": "number", "DEBE-HABER": "text"}}]},
  "fields": {"MV_ASIENTOS.MOVIMIENTO":
             "{MV_ASIENTOS.IMPORTE} * (INSTR('D', {MV_ASIENTOS.DEBE-HABER}) - INSTR('H', {MV_ASIENTOS.DEBE-HABER}))"},
  "formulas": {"Rango": ")json" +
           rango + R"json("},
  "groups": [{"key": "{MV_ASIENTOS.CUENTA}", "balance": "{MV_ASIENTOS.MOVIMIENTO}", "ignoreWithin": "{@Rango}"}],
  "columns": [{"heading": "Id", "value": "{MV_ASIENTOS.ID}", "width": 20},
              {"heading": "Movimiento", "value": "{MV_ASIENTOS.MOVIMIENTO}", "width": 30, "align": "right",
               "total": "sum"}]
})json";
}

// Account -> lines and total in cents, from the group footers and details.
std::map<std::string, std::pair<int, std::int64_t>> grupos(const RenderedDocument &d)
{
    std::map<std::string, std::pair<int, std::int64_t>> out;
    std::string actual;
    for (const Line *l : test::allLines(d)) {
        if (l->kind == LineKind::GroupHeader)
            actual = l->values.at(0).toString();
        else if (l->kind == LineKind::Detail)
            ++out[actual].first;
        else if (l->kind == LineKind::GroupFooter)
            out[l->values.at(0).toString()].second = l->values.at(1).toCurrency().raw() / 100;
    }
    return out;
}

std::int64_t totalGeneral(const RenderedDocument &d)
{
    for (const Line *l : test::allLines(d))
        if (l->kind == LineKind::ReportFooter)
            return l->values.at(1).toCurrency().raw() / 100;
    return 0;
}

TEST(IgnoredGroups, AGroupWithinItsRangeIsNoPartOfTheReport)
{
    const std::string seleccion = "{MV_ASIENTOS.CUENTA} >= '1103' AND {MV_ASIENTOS.CUENTA} < '1104'";
    test::Workspace ws;
    test::ScopedOutputDoubles outputs;
    // Null keeps every group: the report as it is without a range.
    ws.write("RP_SALDOS.rpt", definicion("IIF(1 = 0, 1, {MV_ASIENTOS.IMPORTE})"));
    const auto todos = grupos(test::runOnDemo(ws, "RP_SALDOS.rpt", seleccion));
    ASSERT_GT(todos.size(), 5u);
    std::vector<std::int64_t> absolutos;
    for (const auto &[c, g] : todos)
        absolutos.push_back(std::llabs(g.second));
    std::mt19937 azar(7);
    for (int vuelta = 0; vuelta < 4; ++vuelta) {
        // A range at one group's balance (kept out: not above it) or between two.
        const std::int64_t v = absolutos[azar() % absolutos.size()] + (vuelta % 2 ? 0 : 1);
        SCOPED_TRACE("range " + std::to_string(v) + " cents");
        ws.write("RP_SALDOS.rpt",
                 definicion(std::to_string(v / 100) + "." + std::to_string(v % 100 / 10) + std::to_string(v % 10)));
        const RenderedDocument d = test::runOnDemo(ws, "RP_SALDOS.rpt", seleccion);
        std::map<std::string, std::pair<int, std::int64_t>> esperados;
        std::int64_t total = 0;
        for (const auto &[c, g] : todos)
            if (std::llabs(g.second) > v) {
                esperados[c] = g;
                total += g.second;
            }
        EXPECT_LT(esperados.size(), todos.size());
        EXPECT_EQ(grupos(d), esperados);
        EXPECT_EQ(totalGeneral(d), total);
    }
}

} // namespace
} // namespace report
