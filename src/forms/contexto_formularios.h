// What the form services take from the rest of the program without depending
// on it: the open database's name (from the data-access object), the
// workstation's toolbar setting (from start-up) and the executable's name.
// Start-up hands them over as sources read at each use, so a reconnection to
// another database is seen by the next styled form.
#pragma once

#include <functional>
#include <string>

namespace ModGlobal {

// DB_Dll.gDBName of the shared data-access object; "" until a source is set.
void setFuenteNombreBase(std::function<std::string()> fuente);
std::string NombreBaseAbierta();

// The "FlatToolbars" value read at start; False until a source is set.
void setFuenteBarrasPlanas(std::function<bool()> fuente);
bool gFlatToolbars();

// The running program's executable name without folder or extension. Tests
// (and nothing else) set it; "" returns to the real name.
std::string NombreEjecutable();
void setNombreEjecutable(const std::string &nombre);

} // namespace ModGlobal
