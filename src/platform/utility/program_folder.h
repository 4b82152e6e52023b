// The program folder (the folder of the executable, where the program finds
// the files it expects beside itself) and file names found without regard to
// letter case, as the original's file system did.
#pragma once

#include <string>

namespace platform {

// Folder of the running executable, without a final separator. Tests set it.
std::string programFolder();
void setProgramFolder(const std::string &folder);

// "KVERR.LOG" finds "kverr.log" in `folder`; when no file of that name in any
// case exists, the name as asked (so that a new file gets that spelling).
std::string findFileNoCase(const std::string &folder, const std::string &name);

// The running program's file name without folder and extension. Tests run
// under the name of a program of the suite; "" returns to the real name.
std::string executableName();
void setExecutableName(const std::string &name);

// Backslashes in stored or configured paths are folder separators here.
std::string toLocalPath(const std::string &path);

} // namespace platform
