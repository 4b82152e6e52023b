// The audit row of a voucher action: who did what to which voucher, from
// which machine and process. The program writes one for each failed login of
// the login dialog.
#pragma once

#include <string>

namespace ModGlobal {

// The batch-process name that goes to the audit rows; nothing in this program sets it.
extern std::string gProcesoLote;

// Inserts one row into V_MV_CPTEACCIONES. The action is "ER" when `esError`,
// else "A" (`alta`), "M" (`modificacion`) or "B". An empty `idComplemento`
// becomes "0", in the caller's variable too. `noLeido` is part of the
// interface and not read. Every step is skipped silently when it fails.
void RegistrarAccionComprobante(const std::string &tc, const std::string &idComprobante, std::string &idComplemento,
                                bool alta, bool modificacion, bool noLeido, const std::string &texto,
                                const std::string &cuenta, bool esError);

} // namespace ModGlobal
