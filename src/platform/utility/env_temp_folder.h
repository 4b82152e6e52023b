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

// Why the temporary folder `folder` cannot hold the program's working files,
// naming it; "" when it can. It cannot when its path leaves no room under
// the system's path limit for the files the program puts there, when one of
// its names is past the system's limit for a name, or when it holds bytes
// that are not UTF-8 (the report's files are written through Qt, which reads
// paths as UTF-8 and would write them elsewhere).
std::string temporaryFolderProblem(const std::string &folder);
// Raises rt::Error 75 with that text when there is one.
void checkTemporaryFolder(const std::string &folder);

// A folder as a message shows it: bytes that are not UTF-8 as \xNN, a very
// long one cut in the middle.
std::string shownFolder(const std::string &folder);
// Why a working folder could not be made, in the operator's words, from the
// system's error number (errno after makeOwnFolder or makeNewOwnFolder).
std::string folderNotMadeReason(int error);

} // namespace platform
