/*
 * Keeps, for each copy's path, a function that brings that copy up to date, in one process-wide
 * map guarded by a mutex. readThroughCopy registers or replaces the function for a path.
 * bringCopyUpToDate runs it, and does nothing for a path never registered.
 */
#include "platform/report/form_copy.h"

#include "platform/utility/program_folder.h"

#include <filesystem>
#include <map>
#include <mutex>

namespace report {

namespace {

struct Copies
{
    std::mutex lock;
    std::map<std::string, std::function<void()>> upToDate;
};

Copies &copies()
{
    static Copies shared;
    return shared;
}

// One key for the ways a path to the same copy is written.
std::string key(const std::string &path)
{
    // After toLocalPath, paths that differ only in "." or ".." parts or in repeated separators
    // give one key.
    return std::filesystem::path(platform::toLocalPath(path)).lexically_normal().string();
}

} // namespace

void readThroughCopy(const std::string &copy, std::function<void()> bringUpToDate)
{
    Copies &c = copies();
    const std::lock_guard<std::mutex> guard(c.lock);
    c.upToDate[key(copy)] = std::move(bringUpToDate);
}

void bringCopyUpToDate(const std::string &path)
{
    std::function<void()> refresh;
    {
        Copies &c = copies();
        const std::lock_guard<std::mutex> guard(c.lock);
        const auto found = c.upToDate.find(key(path));
        if (found == c.upToDate.end())
            return;
        // The function is copied out and run after the lock is released, so it may itself call
        // readThroughCopy without deadlocking.
        refresh = found->second;
    }
    refresh();
}

} // namespace report
