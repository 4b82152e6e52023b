// IMP_Recibos: the print data of one collection receipt or payment order.
#pragma once

#include "print_data/pedido_recibo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace IMP_Recibos {

// Replaces the workstation's rows of AUX_MV_CPTE with the printable rows of
// the receipt the request names (printdata::PedidoRecibo). `Formulas` is a
// growable array whose element 0 is never written. True when the build ran
// to its end, false when an answer to the error dialog ended it; the rows
// stored until then stay.
bool GeneraRecibo(const printdata::PedidoRecibo &pedido, std::vector<std::string> &Formulas);
// The same from the receipt's parts kept apart, as the routine's long form
// takes them (nothing is written back through them).
bool GeneraAuxiliarRecibo_PagoCobranza(std::string &TC, std::string &Sucursal, std::string &Numero, std::string &Letra,
                                       std::string &Cuenta, std::vector<std::string> &Formulas,
                                       std::int32_t &CopiasPorPagina, std::int32_t &ItemsPorPagina);

} // namespace IMP_Recibos
