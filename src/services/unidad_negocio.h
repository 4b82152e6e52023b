// DatosUnidadNegocio: the fiscal identity of a business unit (company name,
// tax number, VAT condition, start of activities, gross-income number, point
// of sale, address), with the company-wide settings as fallbacks.
#pragma once

#include <string>

namespace ModGlobal {

// A unit with a tax number of its own takes its other values from the
// per-unit settings ("CONDICIONIVA_UN_" + the code as given...); a unit row
// without one takes the company-wide values, but keeps its point of sale.
// Leaves the VAT condition in gCondIvaEmpresaTexto and gCondIvaEmpresa; a
// condition that is not a whole number raises 13 after the outputs are set.
void DatosUnidadNegocio(const std::string &UNegocio, std::string &RazonSocial, std::string &Cuit,
                        std::string &InicioActividades, std::string &IngresosBrutos, std::string &CondicionIva,
                        std::string &PuntoDeVenta, std::string &Domicilio);

} // namespace ModGlobal
