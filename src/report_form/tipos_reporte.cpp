/*
 * Fills the eighteen report kinds in a fixed order, each row giving the sales caption, the
 * purchases caption, the report name, the builder kind, a fixed title or nullptr, and whether the
 * cut text is dropped. Position matters: TipoCobranzasDetalle (10) names the row "Detalle de
 * Cobranzas", "RP_CobPag".
 */
#include "report_form/tipos_reporte.h"

namespace report_form {

// Only rows 6 to 11 differ by mode, e.g. row 6 reads "Resumen de Ventas" in sales and "Resumen de
// Compras" in purchases. Builder kind 0 appears only in the "Atrasos de Cobranzas" row. Titles are
// nullptr up to that row, and rows 13 and 14 share "Detalle Deuda Cliente".
const std::array<TipoReporte, 18> TiposReporte{{
    {"Cuenta Corriente", "Cuenta Corriente", "RP_CTACTE2", 2, nullptr, false},
    {"Cuenta Corriente (Analitico)", "Cuenta Corriente (Analitico)", "RP_AnaliticoCtaCteKV", 3, nullptr, false},
    {"Saldos", "Saldos", "RP_CtaCteSaldos02", 4, nullptr, true},
    {"Saldos (Por Vendedor)", "Saldos (Por Vendedor)", "RP_CtaCteSaldos02c", 41, nullptr, true},
    {"Cuenta Corriente Resumido", "Cuenta Corriente Resumido", "RP_CtaCteResumidoKV", 1, nullptr, false},
    {"Saldos (Control de Credito)", "Saldos (Control de Credito)", "RP_CtaCteSaldos01", 42, nullptr, true},
    {"Resumen de Ventas", "Resumen de Compras", "RP_TrelvoxResumen2", 6, nullptr, true},
    {"Detalle de Ventas", "Detalle de Compras", "RP_Trelvox2", 6, nullptr, true},
    {"Proyeccion de Cobranzas", "Proyeccion de Pagos", "RP_CtaCteProyeccion", 1, nullptr, true},
    {"Proyeccion de Cobranzas Resumido", "Proyeccion de Pagos Resumido", "RP_CtaCteProyeccionResumido", 1, nullptr,
     true},
    {"Detalle de Cobranzas", "Detalle de Pagos", "RP_CobPag", 7, nullptr, true},
    {"Resumen de Cobranzas", "Resumen de Pagos", "RP_CobPagResumen", 7, nullptr, true},
    {"Atrasos de Cobranzas", "Atrasos de Cobranzas", "RP_AtrasoCBs", 0, nullptr, false},
    {"Detalle Deuda Cliente", "Detalle Deuda Cliente", "RP_DeudaClienteKV", 1, "Detalle Deuda Cliente", false},
    {"Detalle Deuda Resumido", "Detalle Deuda Resumido", "RP_DeudaCliente2KV", 1, "Detalle Deuda Cliente", false},
    {"Detalle de Retenciones", "Detalle de Retenciones", "RP_CobPagRetenciones", 7, "Detalle de Retenciones efectuadas",
     true},
    {"Notas de Credito Pendientes", "Notas de Credito Pendientes", "RP_NCPE", 16,
     "Detalle de Notas de Credito PENDIENTES", true},
    {"Listado de Cobranzas", "Listado de Cobranzas", "RP_CtaCteListadoCobranzas", 17, "Listado de Cobranzas", true},
}};

} // namespace report_form
