/*
 * Holds the one definition of the shared pairs, which start with no value.
 */
#include "services/campos_pendientes.h"

namespace ModGlobal {

CamposPendientes gCamposPendientes;

} // namespace ModGlobal
