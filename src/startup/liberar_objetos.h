// The release of the program-wide objects at shut-down, in the order the
// program has always released them. The objects live in several layers, some
// above this one (the notice window, the text-field utility, the print
// destination), so each layer hands in how its object is released.
#pragma once

#include <functional>

namespace ModGlobal {

// In release order.
enum class ObjetoGlobal { DllIni, DllFunciones, DllDisplay, DllTexto, DBDll, DllEquipo, DestinoImpresion };

// How `objeto` is released; an empty function forgets it. The shared
// data-access object is released by DB_Dll::releaseShared unless replaced.
void setLiberador(ObjetoGlobal objeto, std::function<void()> liberador);

// The exit time once more (nothing when it was written already), then every
// object in order. The statistics database, the lookup object and the
// accounting object are not released: they end with the program. Nothing is
// trapped: an error reaches the caller.
void LiberarObjetos();

} // namespace ModGlobal
