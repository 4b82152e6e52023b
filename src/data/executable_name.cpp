/*
 * Names the running program by the stem of the /proc/self/exe link.
 */
#include "data/executable_name.h"

#include <filesystem>
#include <system_error>

namespace data {

std::string executableName()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When the link can't be read, a fixed name is returned instead. Otherwise "/usr/bin/app.bin"
    // gives "app".
    return ec ? std::string("trelvox") : exe.stem().string();
}

} // namespace data
