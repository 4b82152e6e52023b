// The program-wide values of the export for sending: the switch the toolbar
// sets for the next request and the report file the last export wrote.
#pragma once

#include <cstdint>
#include <string>

// True (-1) only while the request started by the toolbar's "Mensaje" runs,
// and after it until the next toolbar action clears it.
extern std::int16_t gEnviarPorMensaje;
// The temporary report file of the last export for sending.
extern std::string gArchivoMensaje;
