// Small readers and writers the steps of the voucher print data share: a
// field's text, a case-blind comparison, money text, and one row inserted
// from the pending column list.
#pragma once

#include "platform/adodb/recordset.h"
#include "platform/errors/step_runner.h"
#include "print_data/armado_comprobante.h"
#include "services/campo_valor.h"

#include <functional>
#include <initializer_list>

#include <string>
#include <vector>

namespace printdata {

// The field's value as text, Null read as "".
std::string texto(adodb::Recordset &rs, const char *campo);
bool igual(const std::string &a, const std::string &b);
bool esUnoDe(const std::string &valor, std::initializer_list<const char *> lista);
// Opens a read-only query; true when it has a row.
bool abreConFilas(const std::string &sql, adodb::Recordset &rs, rt::StepRunner &run);
// Runs `porFila` on each row under the error rule; stops early when the
// cursor cannot move on, which would repeat a row for ever.
void recorre(adodb::Recordset &rs, rt::StepRunner &run, const std::function<void()> &porFila);
// FmtMoneda with the configured decimals, no thousands symbol, no width.
std::string dinero(const std::string &importe);
// Usuario, TC, IdComprobante, IdComplemento (bare) and Tipo of a row of the voucher.
std::vector<ModGlobal::CampoValor> identidadFila(const ArmadoComprobante &a, const std::string &tipo);
// "INSERT INTO AUX_MV_CPTE " with the pairs, through the pending column list.
void insertaFila(std::vector<ModGlobal::CampoValor> pares);

} // namespace printdata
