// How an invoice paid on the spot was paid: the lines of the collection
// applied to it, summed by means of payment into cash, card, cheque and other.
#pragma once

#include "platform/runtime/currency.h"

#include <string>

namespace ModGlobal {

// The out-parameters come in the order the voucher footer has always passed
// them. A group's text is the account description when its last line has the
// same description as its first, else the group's word ("EFECTIVO",
// "TARJETA", "CHEQUE", "OTROS"). Errors reach the caller; the totals are then
// still 0 (they are handed back only at the end).
void ResumenPagos(const std::string &TC, const std::string &IdComprobante, rt::Currency &Efectivo,
                  rt::Currency &Tarjeta, std::string &TextoEfectivo, std::string &TextoTarjeta, std::string &TextoOtros,
                  rt::Currency &Otros, std::string &TextoCheque, rt::Currency &Cheque);

} // namespace ModGlobal
