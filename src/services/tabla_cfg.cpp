/*
 * Holds the configuration table's name and puts the default back whenever the name is blank or
 * only whitespace.
 */
#include "services/tabla_cfg.h"

#include "platform/runtime/strings.h"

namespace ModGlobal {

std::string gTablaCfg;

const std::string &TablaCfg()
{
    if (rt::Trim(gTablaCfg).empty())
        gTablaCfg = "TA_CONFIGURACION";
    return gTablaCfg;
}

} // namespace ModGlobal
