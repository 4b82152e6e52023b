// The temporary folder of the program's own working files (error log, mail
// exports, footer page): its rule differs from the workstation's folder in
// that TMP is read only when TEMP is set, as the program always chose it.
#pragma once

#include <string>

namespace platform {

// TMP, trimmed, when TEMP is not empty; else (or when that is blank) the
// workstation's temporary folder. Always ends in one folder separator.
std::string envTemporaryFolder();

} // namespace platform
