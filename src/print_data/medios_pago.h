// What kind of means of payment a ledger account stands for: the six tests
// of the accounting module and the four retention tests of the receipt module.
#pragma once

#include <string>

namespace ast {

// Three-parameter tests: the account is looked up by `CodigoCuenta` first,
// then by `CodigoOpcional`; `Descripcion` receives the account's description.
bool EsMedioPagoEfectivoRetencion(const std::string &CodigoOpcional, std::string &Descripcion,
                                  const std::string &CodigoCuenta);
bool EsMedioPagoCH(const std::string &CodigoOpcional, std::string &Descripcion, const std::string &CodigoCuenta);
bool EsMedioPagoTJ(const std::string &CodigoOpcional, std::string &Descripcion, const std::string &CodigoCuenta);

// Four-parameter tests: by `CodigoOpcional` first, then by `CodigoCuenta`,
// which receives the account's code; the third text is not read.
bool EsMedioPagoBancoCheque(const std::string &CodigoOpcional, std::string &CodigoCuenta, const std::string &NoUsado,
                            std::string &Descripcion);
bool EsMedioPagoDC(const std::string &CodigoOpcional, std::string &CodigoCuenta, const std::string &NoUsado,
                   std::string &Descripcion);
bool EsMedioPagoDB(const std::string &CodigoOpcional, std::string &CodigoCuenta, const std::string &NoUsado,
                   std::string &Descripcion);

} // namespace ast

namespace IMP_Recibos {

// `Cuenta` exactly as passed when the account's means of payment is `Medio`
// (the database compares), else "". An empty code asks nothing.
std::string EsMedioRetencion(const std::string &Cuenta, const std::string &Medio);
std::string EsMedioRI(const std::string &Cuenta);
std::string EsMedioRG(const std::string &Cuenta);
std::string EsMedioRB(const std::string &Cuenta);
std::string EsMedioRO(const std::string &Cuenta);

} // namespace IMP_Recibos
