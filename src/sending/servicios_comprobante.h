// What the automatic mailing of vouchers asks of the voucher printing and the
// print-row builders, as three small services, each taking one request
// value: the print (ModGlobal::ComprobanteImpresion), the voucher rows
// (printdata::PedidoComprobantes) and the receipt rows
// (printdata::PedidoRecibo), every one holding the typed id whole. Their
// defaults call the builders directly, as the document link of src/transfer
// does; a test puts its own in their place to follow the mailing without
// printing. The long forms with the routines' own names and arguments stay
// as thin adapters that make the request and hand it on.
#pragma once

#include "platform/runtime/variant.h"
#include "print_data/pedido_comprobantes.h"
#include "print_data/pedido_recibo.h"
#include "services/clave_comprobante.h"
#include "voucher_print/impresion_comprobante.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace envios {

using ModGlobal::ClaveComprobante;

// Prints one document of the voucher `Comprobante` (of its kind) through its
// report to `Destino`, appending the voucher's own conditions to `Seleccion`
// (with " AND " when it is not empty). For the mail destination the report is
// written to the file and format set on the print-destination object with
// AsignaPropiedad.
class ImpresionComprobante
{
public:
    virtual ~ImpresionComprobante() = default;
    // Of the print, only the sort fields, the selection and the entries
    // flag of the request come back changed.
    virtual void Imprimir(ModGlobal::ComprobanteImpresion &Pedido);
    void ImprimirComprobante(const ClaveComprobante &Comprobante, const std::string &Complemento,
                             const std::string &Documento, std::vector<std::string> &Formulas, std::string &Seleccion,
                             std::vector<std::string> &FormulasRecibo, std::int16_t Destino, std::int16_t Numero,
                             const std::string &Texto, const std::string &Copias, bool &AsientoContable, bool UnaCopia);
};

// Fills the workstation's printable rows of one voucher. The builder
// normalises a copy of the voucher's kind; the caller's stays as it was.
class DatosComprobante
{
public:
    virtual ~DatosComprobante() = default;
    virtual void Generar(const printdata::PedidoComprobantes &Pedido);
    using Listas = std::array<std::string, 7>; // ranges and lists, empty for one voucher
    void GeneraAuxiliarComprobante(const ClaveComprobante &Comprobante, const std::string &Complemento,
                                   std::int16_t Modo, const Listas &Rangos, const rt::Variant &Bandera);
};

// Fills the workstation's printable rows of a collection receipt or payment
// order and gives back the receipt report's formula texts; false when the
// rows are not all written (the work table is then not the receipt's).
class DatosRecibo
{
public:
    virtual ~DatosRecibo() = default;
    virtual bool Generar(const printdata::PedidoRecibo &Pedido, std::vector<std::string> &Formulas);
    bool GeneraAuxiliarRecibo_PagoCobranza(const ClaveComprobante &Comprobante, const std::string &Cuenta,
                                           std::vector<std::string> &Formulas, long CopiasPorPagina,
                                           long ItemsPorPagina);
};

ImpresionComprobante &impresionComprobante();
DatosComprobante &datosComprobante();
DatosRecibo &datosRecibo();
// Each puts its service in place (nullptr: back to the builders) and returns the previous one.
std::unique_ptr<ImpresionComprobante> setImpresionComprobante(std::unique_ptr<ImpresionComprobante> s);
std::unique_ptr<DatosComprobante> setDatosComprobante(std::unique_ptr<DatosComprobante> s);
std::unique_ptr<DatosRecibo> setDatosRecibo(std::unique_ptr<DatosRecibo> s);

} // namespace envios
