// Timing of the start-up stages: the elapsed seconds since a value of the
// runtime's Timer, and the hook each stage calls to record its time, which
// records nothing.
#pragma once

#include <functional>
#include <string>

namespace ModGlobal {

// Seconds since midnight by the local clock, with hundredths, as the
// runtime's Timer gives them.
float Timer();
// Tests fix the clock; an empty function returns to the local clock.
void setRelojTimer(std::function<float()> reloj);

// Timer() - Inicio; 0 under a hundredth of a second; a start before midnight
// read after it counts the day that passed.
float SegundosTranscurridos(float Inicio);

// Does nothing.
void LogRendimientoInicio(const std::string &Etapa, float Inicio, const std::string &Detalle);

} // namespace ModGlobal
