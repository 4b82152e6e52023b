// eMailAux: the sending module's file helpers that the main window uses
// before a report is exported for sending.
#pragma once

#include <string>

namespace eMailAux {

// A path for a new temporary file. An extension without its "." gets one.
// The folder is TMP when TEMP is set, else the workstation's temporary folder
// (also when TMP is blank); with an empty prefix the name is the current
// time's hhnnss. A file of that path is deleted first. Never raises: a step
// that fails is skipped.
std::string NombreArchivoTemporal(const std::string &Prefijo, const std::string &Extension);

} // namespace eMailAux
