/*
 * Finds the executable's folder and stem from /proc/self/exe, each replaceable by a value tests
 * set, and a file name matched in any letter case. An empty override means the real value is used.
 */
#include "platform/utility/program_folder.h"

#include "platform/runtime/strings.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {
namespace {
std::string &override_()
{
    static std::string folder;
    return folder;
}

} // namespace

std::string programFolder()
{
    if (!override_().empty())
        return override_();
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // When /proc/self/exe cannot be read, the current folder is returned.
    if (ec)
        return fs::current_path().string();
    return exe.parent_path().string();
}

void setProgramFolder(const std::string &folder)
{
    std::string f = folder;
    // Trailing '/' or '\' is dropped but a lone "/" is kept: "/opt/app//" becomes "/opt/app".
    while (f.size() > 1 && (f.back() == '/' || f.back() == '\\'))
        f.pop_back();
    override_() = f;
}

std::string findFileNoCase(const std::string &folder, const std::string &name)
{
    fs::path exact = fs::path(folder) / name;
    std::error_code ec;
    if (fs::exists(exact, ec))
        return exact.string();
    // An exact name skips the scan; otherwise the first listed entry equal under Text comparison
    // wins, and a folder that cannot be listed ends the loop.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (rt::StrComp(it->path().filename().string(), name, rt::CompareMode::Text) == 0)
            return it->path().string();
    }
    return exact.string();
}

namespace {
std::string &executableOverride()
{
    static std::string name;
    return name;
}
} // namespace

std::string executableName()
{
    if (!executableOverride().empty())
        return executableOverride();
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("trelvox") : exe.stem().string();
}

void setExecutableName(const std::string &name)
{
    executableOverride() = name;
}

std::string toLocalPath(const std::string &path)
{
    std::string out = path;
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

} // namespace platform
