// How vouchers of one type and letter print at a workstation: printer,
// copies, lines and default destination, from TA_CONFIG_IMP_CPTE, where the
// workstation's own row wins over the row for every workstation (USUARIO NULL).
#pragma once

#include <cstdint>
#include <string>

namespace ModGlobal {

// A blank `Puesto` becomes this workstation's pair (machine "|" user, as the
// system gives them). Without a row: `Impresora` "" and `Copias` 0, `Lineas`
// and `DestinoDefault` as the caller left them. Copies and lines are the
// number at the start of their text, halves to even; beyond 16 bits is an
// overflow. Errors go to the common error dialog.
void ObtieneImpresoraComprobante(const std::string &TC, const std::string &Letra, std::string &Impresora,
                                 std::int16_t &Copias, std::int16_t &Lineas, std::string &DestinoDefault,
                                 std::string &Puesto);

} // namespace ModGlobal
