// The run: the summarised statement's procedure parameters, the report file
// actually run with its subreports and last selection additions, the one
// call of the report driver, and the tidying after it.
#include "report_form/solicitud_reporte.h"

#include "data/login_values.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "report_form/frm_rt_crystal2.h"
#include "report_form/textos_reporte.h"
#include "report_form/textos_seleccion.h"

#include <QCoreApplication>

#include <initializer_list>

namespace report_form {

namespace t = textos;

namespace {

bool es(const std::string &a, const char *b)
{
    return rt::StrComp(a, b, rt::CompareMode::Text) == 0;
}

} // namespace

void SolicitudReporte::Ejecutar()
{
    parametrosProcedimiento();
    paso([] {
        // Clicks and keys queued during the request are handled here, once.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    });
    if (!Sigue())
        return;
    llamaImpresor();
    if (!Sigue())
        return;
    paso([&] {
        if (s_.espera)
            s_.espera->Ocultar();
    });
    paso([] { KorvelPrint2::DestinoImpresion::instance().ValorFormato = t::ValorFormatoFinal; });
    paso([] { frm_RT_Crystal2::instance().CrystalReport1.LlamadaFinal(); });
}

void SolicitudReporte::parametrosProcedimiento()
{
    if (!Sigue() || !es(e_.NombreReporte, t::RpCtaCteResumidoKV))
        return;
    const Dll_Funciones fn;
    report::ReportControl *ctl = nullptr;
    paso([&] { ctl = &frm_RT_Crystal2::instance().CrystalReport1; });
    paso([&] {
        // With both account fields empty the procedure takes every account,
        // although the request's bounds hold the title-account setting.
        const bool sinCuentas =
            textoRecortado(t::CampoCuentaDesdeParam).empty() && textoRecortado(t::CampoCuentaHastaParam).empty();
        const std::string desde = sinCuentas ? std::string() : e_.CuentaDesde;
        const std::string hasta = sinCuentas ? std::string() : e_.CuentaHasta;
        ctl->setParametrosProcedimiento(0, t::ParamCuentaDesde + desde + t::ParamFin);
        ctl->setParametrosProcedimiento(1, t::ParamCuentaHasta + hasta + t::ParamFin);
    });
    paso([&] {
        ctl->setParametrosProcedimiento(2, t::ParamFechaDesde + e_.FechaDesde + t::ParamFin);
        ctl->setParametrosProcedimiento(3, t::ParamFechaHasta + e_.FechaHasta + t::ParamFin);
    });
    paso([&] {
        if (e_.VendedorHasta.empty())
            e_.VendedorHasta = t::VendedorHastaDefecto;
        if (foto_.ModoCompras)
            e_.VendedorDesde = t::VendedorCompras;
    });
    paso([&] {
        ctl->setParametrosProcedimiento(4,
                                        t::ParamVendedorDesde + fn.NormalizaCodigo(e_.VendedorDesde, 4) + t::ParamFin);
        ctl->setParametrosProcedimiento(5,
                                        t::ParamVendedorHasta + fn.NormalizaCodigo(e_.VendedorHasta, 4) + t::ParamFin);
    });
}

void SolicitudReporte::llamaImpresor()
{
    // The step works from these, so that a repeated step starts over.
    const std::string nombreAntes = e_.NombreReporte, selAntes = e_.Seleccion, entradaAntes = e_.EntradaRemitos;
    paso([&] {
        const Dll_Funciones fn;
        const bool compras = foto_.ModoCompras;
        const char *conVendedor = filaTipo().ConVendedor;
        std::string nombre = nombreAntes;
        std::string sub[5];
        bool conFormula4 = true;
        e_.MediosPago.clear();
        std::string sel = selAntes;
        std::string entrada = entradaAntes;

        const bool ctaCte2 = es(nombre, t::RpCtaCte2);
        const bool detalle = foto_.ChkDetalle == 1, imputacion = foto_.ChkImputacion == 1;
        const bool remitos = foto_.ChkTipo0 == 1, vendedor = foto_.chkVendedor == 1;
        const auto reglaSlot3 = [&] {
            if (rt::Trim(e_.Slot3).empty() && foto_.ChkTipo0 != 0)
                e_.Slot3 = t::SlotRemitos;
        };

        if (ctaCte2 && detalle && !imputacion && !compras) {
            nombre = t::RpCtaCte2a;
            if (!e_.IncluirProforma)
                nombre = t::RpCtaCte2aS;
            e_.MediosPago = t::SubMediosPago;
            sub[0] = entrada;
            sub[1] = t::SubMediosPago;
        } else if (ctaCte2 && detalle && !imputacion) {
            nombre = std::string(t::RpCtaCte2a) + t::SufijoDetalleCompras;
            e_.MediosPago = t::SubMediosPago;
            sub[0] = t::SubInsumos;
            sub[1] = t::SubServicios;
            sub[2] = t::SubObservaciones;
            sub[3] = entrada;
            sub[4] = t::SubMediosPago;
        } else if (ctaCte2 && !detalle && remitos && !imputacion) {
            if (foto_.chkPorUnegocio == 1)
                nombre = t::RpCtaCte2UNEG;
            sub[3] = entrada;
        } else if (ctaCte2 && !detalle && !remitos && !imputacion) {
            if (!e_.IncluirProforma)
                nombre = t::RpCtaCte2S;
            if (foto_.chkPorUnegocio == 1)
                nombre = e_.IncluirProforma ? t::RpCtaCte2UNEG : t::RpCtaCte2UNEGS;
            if (es(rt::Trim(nombre), t::RpCtaCte2S))
                sel = fn.ReemplazaCampo(sel, t::VistaSaldos, t::VistaSaldosSinProforma);
        } else if (ctaCte2) {
            nombre = rt::Left(nombre, rt::Len(nombre) - 1);
        } else if (es(nombre, t::RpTrelvox2) && vendedor && !compras) {
            nombre = t::RpTrelvox2Ven;
            sub[0] = t::SubInsumos;
            sub[1] = t::SubServicios;
            sub[2] = t::SubObservaciones;
            sub[3] = entrada;
        } else if (es(nombre, t::RpTrelvox2)) {
            reglaSlot3();
            sub[0] = t::SubInsumos;
            sub[1] = t::SubServicios;
            sub[2] = t::SubObservaciones;
            sub[3] = entrada;
        } else if (es(nombre, t::RpTrelvoxResumen2)) {
            reglaSlot3();
            sub[3] = entrada;
        } else if (es(nombre, t::RpAtrasoCBs)) {
            conFormula4 = false;
        } else if (vendedor && !compras && conVendedor) {
            nombre = conVendedor;
        } else {
            if (compras && es(nombre, t::RpAnaliticoCtaCteKV))
                nombre = t::RpAnaliticoCtaCtecKV;
            if (es(nombre, t::RpCtaCteSaldos02b)) {
                if (compras)
                    entrada.clear();
                if (foto_.chkSaldosPorUnegocio == 1) {
                    nombre = t::RpCtaCteSaldos02bUNEG;
                    sel = fn.ReemplazaCampo(sel, t::UnidadAsientos, t::UnidadSaldos);
                }
                sub[0] = entrada;
            } else if (es(nombre, t::RpCobPagDetallado)) {
                entrada = t::SubFacturas;
                sub[0] = t::SubFacturas;
                sub[1] = t::SubMediosPagoDetalle;
            } else if (es(nombre, t::RpAnaliticoCtaCteKV) || es(nombre, t::RpAnaliticoCtaCtecKV)) {
                entrada.clear();
                if (!e_.IncluirProforma)
                    sel += ExclusionProforma(t::TablaTrabajo);
            } else if (es(nombre, t::RpCtaCteSaldos01)) {
                entrada.clear();
                sub[0] = entrada;
            } else {
                entrada.clear();
                if (es(nombre, t::RpCobPagRetenciones)) {
                    sel += std::string(t::Retenciones1) + t::Retenciones2;
                } else if (es(nombre, t::RpDeudaClienteKV)) {
                    entrada = t::SubCarteras;
                    if (!e_.IncluirProforma)
                        sel += ExclusionProforma(e_.TablaBase);
                } else if (es(nombre, t::RpDeudaCliente2KV)) {
                    if (!e_.IncluirProforma)
                        sel += ExclusionProforma(e_.TablaBase);
                } else if (es(nombre, t::RpCtaCteSaldos02bSP)) {
                    if (foto_.chkSaldosPorUnegocio != 0) {
                        nombre = t::RpCtaCteSaldos02bSPUNEG;
                        sel = fn.ReemplazaCampo(sel, t::UnidadAsientos, t::UnidadSaldos);
                    }
                }
                if (es(nombre, t::RpCtaCteResumidoKV) && !e_.IncluirProforma)
                    sel += compras ? t::ResumidoSinProformaCompras : t::ResumidoSinProformaVentas;
                if (es(nombre, t::RpCtaCteResumidoKV) && foto_.chkXUnegocio == 1) {
                    nombre = t::RpCtaCteResumidoKVUNEG;
                    if (!e_.IncluirProforma)
                        sel += t::ResumidoSinProformaVentas;
                }
                sub[0] = entrada;
            }
        }
        e_.NombreReporte = nombre;
        e_.Seleccion = sel;
        e_.EntradaRemitos = entrada;

        std::string conexion = data::loginValues().gConnStringODBC;
        // A copy: a write-back by the driver changes only the copy.
        std::string titulo = foto_.Caption;
        const rt::Variant destino(std::int16_t(KorvelPrint2::DestinoImpresion::instance().Destino));
        const RT_Crystal2::Formula f0 = rt::Variant(e_.Empresa), f1 = rt::Variant(e_.Titulo),
                                   f2 = rt::Variant(e_.Filtro), f3 = rt::Variant(e_.Slot3);
        const RT_Crystal2::Formula f4 = conFormula4 ? RT_Crystal2::Formula(rt::Variant(e_.Corte)) : std::nullopt;
        const ImpresorReporte &impresor = s_.impresor ? s_.impresor : ImpresorReporte(&RT_Crystal2::ImprimirReporte);
        impresor(e_.NombreReporte, e_.CamposOrden, e_.Seleccion, conexion, f0, f1, f2, f3, f4, sub[0], sub[1], sub[2],
                 sub[3], destino, false, foto_.EnviarPorMensaje, titulo, sub[4]);
    });
}

} // namespace report_form
