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

#include <array>

namespace report_form {

namespace t = textos;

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
    if (!Sigue() || !e_.Variante.Salida.ParametrosResumido)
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

namespace {

RT_Crystal2::Subreporte subreporte(const SubreporteArchivo &s, const RT_Crystal2::Subreporte &remitos)
{
    switch (s.De) {
    case SubreporteArchivo::Fuente::Ninguno:
        break;
    case SubreporteArchivo::Fuente::Nombre:
        return {s.Nombre, std::nullopt};
    case SubreporteArchivo::Fuente::Remitos:
        return remitos;
    }
    return {};
}

} // namespace

void ImprimeEnFormaLarga(const ImpresorReporte &impresor, const RT_Crystal2::PlanReporte &plan)
{
    std::string nombre = plan.Archivo, seleccion = plan.Seleccion, conexion = plan.Conexion;
    std::vector<std::string> orden = plan.CamposOrden;
    std::array<std::string, 5> sub;
    for (std::size_t i = 0; i < sub.size(); ++i)
        sub[i] = RT_Crystal2::TextoDeSubreporte(plan.Subreportes[i]);
    // A copy: a write-back by the driver changes only the copy.
    std::string titulo = plan.TituloEnvio;
    const auto &f = plan.Formulas;
    impresor(nombre, orden, seleccion, conexion, f[0], f[1], f[2], f[3], f[4], sub[0], sub[1], sub[2], sub[3],
             plan.Destino, plan.OpcionVentana, plan.EnviarPorMail, titulo, sub[4]);
}

void SolicitudReporte::llamaImpresor()
{
    // The step works from these, so that a repeated step starts over.
    const std::string selAntes = e_.Seleccion;
    paso([&] {
        const VarianteReporte &v = e_.Variante;
        const SalidaArchivo &salida = v.Salida;
        if (salida.RemitosSlot3 && rt::Trim(e_.Slot3).empty() && foto_.ChkTipo0 != 0)
            e_.Slot3 = t::SlotRemitos;
        e_.NombreReporte = v.Archivo;
        e_.Seleccion = conCambios(selAntes, salida.Seleccion);

        RT_Crystal2::PlanReporte plan;
        plan.Archivo = v.Archivo;
        plan.CamposOrden = e_.CamposOrden;
        plan.Seleccion = e_.Seleccion;
        plan.Conexion = data::loginValues().gConnStringODBC;
        plan.Formulas = {rt::Variant(e_.Empresa), rt::Variant(e_.Titulo), rt::Variant(e_.Filtro), rt::Variant(e_.Slot3),
                         salida.Formula4 ? RT_Crystal2::Formula(rt::Variant(e_.Corte)) : std::nullopt};
        for (std::size_t i = 0; i < plan.Subreportes.size(); ++i) {
            plan.Subreportes[i] = subreporte(salida.Subreportes[i], e_.EntradaRemitos);
            plan.SubreportesMail[i] = subreporte(salida.SubreportesMail[i], e_.EntradaRemitos);
        }
        plan.Destino = rt::Variant(std::int16_t(KorvelPrint2::DestinoImpresion::instance().Destino));
        plan.EnviarPorMail = foto_.EnviarPorMensaje;
        plan.TituloEnvio = foto_.Caption;
        if (s_.impresor)
            ImprimeEnFormaLarga(s_.impresor, plan);
        else
            RT_Crystal2::ImprimirReporte(plan);
    });
}

} // namespace report_form
