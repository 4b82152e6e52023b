// The temporary folder of the program's own working files (error log, mail
// exports, footer page): its rule differs from the workstation's folder in
// that TMP is read only when TEMP is set, as the program always chose it.
#pragma once

#include <string>

namespace platform {

// The user's own working folder (ownWorkingFolder) for
// Dll_Equipo::CarpetaTemporalModulos (TMP when TEMP is set, else the
// workstation's folder), trimmed, as a local path ending in one separator.
std::string envTemporaryFolder();

} // namespace platform
