/*
 * Reads /proc/locks for the POSIX locks that one process holds on a file, matching them by the
 * file's device and inode, and from those checks for the two read locks an open WAL database
 * keeps. covers asks whether any of those locks reaches one byte. FolderOpens drains a
 * non-blocking inotify watch on a folder. It keeps its list across calls, so each opened() returns
 * every name seen since the watch was made.
 */
#include "process_locks.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace testsupport {

std::multiset<std::string> locksOn(pid_t pid, const std::string &file)
{
    std::multiset<std::string> locks;
    struct stat st = {};
    if (::stat(file.c_str(), &st) != 0)
        return locks;
    char device[64];
    // The key as /proc/locks writes it: major and minor in hex with at least two digits, then the
    // inode in decimal. A file on device 8:1 with inode 42 gives "08:01:42".
    std::snprintf(device, sizeof device, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    std::ifstream in("/proc/locks");
    std::string line;
    // "1: POSIX  ADVISORY  READ 1234 fd:01:56789 1073741826 1073742335";
    // a blocked request ("1: -> POSIX ...") is no lock held.
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string number, type, mode, kind, owner, where, first, last;
        fields >> number >> type;
        // A blocked request has "->" where the type stands and its later fields shifted by one, so
        // it is skipped before they are read.
        if (type == "->")
            continue;
        fields >> mode >> kind >> owner >> where >> first >> last;
        if (type != "POSIX" || owner != std::to_string(pid) || where != device)
            continue;
        locks.insert(kind + " " + first + " " + last);
    }
    return locks;
}

namespace {

// Whether one of `locks` ("<kind> <first> <last>", the last byte "EOF" for a
// lock to the end) covers byte `at`.
bool covers(const std::multiset<std::string> &locks, unsigned long long at)
{
    for (const std::string &lock : locks) {
        std::istringstream fields(lock);
        std::string kind, first, last;
        fields >> kind >> first >> last;
        if (first.empty())
            continue;
        const unsigned long long from = std::stoull(first);
        // A lock running to the end of the file ends in "EOF". "READ 1073741826 1073742335" covers
        // byte 1073741826, which is the 0x40000000 + 2 that missingDatabaseLocks asks for.
        if (from <= at && (last == "EOF" || std::stoull(last) >= at))
            return true;
    }
    return false;
}

} // namespace

std::string missingDatabaseLocks(pid_t pid, const std::string &file)
{
    std::string missing;
    if (!covers(locksOn(pid, file), 0x40000000ULL + 2))
        missing += "the read lock on " + file + "'s shared range; ";
    if (!covers(locksOn(pid, file + "-shm"), 128))
        missing += "the read lock on " + file + "-shm's byte 128; ";
    return missing;
}

FolderOpens::FolderOpens(const std::string &folder)
{
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0)
        ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN);
}

FolderOpens::~FolderOpens()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::vector<std::string> FolderOpens::opened()
{
    if (fd_ < 0)
        return {"(no inotify watch on this machine)"};
    alignas(inotify_event) char buffer[65536];
    for (;;) {
        // The descriptor is non-blocking, so once the queue is drained read fails and the loop
        // ends instead of waiting for the next open.
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            // An event on the watched folder itself carries no name (len 0) and is kept as ".".
            const std::string name = event->len > 0 ? std::string(event->name) : std::string(".");
            if (std::find(seen_.begin(), seen_.end(), name) == seen_.end())
                seen_.push_back(name);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return seen_;
}

} // namespace testsupport
