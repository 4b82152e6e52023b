// The running program's file name without folder and extension, as the
// messages and the per-program exceptions of the data-access object name it.
#pragma once

#include <string>

namespace data {

std::string executableName();

} // namespace data
