// The running program's file name without folder and extension, as the
// messages and the per-program exceptions of the data-access object name it.
// One implementation for the whole program lives in the platform layer.
#pragma once

#include "platform/utility/program_folder.h"

namespace data {

using platform::executableName;
using platform::setExecutableName;

} // namespace data
