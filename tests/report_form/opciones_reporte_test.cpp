// The option rules of the report kinds without a screen: the result table of
// every kind in both modes, and the handlers that clearing a ticked box
// raises in the middle of a kind click.
#include "report_form/opciones_reporte.h"

#include "resultado_tipos.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using report_form::Casilla;
using report_form::EstadoOpciones;
using report_form::OpcionesReporte;

namespace {

// One column of the result table: what it reads of the state.
struct Columna
{
    // Label printed in every failure message of the table test, so a wrong cell can be found by
    // its column.
    const char *nombre;
    // Takes plain function pointers, so each column's reader is either one instantiation of
    // habilitada or a lambda that captures nothing.
    bool (*leer)(const EstadoOpciones &);
    // The box cleared when it ends disabled (false where a tick survives).
    std::optional<Casilla> limpiaAlApagar;
};

// One instantiation per box, so that a plain function pointer can read that box's enabled flag
// from the state.
template <Casilla C> bool habilitada(const EstadoOpciones &e)
{
    return e[C].habilitada;
}

// Built once on first call. Its order must match the cells that resultadotipos::celdas gives for a
// row: the test checks only that the two counts agree, so a swapped pair would compare each column
// against the other's cell.
const std::vector<Columna> &columnas()
{
    static const std::vector<Columna> c{
        {"chkPorUnegocio", habilitada<Casilla::chkPorUnegocio>, Casilla::chkPorUnegocio},
        {"chkSaldosPorUnegocio", habilitada<Casilla::chkSaldosPorUnegocio>, Casilla::chkSaldosPorUnegocio},
        {"chkXUnegocio", habilitada<Casilla::chkXUnegocio>, Casilla::chkXUnegocio},
        {"frmUNeg", [](const EstadoOpciones &e) { return e.frmUNegHabilitado; }, std::nullopt},
        {"chkVendedor", habilitada<Casilla::chkVendedor>, Casilla::chkVendedor},
        {"cmdCFG_detalledeuda shown", [](const EstadoOpciones &e) { return e.cmdCFGVisible; }, std::nullopt},
        {"chkIncluirNCPE", habilitada<Casilla::chkIncluirNCPE>, Casilla::chkIncluirNCPE},
        {"chkExcluirNCPEConc", habilitada<Casilla::chkExcluirNCPEConc>, Casilla::chkExcluirNCPEConc},
        // Disabled but ticked, except under kind 12 (checked apart).
        {"ChkResumenPie", habilitada<Casilla::ChkResumenPie>, std::nullopt},
        {"ChkCC shown", [](const EstadoOpciones &e) { return e[Casilla::ChkCC].visible; }, std::nullopt},
        {"ChkDetalle", habilitada<Casilla::ChkDetalle>, Casilla::ChkDetalle},
        {"ChkImputacion", habilitada<Casilla::ChkImputacion>, Casilla::ChkImputacion},
        {"ChkTipo(0)", habilitada<Casilla::ChkTipo0>, Casilla::ChkTipo0},
        {"ChkCorte", habilitada<Casilla::ChkCorte>, Casilla::ChkCorte},
        {"ChkOrden", habilitada<Casilla::ChkOrden>, Casilla::ChkOrden},
        {"ChkSaldoCero", habilitada<Casilla::ChkSaldoCero>, Casilla::ChkSaldoCero},
        {"ChkNoMostrarAnuladas", habilitada<Casilla::ChkNoMostrarAnuladas>, Casilla::ChkNoMostrarAnuladas},
        {"zone fields shown", [](const EstadoOpciones &e) { return e.zonasVisibles; }, std::nullopt},
    };
    return c;
}

// Every box ticked except the three per-unit ones, everything enabled and shown.
EstadoOpciones todoMarcado(bool compras)
{
    // A state that starts with everything on, so that any column a kind turns off reads false
    // after the click.
    EstadoOpciones e;
    e.ModoCompras = compras;
    e.UsaCCosto = true;
    // Two units are enough to enable the unit frame for kinds whose frame depends on the count; in
    // the frame test below, sales kind 7 gets it with 2 units and not with 1.
    e.CantidadUnidades = 2;
    for (auto &c : e.casillas)
        c = {true, true, 1};
    // A ticked per-unit box would raise its handler when a kind click clears it, disabling the
    // frame or dropping the detail (see the tests below), and would change cells the table does
    // not describe.
    for (Casilla c : {Casilla::chkPorUnegocio, Casilla::chkSaldosPorUnegocio, Casilla::chkXUnegocio})
        e[c].valor = 0;
    // Both start on so that a kind that hides the button or disables the frame shows up as false
    // in its column.
    e.frmUNegHabilitado = true;
    e.cmdCFGVisible = true;
    return e;
}

// The parameter is the kind number handed to OptTipo_Click.
class TablaDeTipos : public ::testing::TestWithParam<int>
{
};

TEST_P(TablaDeTipos, EveryKindInBothModesGivesItsRow)
{
    const int K = GetParam();
    // Each cell lists the modes in which the column ends true: a cell holding "VC" means true in
    // both modes, and one holding neither letter means false in both.
    const std::vector<std::string> fila = resultadotipos::celdas(resultadotipos::kTabla[K]);
    ASSERT_EQ(fila.size(), columnas().size());
    for (bool compras : {false, true}) {
        EstadoOpciones e = todoMarcado(compras);
        // The temporary acts on e itself, so the assertions below read the state it leaves behind.
        OpcionesReporte(e).OptTipo_Click(K);
        for (std::size_t i = 0; i < fila.size(); ++i) {
            const Columna &col = columnas()[i];
            const bool esperado = fila[i].find(compras ? 'C' : 'V') != std::string::npos;
            EXPECT_EQ(col.leer(e), esperado) << "kind " << K << (compras ? " C " : " V ") << col.nombre;
            // A column that ends false and names a box also requires that box's tick cleared;
            // columns without a box (the frame, the button, ChkCC, the zone fields) are only read.
            if (!esperado && col.limpiaAlApagar) {
                EXPECT_EQ(e[*col.limpiaAlApagar].valor, 0) << "kind " << K << " " << col.nombre << " not cleared";
            }
        }
        // Cleared on every kind click, whatever its state after it.
        EXPECT_EQ(e[Casilla::chkVendedor].valor, 0);
        // The tick survives outside kinds 6 to 12; for example, K = 5 expects 1 and K = 9 expects
        // 0.
        EXPECT_EQ(e[Casilla::ChkNoMostrarAnuladas].valor, K >= 6 && K <= 12 ? 0 : 1) << K;
        // Kept while hidden or disabled; only kind 12 clears the footer summary.
        EXPECT_EQ(e[Casilla::ChkCC].valor, 1);
        EXPECT_EQ(e[Casilla::ChkResumenPie].valor, K == 12 ? 0 : 1) << K;
        EXPECT_TRUE(e.MensajeEnabled);
    }
}

// Range(0, 18) runs kinds 0 to 17, and the name generator puts the kind in each test's name, such
// as tipo_12.
INSTANTIATE_TEST_SUITE_P(Kinds, TablaDeTipos, ::testing::Range(0, 18),
                         [](const auto &info) { return "tipo_" + std::to_string(info.param); });

TEST(OpcionesReporte, Kind12LeavesEveryBoxOfTheTableDisabledAndClearButChkCC)
{
    EstadoOpciones e = todoMarcado(false);
    OpcionesReporte(e).OptTipo_Click(12);
    // Walks the boxes by index and casts each index to Casilla, which takes the order of casillas
    // to be the order of the enum.
    for (std::size_t i = 0; i < e.casillas.size(); ++i) {
        if (static_cast<Casilla>(i) == Casilla::ChkCC)
            continue;
        EXPECT_FALSE(e.casillas[i].habilitada) << i;
        EXPECT_EQ(e.casillas[i].valor, 0) << i;
    }
    EXPECT_FALSE(e[Casilla::ChkCC].visible);
    EXPECT_EQ(e[Casilla::ChkCC].valor, 1);
}

TEST(OpcionesReporte, UnitFrameOfKinds6To11DependsOnModeAndUnitCount)
{
    struct Caso
    {
        int K;
        bool compras;
        int unidades;
        bool frame;
    };
    // For example, sales kind 7 gets the frame with 2 units but not with 1, sales kinds 10 and 11
    // get it even with 0 units, and purchase kinds 10 and 11 never get it, even with 5.
    for (const Caso &c : std::vector<Caso>{{7, false, 1, false},
                                           {7, false, 2, true},
                                           {6, true, 1, false},
                                           {6, true, 3, true},
                                           {10, false, 1, true},
                                           {11, false, 0, true},
                                           {10, true, 5, false},
                                           {11, true, 5, false}}) {
        EstadoOpciones e;
        e.ModoCompras = c.compras;
        e.CantidadUnidades = c.unidades;
        OpcionesReporte(e).OptTipo_Click(c.K);
        EXPECT_EQ(e.frmUNegHabilitado, c.frame) << c.K << " " << c.compras << " " << c.unidades;
    }
}

TEST(OpcionesReporte, PerUnitBoxEnablesTheFrameAndDropsTheDetailUntilAnotherKind)
{
    EstadoOpciones e;
    e[Casilla::ChkDetalle].valor = 1;
    // Kept in a named object so that PonerValor acts on the same state as the kind clicks around
    // it.
    OpcionesReporte o(e);
    o.OptTipo_Click(0);
    EXPECT_FALSE(e.frmUNegHabilitado);
    EXPECT_EQ(e[Casilla::ChkDetalle].valor, 1);

    // PonerValor sets the value and raises the box's handler as a click would, which enables the
    // frame and clears the detail.
    o.PonerValor(Casilla::chkPorUnegocio, 1);
    EXPECT_TRUE(e.frmUNegHabilitado);
    EXPECT_EQ(e[Casilla::ChkDetalle].valor, 0);

    // Choosing another kind clears and disables the per-unit box, and the frame goes with it.
    o.OptTipo_Click(1);
    EXPECT_EQ(e[Casilla::chkPorUnegocio].valor, 0);
    EXPECT_FALSE(e[Casilla::chkPorUnegocio].habilitada);
    EXPECT_FALSE(e.frmUNegHabilitado);
}

TEST(OpcionesReporte, ClearingAPerUnitBoxRaisesItsHandlerMidSequence)
{
    // Both kind-0 and kind-4 unit boxes ticked (as a restore can leave them):
    // choosing kind 0 clears the kind-4 box, whose handler still sees the
    // kind-0 box ticked and drops the detail, although kind 0 offers it.
    EstadoOpciones e;
    e[Casilla::chkPorUnegocio].valor = 1;
    e[Casilla::chkXUnegocio].valor = 1;
    e[Casilla::ChkDetalle].valor = 1;
    OpcionesReporte(e).OptTipo_Click(0);
    EXPECT_EQ(e[Casilla::chkXUnegocio].valor, 0);
    EXPECT_TRUE(e[Casilla::ChkDetalle].habilitada);
    EXPECT_EQ(e[Casilla::ChkDetalle].valor, 0);
    EXPECT_TRUE(e.frmUNegHabilitado);

    // Kind 2 clears the ticked balance box: its handler disables the frame.
    EstadoOpciones s;
    s[Casilla::chkSaldosPorUnegocio].valor = 1;
    // The frame starts enabled, so that only the cleared box's handler can account for it ending
    // disabled.
    s.frmUNegHabilitado = true;
    OpcionesReporte(s).OptTipo_Click(3);
    EXPECT_EQ(s[Casilla::chkSaldosPorUnegocio].valor, 0);
    EXPECT_FALSE(s.frmUNegHabilitado);
}

TEST(OpcionesReporte, PendingCreditNoteBoxesMoveTogether)
{
    EstadoOpciones e;
    OpcionesReporte o(e);
    o.OptTipo_Click(0);
    EXPECT_TRUE(e[Casilla::chkExcluirNCPEConc].habilitada);

    // Ticking the include box ticks the exclude box and keeps it enabled; clearing it clears and
    // disables the exclude box.
    o.PonerValor(Casilla::chkIncluirNCPE, 1);
    EXPECT_EQ(e[Casilla::chkExcluirNCPEConc].valor, 1);
    EXPECT_TRUE(e[Casilla::chkExcluirNCPEConc].habilitada);
    o.PonerValor(Casilla::chkIncluirNCPE, 0);
    EXPECT_EQ(e[Casilla::chkIncluirNCPE].valor, 0);
    EXPECT_EQ(e[Casilla::chkExcluirNCPEConc].valor, 0);
    EXPECT_FALSE(e[Casilla::chkExcluirNCPEConc].habilitada);

    // A ticked pair under a kind without them: both cleared and disabled.
    o.OptTipo_Click(4);
    // Ticks the pair under kind 4, so that the next kind click finds them ticked and must clear
    // both.
    o.PonerValor(Casilla::chkIncluirNCPE, 1);
    o.OptTipo_Click(2);
    EXPECT_EQ(e[Casilla::chkIncluirNCPE].valor, 0);
    EXPECT_EQ(e[Casilla::chkExcluirNCPEConc].valor, 0);
    EXPECT_FALSE(e[Casilla::chkExcluirNCPEConc].habilitada);
}

TEST(OpcionesReporte, SalesKind10EndsWithTheDetailEnabledAndClear)
{
    EstadoOpciones e;
    // Starts ticked, so the test shows that kind 10 clears the detail even though it leaves it
    // enabled.
    e[Casilla::ChkDetalle].valor = 1;
    OpcionesReporte(e).OptTipo_Click(10);
    EXPECT_TRUE(e[Casilla::ChkDetalle].habilitada);
    EXPECT_EQ(e[Casilla::ChkDetalle].valor, 0);
}

TEST(OpcionesReporte, AValueSetToWhatItHoldsRaisesNothing)
{
    EstadoOpciones e;
    e[Casilla::chkIncluirNCPE].valor = 1;
    e[Casilla::chkExcluirNCPEConc] = {false, true, 0};
    // Had the handler run, the exclude box would have ended ticked and enabled, as it does after
    // the tick above in PendingCreditNoteBoxesMoveTogether.
    OpcionesReporte(e).PonerValor(Casilla::chkIncluirNCPE, 1);
    EXPECT_EQ(e[Casilla::chkExcluirNCPEConc].valor, 0);
    EXPECT_FALSE(e[Casilla::chkExcluirNCPEConc].habilitada);
}

} // namespace
