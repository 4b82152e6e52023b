// GActualizarDatoScript: a list of statements run as one batch inside a
// transaction. On failure the batch is rolled back, logged in AUX_ERR and
// (unless the caller handles the error itself) shown to the operator; on
// success it is committed.
#pragma once

#include <string>
#include <vector>

namespace ModGlobal {

// `sentencias`: the statements; empty and blank entries are skipped. A list
// with nothing to run sends nothing and leaves `errorNativo`, `script` and
// `mensaje` as they were.
// `fallo`: whether the database reported an error. `errorNativo`: the native
// number of the first error, 0 when none. `script`: the batch as sent.
// `mensaje`: "number : description" + CRLF of every error but the last one
// reported (the only one when there is one).
// With `propioDuplicado` (2627) or `propioReferencia` (547) the caller
// handles that error: `mensaje` gets the bare description and no box shows.
// `mostrar`: show the error box "Aviso al Operador!".
void GActualizarDatoScript(const std::vector<std::string> &sentencias, bool &fallo, long &errorNativo,
                           bool propioDuplicado, bool propioReferencia, std::string &script, std::string &mensaje,
                           bool mostrar);

} // namespace ModGlobal
