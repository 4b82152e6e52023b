#include "ledger_data/genera_auxiliar_mayores.h"

#include "data/login_values.h"
#include "ledger_data/construccion_mayores.h"

namespace ModGlobal {

void GeneraAuxiliarMayores(std::string &FechaDesde, std::string &FechaHasta, std::string &CuentaDesde,
                           std::string &CuentaHasta, std::string &CondicionCuenta, std::int16_t &Tipo,
                           bool &ConRemitos, bool &ConDetalleArticulos, bool &ConDetalleCobranzas,
                           std::string &Origen, bool &MostrarAvance, std::string &VendedorDesde,
                           std::string &VendedorHasta, std::int16_t &IncluirProforma, bool &HuboError,
                           bool &PorVencimiento, rt::Variant &CalculaAtrasos, std::string &UnidadNegocio)
{
    ledger::ParametrosMayores parametros{FechaDesde,    FechaHasta,         CuentaDesde,         CuentaHasta,
                                         CondicionCuenta, Tipo,             ConRemitos,          ConDetalleArticulos,
                                         ConDetalleCobranzas, Origen,       MostrarAvance,       VendedorDesde,
                                         VendedorHasta, IncluirProforma,    HuboError,           PorVencimiento,
                                         CalculaAtrasos, UnidadNegocio};
    ledger::ConstruccionMayores construccion(parametros, data::loginValues().gPuesto);
    construccion.Genera();
}

} // namespace ModGlobal
