// The name of the configuration table, which the configuration store reads
// and writes and its cache keys its entries by. Both take it from here, so
// neither reaches into the other for it.
#pragma once

#include <string>

namespace ModGlobal {

// The table of Cfg, CfgAux, GrabaDfg and the cache; "TA_CONFIGURACION" when blank.
extern std::string gTablaCfg;

// gTablaCfg, set to "TA_CONFIGURACION" first when it is blank.
const std::string &TablaCfg();

} // namespace ModGlobal
