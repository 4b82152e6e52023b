#include "platform/utility/env_temp_folder.h"

#include "platform/runtime/strings.h"
#include "platform/utility/dll_equipo.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/program_folder.h"

#include <cstdlib>

namespace platform {

namespace {

std::string variable(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace

std::string envTemporaryFolder()
{
    std::string folder;
    if (!variable("TEMP").empty())
        folder = variable("TMP");
    folder = rt::Trim(folder);
    if (folder.empty())
        folder = Dll_Equipo().CarpetaTemporal();
    return Dll_Funciones().BarraFinal(toLocalPath(folder));
}

} // namespace platform
