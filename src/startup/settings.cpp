#include "startup/settings.h"

namespace ModGlobal {

std::string gCantidadDecimales;

} // namespace ModGlobal
