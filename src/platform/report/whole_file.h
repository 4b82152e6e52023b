// Writes an export file whole or not at all: the bytes go to a temporary file
// beside the target, which takes the target's name only when complete.
#pragma once

#include <string>

namespace report {

// Error FileNotWritten when the folder or the disk refuses.
void writeWholeFile(const std::string &path, const std::string &bytes);

} // namespace report
