/*
 * Copies a request into one ConstruccionMayores run and hands back its result. The
 * eighteen-argument entry fills a PedidoMayores from the caller's variables, builds for the
 * log-in's workstation, then writes back only the values the build may change, leaving the rest as
 * they were.
 */
#include "ledger_data/genera_auxiliar_mayores.h"

#include "data/login_values.h"
#include "ledger_data/construccion_mayores.h"
#include "platform/runtime/variant.h"

namespace ledger {

ResultadoMayores GeneraMayores(const PedidoMayores &pedido, const std::string &puesto)
{
    // A fresh object per call, so no working values or error state carry over from an earlier
    // build.
    ConstruccionMayores construccion(pedido, puesto);
    construccion.Genera();
    // Read whatever step Genera stopped at, so a failed build still reports its flag and its
    // normalised values.
    return construccion.Resultado();
}

} // namespace ledger

namespace ModGlobal {

void GeneraAuxiliarMayores(std::string &FechaDesde, std::string &FechaHasta, std::string &CuentaDesde,
                           std::string &CuentaHasta, std::string &CondicionCuenta, std::int16_t &Tipo, bool &ConRemitos,
                           bool &ConDetalleArticulos, bool &ConDetalleCobranzas, std::string &Origen,
                           bool &MostrarAvance, std::string &VendedorDesde, std::string &VendedorHasta,
                           std::int16_t &IncluirProforma, bool &HuboError, bool &PorVencimiento,
                           rt::Variant &CalculaAtrasos, std::string &UnidadNegocio)
{
    ledger::PedidoMayores pedido;
    pedido.FechaDesde = FechaDesde;
    pedido.FechaHasta = FechaHasta;
    pedido.CuentaDesde = CuentaDesde;
    pedido.CuentaHasta = CuentaHasta;
    pedido.CondicionCuenta = CondicionCuenta;
    // The number is cast as given; nothing here checks that it names a report kind.
    pedido.Tipo = static_cast<ledger::TipoMayores>(Tipo);
    pedido.ConRemitos = ConRemitos;
    pedido.ConDetalleArticulos = ConDetalleArticulos;
    pedido.ConDetalleCobranzas = ConDetalleCobranzas;
    pedido.Origen = Origen;
    pedido.MostrarAvance = MostrarAvance;
    pedido.VendedorDesde = VendedorDesde;
    pedido.VendedorHasta = VendedorHasta;
    // Any non-zero value counts as including proformas.
    pedido.IncluirProforma = IncluirProforma != 0;
    pedido.PorVencimiento = PorVencimiento;
    // A Null switch counts as False.
    pedido.CalculaAtrasos = !CalculaAtrasos.isNull() && CalculaAtrasos.toBool();
    pedido.UnidadNegocio = UnidadNegocio;

    const ledger::ResultadoMayores r = ledger::GeneraMayores(pedido, data::loginValues().gPuesto);

    CondicionCuenta = r.CondicionCuenta;
    VendedorDesde = r.VendedorDesde;
    VendedorHasta = r.VendedorHasta;
    // The caller's own true value stays as it was given.
    if (!r.IncluirProforma)
        IncluirProforma = 0;
    // Only ever raised: a successful build leaves a True the caller already held.
    if (r.HuboError)
        HuboError = true;
}

} // namespace ModGlobal
