// The start-up status text of the suite's common window frame: its splash
// window ("frmsplash") and the status label of its main frame ("frmmdi").
// This program has neither, so the text reaches no window, but the lookup
// stays for any form of those names that is loaded.
#pragma once

#include <string>

namespace ModGlobal {

// Shows `texto` (blank: "...") on those windows; with `procesarEventos` the
// pending window events are served once.
void MostrarEstadoInicio(const std::string &texto, bool procesarEventos);

} // namespace ModGlobal
