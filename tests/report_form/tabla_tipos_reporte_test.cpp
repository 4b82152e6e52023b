// The table of report kinds read field by field against the window's tables
// of kinds: the captions of each mode and the report name, the builder kind,
// title and cut a request takes, and what each kind's option traits enable in
// each mode, cell by cell against the result table the option rules give.
#include "report_form/tabla_tipos_reporte.h"

#include "resultado_tipos.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using report_form::CantidadTipos;
using report_form::En;
using report_form::FilaTipo;
using report_form::TipoReporte;

namespace {

// Checks the three strings of every kind in index order. Row k of the expected table must match
// FilaTipo(k), so reordering the kinds fails here. For example, kind 6 shows "Resumen de Ventas"
// in sales mode and "Resumen de Compras" in purchases mode, both under the name
// RP_TrelvoxResumen2.
TEST(TablaTiposReporte, CaptionsOfEachModeAndReportNames)
{
    // One expected row: the caption in sales mode, the caption in purchases mode, and the report
    // name, each compared as C strings.
    struct Fila
    {
        const char *ventas;
        const char *compras;
        const char *tag;
    };
    // The two modes' captions differ only for kinds 6 through 11. Every other kind shows the same
    // text in both modes.
    const Fila esperadas[] = {
        {"Cuenta Corriente", "Cuenta Corriente", "RP_CTACTE2"},
        {"Cuenta Corriente (Analitico)", "Cuenta Corriente (Analitico)", "RP_AnaliticoCtaCteKV"},
        {"Saldos", "Saldos", "RP_CtaCteSaldos02"},
        {"Saldos (Por Vendedor)", "Saldos (Por Vendedor)", "RP_CtaCteSaldos02c"},
        {"Cuenta Corriente Resumido", "Cuenta Corriente Resumido", "RP_CtaCteResumidoKV"},
        {"Saldos (Control de Credito)", "Saldos (Control de Credito)", "RP_CtaCteSaldos01"},
        {"Resumen de Ventas", "Resumen de Compras", "RP_TrelvoxResumen2"},
        {"Detalle de Ventas", "Detalle de Compras", "RP_Trelvox2"},
        {"Proyeccion de Cobranzas", "Proyeccion de Pagos", "RP_CtaCteProyeccion"},
        {"Proyeccion de Cobranzas Resumido", "Proyeccion de Pagos Resumido", "RP_CtaCteProyeccionResumido"},
        {"Detalle de Cobranzas", "Detalle de Pagos", "RP_CobPag"},
        {"Resumen de Cobranzas", "Resumen de Pagos", "RP_CobPagResumen"},
        {"Atrasos de Cobranzas", "Atrasos de Cobranzas", "RP_AtrasoCBs"},
        {"Detalle Deuda Cliente", "Detalle Deuda Cliente", "RP_DeudaClienteKV"},
        {"Detalle Deuda Resumido", "Detalle Deuda Resumido", "RP_DeudaCliente2KV"},
        {"Detalle de Retenciones", "Detalle de Retenciones", "RP_CobPagRetenciones"},
        {"Notas de Credito Pendientes", "Notas de Credito Pendientes", "RP_NCPE"},
        {"Listado de Cobranzas", "Listado de Cobranzas", "RP_CtaCteListadoCobranzas"},
    };
    // The row count is checked at compile time, so adding a kind without an expected row fails the
    // build instead of letting the loop read past the array.
    static_assert(std::size(esperadas) == CantidadTipos);
    for (int k = 0; k < CantidadTipos; ++k) {
        const Fila &e = esperadas[k];
        const TipoReporte &t = FilaTipo(k);
        // EXPECT_STREQ compares contents rather than pointers, and the kind index is streamed so
        // that a failure names the row.
        EXPECT_STREQ(t.CaptionVentas, e.ventas) << "kind " << k;
        EXPECT_STREQ(t.CaptionCompras, e.compras) << "kind " << k;
        EXPECT_STREQ(t.Tag, e.tag) << "kind " << k;
    }
}

// Checks what a request takes from each kind: the builder kind, a fixed title or none, whether
// "_Detallado" may follow the name, and whether the cut is dropped.
TEST(TablaTiposReporte, BuilderKindTitleAndCutOfARequest)
{
    struct Fila
    {
        std::int16_t builder; // 0: not set
        const char *titulo;   // nullptr: the caption
        bool detallado;       // "_Detallado" follows when ChkDetalle is ticked
        // Compared with the kind's BorraCorte.
        bool borraCorte;
    };
    // Kind 12 alone has no builder kind set, only kind 10 takes the "_Detallado" suffix, and kinds
    // 13 and 14 share one title.
    const Fila esperadas[] = {
        {2, nullptr, false, false},
        {3, nullptr, false, false},
        {4, nullptr, false, true},
        {41, nullptr, false, true},
        {1, nullptr, false, false},
        {42, nullptr, false, true},
        {6, nullptr, false, true},
        {6, nullptr, false, true},
        {1, nullptr, false, true},
        {1, nullptr, false, true},
        {7, nullptr, true, true},
        {7, nullptr, false, true},
        {0, nullptr, false, false},
        {1, "Detalle Deuda Cliente", false, false},
        {1, "Detalle Deuda Cliente", false, false},
        {7, "Detalle de Retenciones efectuadas", false, true},
        {16, "Detalle de Notas de Credito PENDIENTES", false, true},
        {17, "Listado de Cobranzas", false, true},
    };
    static_assert(std::size(esperadas) == CantidadTipos);
    for (int k = 0; k < CantidadTipos; ++k) {
        const Fila &e = esperadas[k];
        const TipoReporte &t = FilaTipo(k);
        EXPECT_EQ(t.TipoBuilder, e.builder) << "kind " << k;
        // A null expected title is checked as a null pointer, so a kind that gains a title of its
        // own fails here.
        if (e.titulo)
            EXPECT_STREQ(t.Titulo, e.titulo) << "kind " << k;
        else
            EXPECT_EQ(t.Titulo, nullptr) << "kind " << k;
        EXPECT_EQ(t.Detallado, e.detallado) << "kind " << k;
        EXPECT_EQ(t.BorraCorte, e.borraCorte) << "kind " << k;
    }
}

// One column of the result table as the kind's traits give it.
struct Columna
{
    // The control or trait the column stands for; it is printed on failure.
    const char *nombre;
    // Reads the column's cell from a kind's traits. Only frmUNeg reads the third argument, and the
    // test always passes true for it.
    bool (*leer)(const TipoReporte &, bool compras, bool variasUnidades);
};

// The vector is built on the first call and reused by every later call. Its order must match the
// cells of each resultadotipos::kTabla row, because the test pairs them by index.
const std::vector<Columna> &columnas()
{
    using report_form::CasillaUnidad;
    using report_form::FiltroZonas;
    using report_form::MarcoUnidades;
    using report_form::NotasPendientesTipo;
    using T = const TipoReporte &;
    static const std::vector<Columna> c{
        {"chkPorUnegocio", [](T t, bool, bool) { return t.Casilla == CasillaUnidad::PorUnegocio; }},
        {"chkSaldosPorUnegocio", [](T t, bool, bool) { return t.Casilla == CasillaUnidad::SaldosPorUnegocio; }},
        {"chkXUnegocio", [](T t, bool, bool) { return t.Casilla == CasillaUnidad::XUnegocio; }},
        {"frmUNeg",
         [](T t, bool compras, bool varias) {
             // With varias true, as the test passes it, a SiHayVarias kind reads true in both
             // modes. An EnVentas kind reads true with compras false and false with compras true.
             return (t.Marco == MarcoUnidades::SiHayVarias && varias) ||
                    (t.Marco == MarcoUnidades::EnVentas && !compras);
         }},
        {"chkVendedor", [](T t, bool compras, bool) { return En(t.Vendedor, compras); }},
        {"cmdCFG_detalledeuda shown", [](T t, bool compras, bool) { return En(t.ConfigurarDias, compras); }},
        {"chkIncluirNCPE", [](T t, bool, bool) { return t.NCPE != NotasPendientesTipo::NoAplica; }},
        {"chkExcluirNCPEConc", [](T t, bool, bool) { return t.NCPE != NotasPendientesTipo::NoAplica; }},
        {"ChkResumenPie", [](T t, bool, bool) { return t.ResumenPie; }},
        {"ChkCC shown", [](T t, bool, bool) { return t.CentroCosto; }},
        {"ChkDetalle",
         [](T t, bool compras, bool) { return En(t.Detalle, compras) || En(t.DetalleSinMarca, compras); }},
        {"ChkImputacion", [](T t, bool compras, bool) { return En(t.Imputacion, compras); }},
        {"ChkTipo(0)", [](T t, bool compras, bool) { return En(t.Remitos, compras); }},
        {"ChkCorte", [](T t, bool, bool) { return t.Corte; }},
        {"ChkOrden", [](T t, bool, bool) { return t.OrdenAlfabetico; }},
        {"ChkSaldoCero", [](T t, bool, bool) { return !t.SinOpciones; }},
        {"ChkNoMostrarAnuladas", [](T t, bool, bool) { return !t.SinOpciones; }},
        {"zone fields shown", [](T t, bool, bool) { return t.Zonas != FiltroZonas::Ocultos; }},
    };
    return c;
}

// For each kind and both modes, every trait column must agree with the result table. A cell is
// expected true in sales mode when its text holds 'V', and in purchases mode when it holds 'C'.
TEST(TablaTiposReporte, OptionTraitsOfEveryKindGiveTheResultTable)
{
    for (int k = 0; k < CantidadTipos; ++k) {
        // A cell "VC" expects true in both modes, a cell "V" expects true only in sales mode, and
        // an empty cell expects false in both.
        const std::vector<std::string> fila = resultadotipos::celdas(resultadotipos::kTabla[k]);
        // The assertion stops the test before indexing columnas() with a cell index past its end.
        ASSERT_EQ(fila.size(), columnas().size());
        for (bool compras : {false, true}) {
            for (std::size_t i = 0; i < fila.size(); ++i) {
                const bool esperado = fila[i].find(compras ? 'C' : 'V') != std::string::npos;
                EXPECT_EQ(columnas()[i].leer(FilaTipo(k), compras, true), esperado)
                    << "kind " << k << (compras ? " C " : " V ") << columnas()[i].nombre;
            }
        }
    }
}

} // namespace
