#include "platform/utility/env_temp_folder.h"

#include "platform/runtime/strings.h"
#include "platform/utility/dll_equipo.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/program_folder.h"

namespace platform {

std::string envTemporaryFolder()
{
    return Dll_Funciones().BarraFinal(toLocalPath(rt::Trim(Dll_Equipo().CarpetaTemporalModulos())));
}

} // namespace platform
