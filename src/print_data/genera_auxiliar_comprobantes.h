// The voucher print data builder. Before a voucher report runs, it writes the
// printable lines of one voucher, a number range or a list of vouchers into
// the work table AUX_MV_CPTE (keyed by the workstation) and one row of images
// per voucher into AUX_MV_CPTEQR, which the report reads. Every failing
// operation inside is passed over silently: the build goes on and the report
// prints what was written.
#pragma once

#include "platform/runtime/variant.h"
#include "print_data/pedido_comprobantes.h"

#include <cstdint>
#include <string>

namespace printdata {

// One build of `pedido` for this workstation (its computer and user names).
ResultadoComprobantes GeneraComprobantes(const PedidoComprobantes &pedido);

// The request of the long form's arguments, the first voucher already read
// into its typed id: the last voucher's parts (all three empty: no last
// voucher), the lists and the task as given, and a keep-rows switch that is
// not a Boolean counted as False.
PedidoComprobantes PedidoDeArgumentos(ModGlobal::ClaveComprobante Desde, const std::string &ComplementoDesde,
                                      std::int16_t FilasTitulo, const std::string &SucursalHasta,
                                      const std::string &NumeroHasta, const std::string &LetraHasta,
                                      const std::string &ComplementoHasta, const std::string &ListaID,
                                      const std::string &ListaIdComprobante, const std::string &IdTarea,
                                      const rt::Variant &ConservarFilas);

} // namespace printdata

namespace ModGlobal {

// The builder with the suite's fourteen arguments, read into one request
// (PedidoDeArgumentos, the first voucher from its parts). `TC` comes back as
// the build used it; the others are read only.
void GeneraAuxiliarComprobantes(std::string &TC, std::string &SucursalDesde, std::string &NumeroDesde,
                                std::string &LetraDesde, std::string &ComplementoDesde, std::int16_t &FilasTitulo,
                                std::string &SucursalHasta, std::string &NumeroHasta, std::string &LetraHasta,
                                std::string &ComplementoHasta, std::string &ListaID, std::string &ListaIdComprobante,
                                std::string &IdTarea, rt::Variant &ConservarFilas);

} // namespace ModGlobal
