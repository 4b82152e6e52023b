// The statistics connection: gDBEstadisticas opened on the database
// "KV_ESTADISTICAS" of the main connection's server, and the command time-out
// of the shared connection, which that database keeps as its "TimeOut".
#pragma once

#include <cstdint>

namespace ModGlobal {

// Seconds; 45 when the statistics database cannot say.
extern std::int16_t gTimeOut;

// Opens gDBEstadisticas (created on first use) and sets gTimeOut. Never
// fails and shows nothing: a statistics database that cannot be reached
// leaves it closed and gTimeOut at 45. Its login is "Usuario" of section
// "KV_ESTADISTICAS" in "zo000do.ini" and its password "UserPassWord" there,
// stored encoded; both have the suite's historical values as defaults. A
// missing or zero "TimeOut" is written as 0 for an administrator to fill.
void ConectarEstadisticas();

} // namespace ModGlobal
