// gDBEstadisticas: the second data-access object, on the statistics database.
// The start-up opens it after the main connection; the statistics variants of
// the configuration store read and write through it.
#pragma once

#include <memory>

class DB_Dll;

namespace ModGlobal {

// Empty until the start-up creates it.
extern std::unique_ptr<DB_Dll> gDBEstadisticas;

} // namespace ModGlobal
