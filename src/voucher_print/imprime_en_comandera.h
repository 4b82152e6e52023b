// Tickets and kitchen or bar orders printed on the workstation's serial
// kitchen printer, in the printer's ESC/POS commands.
#pragma once

#include "platform/runtime/currency.h"
#include "platform/runtime/datetime.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ModImprimeEnComandera {

// `texto` cut or filled to `ancho` - 9 characters, "$ " and the amount
// ("###0.00") right-aligned in 7. An amount wider than its 7 characters is
// printed whole, so the line grows rather than showing a wrong figure.
std::string FormatoImporte(const std::string &texto, rt::Currency importe, double ancho);

// The clock of the date line; the system clock when none is set.
void setReloj(std::function<rt::DateTime()> reloj);

} // namespace ModImprimeEnComandera

namespace stuff3 {

// Prints the voucher `tc` `idComprobante` on the printer that `destino`
// names after "Comandera :" (the workstation's first one when it names
// none): a priced ticket, or with `cocina` or `barra` the kitchen or bar
// order with the quantities still to prepare.
void ImprimeEnComandera(const std::string &tc, const std::string &idComprobante, const std::string &destino,
                        std::int16_t cocina, std::int16_t barra);

} // namespace stuff3
