// The access log of the program's runs: one CONTROL_ACCESO row per login with
// the machine, the user, the program, the user's menu task and the entry
// time; the exit time is written into the same row when the program closes.
#pragma once

#include <string>

namespace ModGlobal {

// Writes this login's entry row and keeps its ID in gIdControlAcceso.
// `Formulario` is the program name to log; empty means the executable name.
// Nothing is written under the executable name "ZO000DO". A failing step is
// skipped; a refused insert is reported by the statement batch.
void RegistraIngresoTarea(const std::string &Formulario = {});

// Writes the exit time into this run's row unless it has one already. A
// failed update shows its description in a box.
void RegistraEgreso();

} // namespace ModGlobal
