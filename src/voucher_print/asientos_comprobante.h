// The accounting entries a voucher made on its date, each shown on screen
// with the entry printout instead of the voucher itself.
#pragma once

#include <string>

namespace ModGlobal {

// One screen report per entry (PERIODO, MES_OPERATIVO, NUMERO ASIENTO) of the
// voucher's ledger lines on `Fecha` (the date text as the ledger stores it);
// "AsientoCCosto" when `CentroCosto`, else "Asientos". Errors reach the caller.
void ImprimirAsientosComprobante(const std::string &TC, const std::string &IdComprobante, const std::string &Fecha,
                                 bool CentroCosto);

} // namespace ModGlobal
