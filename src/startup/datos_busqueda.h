// The general lookup of the shared module: the column names of a table's
// lookup, and the selection list over the table when the lookup
// definitions file is there.
#pragma once

#include <string>

namespace ModGlobal {

// Sets the lookup's columns of `Tabla` (for "MV_EJERCICIOS": description
// "DESCRIPCION", code "PERIODO", extra "DESCRIPCION"). With the lookup
// definitions file present, or `Mostrar` True, shows Dll_Consulta's list over
// the table and gives back the chosen row's code in `Codigo` and its extra
// column in `Extra`, both empty when nothing was chosen. Otherwise the
// arguments keep the column names. `Condicion` narrows no list yet.
void DatosBusqueda(const std::string &Tabla, std::string &Descripcion, std::string &Codigo, std::string &Extra,
                   bool Mostrar, const std::string &Condicion);

} // namespace ModGlobal
