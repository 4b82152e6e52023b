// CfgMasUsadas: the settings load after every login. It reads the commonly
// used settings into ModGlobal's values (settings.h), the logged user's own
// row, fixes the colours of the focused input field and derives the company's
// VAT condition.
#pragma once

#include <string>
#include <vector>

namespace ModGlobal {

// Executable names (in capitals, without extension) of the programs whose
// amounts take the decimals of "CantidadDecimalesVentas". Fixed and empty
// here: the programs it named are not part of this port. Tests add names.
std::vector<std::string> &ProgramasDecimalesVentas();

// `Carpeta`: the program folder, ending in a separator. Every step goes on
// after a failure, silently; a value whose step failed keeps what it held.
void CfgMasUsadas(const std::string &Carpeta);

} // namespace ModGlobal
