// The configuration store: settings kept as key and value rows of the
// configuration table, read at the point of use and written one at a time.
// `Cfg`, `CfgAux` and `GrabaDfg` work on the shared connection, `CfgKV` and
// `GrabaCfgKV` on the statistics database.
#pragma once

#include "services/tabla_cfg.h"

#include <string>

class QObject;
namespace rt {
class Variant;
}

namespace ModGlobal {

// The value of `Clave` in `Grupo` ("DATOS" puts no condition on the group):
// "" when the shared connection is not open (ValorAux untouched), " " when
// there is no row (ValorAux ""), else the row's value with a null as "".
// "THEME" without a value reads "1". Errors go to ManejaError; only Ignore
// goes on, any other answer ends the read with "".
std::string Cfg(const std::string &Clave, std::string &ValorAux, const std::string &Grupo = "DATOS");
// The same for callers that do not want the auxiliary value.
std::string Cfg(const std::string &Clave);

// The auxiliary value of the first row of `Clave` (and of value `FiltroValor`
// when given); " " when there is none.
std::string CfgAux(const std::string &Clave, const std::string &FiltroValor = {});

// Inserts or updates the row of `Clave` (stored trimmed and in capitals).
// An empty `ValorAux` leaves the auxiliary column as it was; `Borrar` deletes
// the row found instead. Every step runs even when an earlier one failed, and
// nothing is shown.
void GrabaDfg(const std::string &Clave, const rt::Variant &Valor, const std::string &ValorAux = {},
              bool PoliticaNegocio = false, const std::string &Grupo = "DATOS", bool Recortar = true,
              bool Borrar = false);

// Cfg on the statistics database, without group, cache or connection test;
// its error dialog also honours Retry.
std::string CfgKV(const std::string &Clave, std::string &ValorAux);
// GrabaDfg on the statistics database: no group condition on the search, no
// delete; the auxiliary value, when given, is always stored trimmed.
void GrabaCfgKV(const std::string &Clave, const rt::Variant &Valor, const std::string &ValorAux, bool PoliticaNegocio,
                const std::string &Grupo, bool Recortar);

// Kept for the form-state restore, which calls it; it does nothing.
void RecuperaColorDB(QObject *objeto, const std::string &texto);

} // namespace ModGlobal
