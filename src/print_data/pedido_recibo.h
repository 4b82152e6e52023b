// One build of a receipt's print data as a value, beside the vouchers' own
// (pedido_comprobantes.h): the receipt or payment order as its typed id, the
// account that filters the voucher look-ups and the page layout. Made once by
// the caller and read, never written, by the builder, which takes the id's
// text and parts from it and never cuts or joins one itself.
#pragma once

#include "services/clave_comprobante.h"

#include <cstdint>
#include <string>

namespace printdata {

struct PedidoRecibo
{
    // The receipt: its kind, point of sale, number and letter.
    ModGlobal::ClaveComprobante Recibo;
    // Filters the voucher look-ups (empty: no filter).
    std::string Cuenta;
    // Copies of each page (more than 1: the rows repeated for each copy).
    std::int32_t CopiasPorPagina = 1;
    // Lines of a page, the rest filled with blank rows; -1: as many as there are.
    std::int32_t ItemsPorPagina = -1;
};

} // namespace printdata
