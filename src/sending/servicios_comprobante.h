// What the automatic mailing of vouchers needs from the voucher printing and
// the print-row builders, which sit above this layer: three small
// interfaces, filled by the program at start-up. Until one is installed its
// default raises an error that names it, so a missing piece is never silent.
#pragma once

#include "platform/runtime/variant.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace envios {

// Prints one document of a voucher through its report to `Destino`,
// appending the voucher's own conditions to `Seleccion` (with " AND " when it
// is not empty). For the mail destination the report is written to the file
// and format set on the print-destination object with AsignaPropiedad.
class ImpresionComprobante
{
public:
    virtual ~ImpresionComprobante() = default;
    virtual void ImprimirComprobante(const std::string &TC, const std::string &IdComprobante,
                                     const std::string &Complemento, const std::string &Documento,
                                     std::vector<std::string> &Formulas, std::string &Seleccion,
                                     std::vector<std::string> &FormulasRecibo, std::int16_t Destino,
                                     std::int16_t Numero, const std::string &Texto, const std::string &Copias,
                                     bool &AsientoContable, bool UnaCopia);
};

// Fills the workstation's printable rows of one voucher. The builder may
// normalise `TC`; callers that must keep theirs pass a copy.
class DatosComprobante
{
public:
    virtual ~DatosComprobante() = default;
    using Listas = std::array<std::string, 7>; // ranges and lists, empty for one voucher
    virtual void GeneraAuxiliarComprobante(std::string &TC, const std::string &Sucursal, const std::string &Numero,
                                           const std::string &Letra, const std::string &Complemento, std::int16_t Modo,
                                           const Listas &Rangos, const rt::Variant &Bandera);
};

// Fills the workstation's printable rows of a collection receipt or payment
// order and gives back the receipt report's formula texts.
class DatosRecibo
{
public:
    virtual ~DatosRecibo() = default;
    virtual void GeneraAuxiliarRecibo_PagoCobranza(const std::string &TC, const std::string &Sucursal,
                                                   const std::string &Numero, const std::string &Letra,
                                                   const std::string &Cuenta, std::vector<std::string> &Formulas,
                                                   long CopiasPorPagina, long ItemsPorPagina);
};

ImpresionComprobante &impresionComprobante();
DatosComprobante &datosComprobante();
DatosRecibo &datosRecibo();
// Each installs its service (nullptr: back to the default) and returns the previous one.
std::unique_ptr<ImpresionComprobante> setImpresionComprobante(std::unique_ptr<ImpresionComprobante> s);
std::unique_ptr<DatosComprobante> setDatosComprobante(std::unique_ptr<DatosComprobante> s);
std::unique_ptr<DatosRecibo> setDatosRecibo(std::unique_ptr<DatosRecibo> s);

// The number of the error a missing service raises.
constexpr std::int32_t ServicioNoInstalado = 20526;

} // namespace envios
