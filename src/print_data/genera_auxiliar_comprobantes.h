// The voucher print data builder. Before a voucher report runs, it writes the
// printable lines of one voucher, a number range or a list of vouchers into
// the work table AUX_MV_CPTE (keyed by the workstation) and one row of images
// per voucher into AUX_MV_CPTEQR, which the report reads. Every failing
// operation inside is passed over silently: the build goes on and the report
// prints what was written.
#pragma once

#include "platform/runtime/variant.h"

#include <cstdint>
#include <string>

namespace ModGlobal {

// `TC` comes back normalised ("todo" in any case selects by `ListaID` alone
// and comes back as the first voucher's type). Empty range ends select every
// voucher of the type from the first one on; `ListaIdComprobante` (quoted
// numbers) wins over `ListaID` and the range; both lists are SQL fragments
// the caller builds. `IdTarea` limits the build to that task's rows.
// `ConservarFilas` True keeps the workstation's earlier rows.
void GeneraAuxiliarComprobantes(std::string &TC, std::string &SucursalDesde, std::string &NumeroDesde,
                                std::string &LetraDesde, std::string &ComplementoDesde, std::int16_t &FilasTitulo,
                                std::string &SucursalHasta, std::string &NumeroHasta, std::string &LetraHasta,
                                std::string &ComplementoHasta, std::string &ListaID, std::string &ListaIdComprobante,
                                std::string &IdTarea, rt::Variant &ConservarFilas);

} // namespace ModGlobal
