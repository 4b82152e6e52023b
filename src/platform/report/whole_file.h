// Writes an export file whole or not at all: the bytes go to a temporary file
// beside the target, which takes the target's name only when complete.
#pragma once

#include <string>

namespace report {

// Error FileNotWritten when the folder or the disk refuses, or when `path` is
// a file of a database the program holds (refuseHeldTarget).
void writeWholeFile(const std::string &path, const std::string &bytes);

// Error FileNotWritten, telling why, when `path` is a file of a database the
// program holds: a file renamed over that name would replace the database
// under the workstations that have it open. Every output written beside its
// name and renamed over it asks this first.
void refuseHeldTarget(const std::string &path);

} // namespace report
