/*
 * Chooses the report file and its companions for a report kind and its option states, using one
 * ordered table of rows. Each row pairs a kind with Caso values for the options, and VarianteDe
 * returns the first row that holds. From that row it gives the balance-selection changes, the
 * balance-range form and the output: file, subreports, e-mail subreports, selection changes and
 * flags. A row without a file leaves the name to NombreReporteTipo, and the foot-summary option
 * swaps in a fixed output unless the row carries it. conCambios applies the selection changes, and
 * SubreportesMailDe finds a file's e-mail subreports again by its name.
 */
#include "report_form/tabla_archivos_reporte.h"

#include "platform/runtime/strings.h"
#include "report_form/tabla_tipos_reporte.h"
#include "report_form/textos_reporte.h"
#include "report_form/textos_seleccion.h"

namespace report_form {

namespace t = textos;

namespace {

using enum Caso;
using F = SubreporteArchivo::Fuente;
using C = CambioSeleccion::Forma;

// Subreport slots: Ninguno is a value-initialised entry for an unused slot, Remitos takes the
// delivery-notes source with no name, and Sub names a file.
constexpr SubreporteArchivo Ninguno{};
constexpr SubreporteArchivo Remitos{F::Remitos, nullptr};
constexpr SubreporteArchivo Sub(const char *nombre)
{
    return {F::Nombre, nombre};
}

// The VAT book's detail: supplies, services, remarks and the delivery notes.
constexpr std::array<SubreporteArchivo, 5> DetalleLibro{Sub(t::SubInsumos), Sub(t::SubServicios),
                                                        Sub(t::SubObservaciones), Remitos, Ninguno};
// The statement's delivery notes of the e-mail output.
constexpr std::array<SubreporteArchivo, 5> RemitosMail{Sub(t::SubRemitos), Sub(t::SubRemitosCompras), Ninguno, Ninguno,
                                                       Ninguno};

// A change that conCambios applies through ReemplazaCampo, replacing viejo with nuevo in the
// selection; it sets no proforma or mode case of its own.
CambioSeleccion reemplaza(const char *viejo, const char *nuevo)
{
    return {.Que = C::Reemplaza, .Texto = viejo, .Nuevo = nuevo};
}

// A change that conCambios appends as written, and only when both cases hold:
// agrega(t::ResumidoSinProformaCompras, Cero, Uno) applies only without proformas in purchases
// mode, while the defaults leave either option free.
CambioSeleccion agrega(const char *texto, Caso proforma = Cualquiera, Caso compras = Cualquiera)
{
    return {.Que = C::Agrega, .Texto = texto, .Proforma = proforma, .Compras = compras};
}

// The proforma vouchers left out of `tabla` (nullptr: the base table) when
// they were not asked for.
CambioSeleccion sinProformas(const char *tabla)
{
    // Proforma = Cero is what limits it to requests without proformas; conCambios then appends
    // ExclusionProforma of the named table, or of e_.TablaBase when the name is null.
    return {.Que = C::ExcluyeProforma, .Texto = tabla, .Proforma = Cero};
}

} // namespace

// Sets only the file, so a row replaced by it brings none of its subreports or selection changes.
const SalidaArchivo SalidaResumenAlPie{.Archivo = t::RpCtaCteDet};

// Read top to bottom: the first row whose kind and options hold decides.
const std::vector<FilaArchivo> ArchivosReporte{
    // Collections and payments cut by seller, in sales mode: also with the summary at the foot.
    {.Tipo = 10, .Vendedor = Uno, .Compras = Cero, .ConResumenAlPie = true, .Salida = {.Archivo = t::RpCobPagVen}},

    // Account statement: detail, delivery notes, imputation, per unit and proformas.
    {.Tipo = 0,
     .Detalle = Uno,
     .Imputacion = NoUno,
     .Compras = Cero,
     .Proforma = Uno,
     .Rango = FormaRango::Vista,
     .Salida = {.Archivo = t::RpCtaCte2a, .Subreportes = {Remitos, Sub(t::SubMediosPago)}}},
    {.Tipo = 0,
     .Detalle = Uno,
     .Imputacion = NoUno,
     .Compras = Cero,
     .Proforma = Cero,
     .Rango = FormaRango::Vista,
     .Salida = {.Archivo = t::RpCtaCte2aS, .Subreportes = {Remitos, Sub(t::SubMediosPago)}}},
    {.Tipo = 0,
     .Detalle = Uno,
     .Imputacion = NoUno,
     .Rango = FormaRango::Vista,
     .Salida = {.Archivo = t::RpCtaCte2ac,
                .Subreportes = {Sub(t::SubInsumos), Sub(t::SubServicios), Sub(t::SubObservaciones), Remitos,
                                Sub(t::SubMediosPago)}}},
    {.Tipo = 0,
     .Detalle = NoUno,
     .Imputacion = NoUno,
     .Remitos = Uno,
     .PorUnegocio = Uno,
     .Rango = FormaRango::Vista,
     .Salida = {.Archivo = t::RpCtaCte2UNEG, .Subreportes = {Ninguno, Ninguno, Ninguno, Remitos}}},
    {.Tipo = 0,
     .Detalle = NoUno,
     .Imputacion = NoUno,
     .Remitos = Uno,
     .Rango = FormaRango::Vista,
     .Salida = {.Archivo = t::RpCtaCte2,
                .Subreportes = {Ninguno, Ninguno, Ninguno, Remitos},
                .SubreportesMail = RemitosMail}},
    {.Tipo = 0,
     .Detalle = NoUno,
     .Imputacion = NoUno,
     .PorUnegocio = NoUno,
     .Proforma = Cero,
     .Rango = FormaRango::Vista,
     .Salida = {.Archivo = t::RpCtaCte2S, .Seleccion = {reemplaza(t::VistaSaldos, t::VistaSaldosSinProforma)}}},
    {.Tipo = 0,
     .Detalle = NoUno,
     .Imputacion = NoUno,
     .PorUnegocio = NoUno,
     .Rango = FormaRango::Vista,
     .Salida = {.Archivo = t::RpCtaCte2, .SubreportesMail = RemitosMail}},
    {.Tipo = 0,
     .Detalle = NoUno,
     .Imputacion = NoUno,
     .Proforma = Cero,
     .Rango = FormaRango::Vista,
     .Salida = {.Archivo = t::RpCtaCte2UNEGS}},
    {.Tipo = 0,
     .Detalle = NoUno,
     .Imputacion = NoUno,
     .Rango = FormaRango::Vista,
     .Salida = {.Archivo = t::RpCtaCte2UNEG}},
    {.Tipo = 0, .Rango = FormaRango::Vista, .Salida = {.Archivo = t::RpCtaCte}},

    // Analytic statement: the purchases file; proformas left out of the work table.
    {.Tipo = 1,
     .Compras = Uno,
     .Rango = FormaRango::TablaBase,
     .Salida = {.Archivo = t::RpAnaliticoCtaCtecKV,
                .Seleccion = {sinProformas(t::TablaTrabajo)},
                .Notas = NotasArchivo::Analitico}},
    {.Tipo = 1,
     .Rango = FormaRango::TablaBase,
     .Salida = {.Seleccion = {sinProformas(t::TablaTrabajo)}, .Notas = NotasArchivo::Analitico}},

    // Balances: with dates, or without them by delivery notes, cost centre and proformas.
    {.Tipo = 2,
     .SinFechas = Cero,
     .SeleccionSaldos = {agrega(t::SaldosSinProforma, Cero)},
     .Rango = FormaRango::Aviso,
     .Salida = {.Archivo = t::RpCtaCteSaldos02a,
                .SubreportesMail = {Sub(t::SubRemitos), Ninguno, Ninguno, Ninguno, Ninguno}}},
    {.Tipo = 2,
     .Remitos = Cero,
     .CentroCosto = Uno,
     .Proforma = Uno,
     .SeleccionSaldos = {reemplaza(t::CampoCuentaAsientos, t::CampoCodigoCuentas)},
     .Salida = {.Archivo = t::RpCtaCteSaldos02bcc}},
    {.Tipo = 2,
     .Remitos = Cero,
     .CentroCosto = Uno,
     .SeleccionSaldos = {reemplaza(t::CampoCuentaAsientos, t::CampoCodigoCuentas)},
     .Salida = {.Archivo = t::RpCtaCteSaldos02bccSP}},
    {.Tipo = 2,
     .Remitos = Cero,
     .SaldosPorUnegocio = Uno,
     .Compras = Cero,
     .Proforma = Uno,
     .SeleccionSaldos = {reemplaza(t::CampoCuentaAsientos, t::CampoCodigoCuentas),
                         reemplaza(t::CampoVendedorAsientos, t::CampoVendedorAdicional)},
     .Rango = FormaRango::Vista,
     .Salida = {.Archivo = t::RpCtaCteSaldos02bUNEG,
                .Subreportes = {Sub(t::EntradaCtaCte2)},
                .Seleccion = {reemplaza(t::UnidadAsientos, t::UnidadSaldos)},
                .Totales = true}},
    {.Tipo = 2,
     .Remitos = Cero,
     .Compras = Cero,
     .Proforma = Uno,
     .SeleccionSaldos = {reemplaza(t::CampoCuentaAsientos, t::CampoCodigoCuentas),
                         reemplaza(t::CampoVendedorAsientos, t::CampoVendedorAdicional)},
     .Rango = FormaRango::Vista,
     .Salida = {.Archivo = t::RpCtaCteSaldos02b, .Subreportes = {Sub(t::EntradaCtaCte2)}, .Totales = true}},
    {.Tipo = 2,
     .Remitos = Cero,
     .SaldosPorUnegocio = Uno,
     .Proforma = Uno,
     .SeleccionSaldos = {reemplaza(t::CampoCuentaAsientos, t::CampoCodigoCuentas),
                         reemplaza(t::CampoVendedorAsientos, t::CampoVendedorAdicional)},
     .Rango = FormaRango::Vista,
     .Salida = {.Archivo = t::RpCtaCteSaldos02bUNEG,
                .Seleccion = {reemplaza(t::UnidadAsientos, t::UnidadSaldos)},
                .Totales = true}},
    {.Tipo = 2,
     .Remitos = Cero,
     .Proforma = Uno,
     .SeleccionSaldos = {reemplaza(t::CampoCuentaAsientos, t::CampoCodigoCuentas),
                         reemplaza(t::CampoVendedorAsientos, t::CampoVendedorAdicional)},
     .Rango = FormaRango::Vista,
     .Salida = {.Archivo = t::RpCtaCteSaldos02b, .Totales = true}},
    {.Tipo = 2,
     .Remitos = Cero,
     .SaldosPorUnegocio = NoCero,
     .SeleccionSaldos = {reemplaza(t::CampoCuentaAsientos, t::CampoCodigoCuentas),
                         reemplaza(t::CampoVendedorAsientos, t::CampoVendedorAdicional)},
     .Rango = FormaRango::Vista,
     .Salida = {.Archivo = t::RpCtaCteSaldos02bSPUNEG, .Seleccion = {reemplaza(t::UnidadAsientos, t::UnidadSaldos)}}},
    {.Tipo = 2,
     .Remitos = Cero,
     .SeleccionSaldos = {reemplaza(t::CampoCuentaAsientos, t::CampoCodigoCuentas),
                         reemplaza(t::CampoVendedorAsientos, t::CampoVendedorAdicional)},
     .Rango = FormaRango::Vista,
     .Salida = {.Archivo = t::RpCtaCteSaldos02bSP}},
    {.Tipo = 2,
     .Proforma = Uno,
     .SeleccionSaldos = {reemplaza(t::CampoVendedorAsientos, t::CampoVendedorAdicional)},
     .Rango = FormaRango::Vista,
     .Salida = {.Archivo = t::RpCtaCteSaldos02br}},
    {.Tipo = 2,
     .SeleccionSaldos = {reemplaza(t::CampoVendedorAsientos, t::CampoVendedorAdicional)},
     .Salida = {.Archivo = t::RpCtaCteSaldos02brSP}},

    {.Tipo = 3, .Rango = FormaRango::Vista},

    // Summarised statement: its procedure parameters, per unit, proformas left out by mode.
    {.Tipo = 4,
     .XUnegocio = Uno,
     .Rango = FormaRango::TablaBase,
     .Salida = {.Archivo = t::RpCtaCteResumidoKVUNEG,
                .Seleccion = {agrega(t::ResumidoSinProformaCompras, Cero, Uno),
                              agrega(t::ResumidoSinProformaVentas, Cero, Cero),
                              agrega(t::ResumidoSinProformaVentas, Cero)},
                .ParametrosResumido = true,
                .Notas = NotasArchivo::Resumido}},
    {.Tipo = 4,
     .Rango = FormaRango::TablaBase,
     .Salida = {.Seleccion = {agrega(t::ResumidoSinProformaCompras, Cero, Uno),
                              agrega(t::ResumidoSinProformaVentas, Cero, Cero)},
                .ParametrosResumido = true,
                .Notas = NotasArchivo::Resumido}},

    // The VAT book: the purchases files, the seller's detail, the delivery notes.
    {.Tipo = 6, .LibroCompras = Uno, .Salida = {.Archivo = t::RpComprasResumen2}},
    {.Tipo = 6, .Salida = {.Subreportes = {Ninguno, Ninguno, Ninguno, Remitos}, .RemitosSlot3 = true}},
    {.Tipo = 7, .LibroCompras = Uno, .Salida = {.Archivo = t::RpCompras2}},
    {.Tipo = 7, .Vendedor = Uno, .Compras = Cero, .Salida = {.Archivo = t::RpTrelvox2Ven, .Subreportes = DetalleLibro}},
    {.Tipo = 7, .Salida = {.Subreportes = DetalleLibro, .RemitosSlot3 = true}},

    {.Tipo = 10, .Detalle = Uno, .Salida = {.Subreportes = {Sub(t::SubFacturas), Sub(t::SubMediosPagoDetalle)}}},
    {.Tipo = 11, .Salida = {.Totales = true}},
    {.Tipo = 12, .Salida = {.Formula4 = false}},

    // Customer debt: the cheques in portfolio, proformas left out of the base table.
    {.Tipo = 13,
     .Rango = FormaRango::TablaBase,
     .Salida = {.Subreportes = {Sub(t::SubCarteras)}, .Seleccion = {sinProformas(nullptr)}}},
    {.Tipo = 14, .Rango = FormaRango::TablaBase, .Salida = {.Seleccion = {sinProformas(nullptr)}}},
    {.Tipo = 15, .Salida = {.Seleccion = {agrega(t::Retenciones1), agrega(t::Retenciones2)}}},

    // Every other kind: its report name, nothing more.
    {},
};

namespace {

// A row holds when its Tipo is negative or equals the kind, and every Caso field passes Cumple
// against its option; note that Remitos is tested against ChkTipo0 and Compras against
// ModoCompras.
bool cumple(const FilaArchivo &f, const OpcionesArchivo &o)
{
    return (f.Tipo < 0 || f.Tipo == o.Tipo) && Cumple(f.Detalle, o.ChkDetalle) &&
           Cumple(f.Imputacion, o.ChkImputacion) && Cumple(f.Remitos, o.ChkTipo0) && Cumple(f.CentroCosto, o.ChkCC) &&
           Cumple(f.Vendedor, o.chkVendedor) && Cumple(f.PorUnegocio, o.chkPorUnegocio) &&
           Cumple(f.SaldosPorUnegocio, o.chkSaldosPorUnegocio) && Cumple(f.XUnegocio, o.chkXUnegocio) &&
           Cumple(f.Compras, o.ModoCompras) && Cumple(f.LibroCompras, o.LibroCompras) &&
           Cumple(f.Proforma, o.Proforma) && Cumple(f.SinFechas, o.SinFechas);
}

} // namespace

// The last row is the fallback when no row holds, so a variant is always returned.
VarianteReporte VarianteDe(const OpcionesArchivo &o)
{
    // The last row holds for every kind and option.
    const FilaArchivo *fila = &ArchivosReporte.back();
    // The first match wins, so a kind's narrower rows must come before its broader ones. Example:
    // kind 0 with detail 1, imputation other than 1 and sales mode takes RpCtaCte2a with proformas
    // (Uno) or RpCtaCte2aS without them (Cero); in purchases mode both fail on Compras, and the
    // third row gives RpCtaCte2ac.
    for (const FilaArchivo &f : ArchivosReporte)
        if (cumple(f, o)) {
            fila = &f;
            break;
        }
    VarianteReporte v;
    v.SeleccionSaldos = fila->SeleccionSaldos;
    v.Rango = fila->Rango;
    // SeleccionSaldos and Rango always come from the matched row, even when the foot summary
    // replaces its output. Example: kind 10 with a seller in sales mode matches the first row,
    // whose ConResumenAlPie keeps RpCobPagVen; any other match with ResumenAlPie set gets
    // SalidaResumenAlPie instead.
    v.Salida = o.ResumenAlPie && !fila->ConResumenAlPie ? SalidaResumenAlPie : fila->Salida;
    // A file named in the output wins; otherwise a kind of 0 or more takes its name from
    // NombreReporteTipo with the detail option, and a negative kind leaves Archivo at
    // VarianteReporte's default.
    if (v.Salida.Archivo) {
        v.Archivo = v.Salida.Archivo;
    } else if (o.Tipo >= 0) {
        v.Archivo = NombreReporteTipo(FilaTipo(o.Tipo), o.ChkDetalle);
    }
    return v;
}

// Compares names with SameText, so case is ignored, and skips rows with no file; the first row
// with that file decides, and RpCtaCte2, which appears in two rows, carries RemitosMail in both.
std::array<SubreporteArchivo, 5> SubreportesMailDe(const std::string &archivo)
{
    for (const FilaArchivo &f : ArchivosReporte)
        if (f.Salida.Archivo && rt::SameText(archivo, f.Salida.Archivo))
            return f.Salida.SubreportesMail;
    // A name that no row writes gets a value-initialised array; SalidaResumenAlPie's file is one
    // such name.
    return {};
}

} // namespace report_form
