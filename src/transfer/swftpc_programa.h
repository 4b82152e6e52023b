// The scripted FTP job as the program runs it: on the Qt transfer windows,
// letting repaints and timers run (no user input) between its steps.
#pragma once

#include "transfer/swftpc.h"

#include <string>

namespace SWFTPc {

void EjecutarFTP(const Trabajo &trabajo, bool &estado, std::string &carpetaComandos);
void EjecutarFTP(const std::string &parametros, bool &estado, std::string &carpetaComandos);

} // namespace SWFTPc
