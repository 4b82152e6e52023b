#include "platform/utility/env_temp_folder.h"

#include "platform/runtime/strings.h"
#include "platform/utility/dll_equipo.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/own_files.h"
#include "platform/utility/program_folder.h"

namespace platform {

std::string envTemporaryFolder()
{
    // TMP, when TEMP sends the modules there, may name a shared folder too.
    return Dll_Funciones().BarraFinal(ownWorkingFolder(toLocalPath(rt::Trim(Dll_Equipo().CarpetaTemporalModulos()))));
}

} // namespace platform
