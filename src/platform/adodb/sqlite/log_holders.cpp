#include "platform/adodb/sqlite/log_holders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <set>
#include <sstream>

namespace adodb::sqlite {

namespace {

struct Lock
{
    pid_t pid = 0;
    unsigned major = 0;
    unsigned minor = 0;
    unsigned long long inode = 0;
};

// One line of the kernel's list of file locks: "<n>: POSIX ADVISORY READ
// <pid> <major>:<minor>:<inode> <start> <end>" (major and minor in hex). A
// waiter ("<n>: -> ...") holds nothing and is left out, as is a lock with
// no process (an open file description's lock, pid -1).
std::optional<Lock> readLock(const std::string &line)
{
    std::istringstream in(line);
    std::string number, kind, mode, access, pid, file;
    if (!(in >> number >> kind) || kind == "->")
        return std::nullopt;
    if (!(in >> mode >> access >> pid >> file))
        return std::nullopt;
    Lock lock;
    char colon1 = 0, colon2 = 0;
    std::istringstream id(file);
    if (!(id >> std::hex >> lock.major >> colon1 >> lock.minor >> colon2 >> std::dec >> lock.inode) || colon1 != ':' ||
        colon2 != ':')
        return std::nullopt;
    try {
        lock.pid = static_cast<pid_t>(std::stol(pid));
    } catch (const std::exception &) {
        return std::nullopt;
    }
    if (lock.pid <= 0)
        return std::nullopt;
    return lock;
}

bool on(const Lock &lock, dev_t device, ino_t inode)
{
    return lock.inode == inode && lock.major == ::major(device) && lock.minor == ::minor(device);
}

// Whether `pid` has the file open: true, false, or nothing when its open
// files cannot be read (another user's process).
std::optional<bool> hasOpen(pid_t pid, dev_t device, ino_t inode)
{
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    DIR *fds = ::opendir(folder.c_str());
    if (!fds)
        return std::nullopt;
    bool found = false;
    while (const dirent *entry = ::readdir(fds)) {
        if (entry->d_name[0] == '.')
            continue;
        struct stat st
        {
        };
        if (::stat((folder + "/" + entry->d_name).c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode) {
            found = true;
            break;
        }
    }
    ::closedir(fds);
    return found;
}

// Whether `pid` holds the index without the database open. A program opens
// the database before the index and closes the index before the database,
// so one that closed its connection between two readings of its open files
// (seen with the index, then without the database) or closed it and opened
// it again is not taken for one holding the index with another file: the
// files are read as index, database, index, database, and a change in
// between shows in one of them. One that holds the index with another
// file keeps both open for as long as it has it open.
bool holdsIndexWithout(pid_t pid, dev_t indexDevice, ino_t indexInode, dev_t databaseDevice, ino_t databaseInode)
{
    for (int look = 0; look < 2; ++look)
        if (hasOpen(pid, indexDevice, indexInode) != true || hasOpen(pid, databaseDevice, databaseInode) != false)
            return false;
    return true;
}

// Whether `pid` is ending: the kernel closes its files one by one, the
// database (opened first) before the log's index. One already gone (its
// status no longer readable, or a zombie) holds nothing either: it may have
// been reaped between the reading of its files and this one.
bool ending(pid_t pid)
{
    constexpr unsigned long Exiting = 0x4; // the kernel's PF_EXITING
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t afterName = line.rfind(')');
    if (afterName == std::string::npos)
        return true;
    std::istringstream fields(line.substr(afterName + 1));
    std::string state;
    if (!(fields >> state) || state == "Z" || state == "X" || state == "x")
        return true;
    std::string field;
    unsigned long flags = 0;
    // ppid, pgrp, session, tty, tpgid, then the flags
    for (int i = 0; i < 5 && fields >> field; ++i) {
    }
    return fields >> flags && (flags & Exiting) != 0;
}

std::string programOf(pid_t pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

} // namespace

std::optional<LogHolder> holderOfAnotherFile(dev_t indexDevice, ino_t indexInode, dev_t databaseDevice,
                                             ino_t databaseInode)
{
    std::ifstream locks("/proc/locks");
    std::set<pid_t> onIndex;
    std::string line;
    while (std::getline(locks, line))
        if (const std::optional<Lock> lock = readLock(line); lock && on(*lock, indexDevice, indexInode))
            onIndex.insert(lock->pid);
    // The database file itself is locked only during a transaction: whether
    // the holder has it open is read from its open files. A process ending
    // is listed with its lock for a moment after the kernel closed its
    // files in their order, the database maybe before the index: it is
    // leaving, not joining.
    for (const pid_t pid : onIndex)
        if (holdsIndexWithout(pid, indexDevice, indexInode, databaseDevice, databaseInode) && !ending(pid))
            return LogHolder{pid, programOf(pid)};
    return std::nullopt;
}

std::string describe(const LogHolder &holder)
{
    return "process " + std::to_string(holder.pid) + (holder.program.empty() ? "" : " (" + holder.program + ")");
}

} // namespace adodb::sqlite
