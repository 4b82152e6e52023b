// ModGlobal::GeneraAuxiliarMayores: the ledger builder. Before an account or
// ledger report runs, it writes the report's lines into the shared work table
// AUX_MAYORES (and the account list into AUX_TMP), each row carrying the
// workstation key, so that the report selects finished rows of its
// workstation. The caller learns of a failed build only through HuboError.
#pragma once

#include <cstdint>
#include <string>

namespace rt {
class Variant;
}

namespace ModGlobal {

// Every argument is the caller's variable. CondicionCuenta (built from the
// account bounds when empty), VendedorDesde and VendedorHasta (normalised
// seller codes), IncluirProforma (0 without proforma vouchers) and HuboError
// (True when the build failed; never set back to False) come back changed.
void GeneraAuxiliarMayores(std::string &FechaDesde, std::string &FechaHasta, std::string &CuentaDesde,
                           std::string &CuentaHasta, std::string &CondicionCuenta, std::int16_t &Tipo,
                           bool &ConRemitos, bool &ConDetalleArticulos, bool &ConDetalleCobranzas,
                           std::string &Origen, bool &MostrarAvance, std::string &VendedorDesde,
                           std::string &VendedorHasta, std::int16_t &IncluirProforma, bool &HuboError,
                           bool &PorVencimiento, rt::Variant &CalculaAtrasos, std::string &UnidadNegocio);

} // namespace ModGlobal
