// One build of voucher print data as a value: what a caller asks of the
// builder, made once by the caller and read (never written) by the build,
// and what the build hands back. The voucher ids travel as the typed id; the
// builder takes its text or parts from it and never cuts or joins one itself.
#pragma once

#include "services/clave_comprobante.h"

#include <cstdint>
#include <optional>
#include <string>

namespace printdata {

struct PedidoComprobantes
{
    // The type and the first voucher of a range. The type "todo" (any
    // capitals) selects by `ListaID` alone and gives each voucher its own.
    ModGlobal::ClaveComprobante Desde;
    std::string ComplementoDesde = "0"; // a number written as text
    // The last voucher of a range. Absent or blank: the first voucher alone
    // when `Desde` names one, otherwise every voucher of the type from the
    // first complement on.
    std::optional<ModGlobal::ClaveComprobante> Hasta;
    std::string ComplementoHasta;
    // An extra condition: quoted IDCOMPROBANTE values for an IN list, used as
    // given. When not empty it wins over the list of IDs and the range.
    std::string ListaIdComprobante;
    // Voucher row IDs for an IN list, used as given. When not blank it wins
    // over the range.
    std::string ListaID;
    std::int16_t FilasTitulo = 3; // rows of each section heading block
    std::string IdTarea;          // not empty: that task's rows alone, no other section
    bool ConservarFilas = false;  // keep the workstation's earlier rows
};

struct ResultadoComprobantes
{
    // The type as the build used it: normalised, or for "todo" the type of
    // the first voucher found ("" when the list found none).
    std::string TC;
};

} // namespace printdata
