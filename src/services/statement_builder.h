// INSERT and UPDATE statements built as text from column/value pairs collected
// one at a time in gCamposPendientes. Nothing here traps errors: an absent
// array or statement list is an index error (9) for the caller to handle.
#pragma once

#include "services/campo_valor.h"

#include <string>
#include <vector>

namespace ModGlobal {

// Adds one pair to gCamposPendientes, starting it afresh when `nuevaSentencia`.
// Apostrophes are removed from `valor` (the caller's variable too); "NULL" in
// any case is the literal Null; any other value goes through data::SQLValue
// with `delimitador` ("'" for texts, "@" for numbers).
void AgregaCampo(const std::string &campo, std::string &valor, const std::string &delimitador, bool nuevaSentencia);
void AgregaCampo(const std::string &campo, const std::string &valor, const std::string &delimitador,
                 bool nuevaSentencia);

// Appends "UPDATE <tabla> SET a = x,b = y <condicion>" (`actualizar`) or
// "INSERT INTO <tabla> (a,b) VALUES (x,y)" to `sentencias`, followed by an
// empty entry. For an UPDATE a condition without the word WHERE gets
// " WHERE " in front (in the caller's variable too). Unless `mantenerCampos`,
// gCamposPendientes is left with one empty pair. `sentencias` must have been
// created by the caller with at least one entry.
void ArmaSentencia(const CamposPendientes &campos, std::vector<std::string> &sentencias, const std::string &tabla,
                   bool actualizar, std::string &condicion, bool mantenerCampos);
void ArmaSentencia(const CamposPendientes &campos, std::vector<std::string> &sentencias, const std::string &tabla,
                   bool actualizar, const std::string &condicion, bool mantenerCampos);

// Extends an INSERT prefix written by the caller with "(a,b) VALUES (x,y)".
// With `borrarCampos` gCamposPendientes is erased (absent) afterwards.
void ArmaValoresInsert(std::string &sentencia, const CamposPendientes &campos, bool borrarCampos);

} // namespace ModGlobal
