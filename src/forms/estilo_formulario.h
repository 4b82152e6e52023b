// The common look of every window of the program: the workstation's font,
// one of seven palettes, flat text boxes, combo boxes and buttons, tinted
// accept and cancel buttons, and the palette number of the command bars.
// Every form runs it once in its load; it keeps no record of styled forms
// and may run again on the same form.
#pragma once

#include <cstdint>

class QWidget;

namespace ModGlobal {

// `flat` on gives flat, coloured buttons and flat boxes; `estilo` 0 or more
// replaces the configured style, a negative one keeps it. Nothing is
// reported: a step that fails is skipped.
void AplicarEstiloFormulario(QWidget &form, bool flat, std::int16_t estilo);

// True when the control lies, directly or through frames, inside a tab control.
bool EstaEnSSTab(const QWidget &control);
// The class of a command button (ClaseBoton).
std::int16_t TipoBoton(const QWidget &boton);

} // namespace ModGlobal
