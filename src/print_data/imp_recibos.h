// IMP_Recibos: the print data of one collection receipt or payment order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace IMP_Recibos {

// Replaces the workstation's rows of AUX_MV_CPTE with the printable rows of
// the receipt `TC` `Sucursal` `Numero` `Letra`. `Cuenta` filters the voucher
// look-ups (empty: no filter). `Formulas` is a growable array whose element 0
// is never written. True when the build ran to its end, false when an answer
// to the error dialog ended it; the rows stored until then stay.
bool GeneraAuxiliarRecibo_PagoCobranza(std::string &TC, std::string &Sucursal, std::string &Numero,
                                       std::string &Letra, std::string &Cuenta, std::vector<std::string> &Formulas,
                                       std::int32_t &CopiasPorPagina, std::int32_t &ItemsPorPagina);

} // namespace IMP_Recibos
