// ModGlobal's settings values: filled once by the settings load at start and
// read everywhere after it. Tests set them directly.
#pragma once

#include <string>

namespace ModGlobal {

// "CantidadDecimales": the decimals of amounts when a caller asks for the
// configured count; a text, as the settings store keeps it (" " when absent).
extern std::string gCantidadDecimales;

} // namespace ModGlobal
