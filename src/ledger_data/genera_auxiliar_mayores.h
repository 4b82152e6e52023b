// The ledger builder. Before an account or ledger report runs, it writes the
// report's lines into the shared work table AUX_MAYORES (and the account list
// into AUX_TMP), each row carrying the workstation key, so that the report
// selects finished rows of its workstation. The caller learns of a failed
// build only through the result's failure flag.
#pragma once

#include "ledger_data/pedido_mayores.h"

#include <cstdint>
#include <string>

namespace rt {
class Variant;
}

namespace ledger {

// One build of `pedido` for the workstation `puesto`.
ResultadoMayores GeneraMayores(const PedidoMayores &pedido, const std::string &puesto);

} // namespace ledger

namespace ModGlobal {

// The builder with the suite's eighteen arguments, for the workstation of the
// log-in. CondicionCuenta (built from the account bounds when empty),
// VendedorDesde and VendedorHasta (normalised seller codes), IncluirProforma
// (0 without proforma vouchers) and HuboError (True when the build failed;
// never set back to False) come back changed; the others are read only.
void GeneraAuxiliarMayores(std::string &FechaDesde, std::string &FechaHasta, std::string &CuentaDesde,
                           std::string &CuentaHasta, std::string &CondicionCuenta, std::int16_t &Tipo, bool &ConRemitos,
                           bool &ConDetalleArticulos, bool &ConDetalleCobranzas, std::string &Origen,
                           bool &MostrarAvance, std::string &VendedorDesde, std::string &VendedorHasta,
                           std::int16_t &IncluirProforma, bool &HuboError, bool &PorVencimiento,
                           rt::Variant &CalculaAtrasos, std::string &UnidadNegocio);

} // namespace ModGlobal
