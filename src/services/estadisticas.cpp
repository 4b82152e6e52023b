/*
 * Defines the statistics data-access object, empty until start-up creates it.
 */
#include "services/estadisticas.h"

#include "data/db_dll.h"

namespace ModGlobal {

std::unique_ptr<DB_Dll> gDBEstadisticas;

} // namespace ModGlobal
