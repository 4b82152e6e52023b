// The accounts that stand for a receipt's tax retentions and its discount,
// read from the single row of TA_CUENTASIVA.
#pragma once

#include <string>

namespace ast {

// Writes the VAT retention or perception account, the gross-income retention
// account, the income-tax retention account and the discount account. Any
// non-zero `Cobranza` reads the collection columns, zero the payment ones.
// Errors go to the data-access object's dialog under "CuentaIVADF"; after
// Abort the outputs keep what had been written so far.
void CuentasRetencion(std::string &CuentaIVA, std::string &CuentaIB, std::string &CuentaGanancias,
                      std::string &CuentaDescuento, long Cobranza);

} // namespace ast
