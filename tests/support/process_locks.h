// What the kernel says of one process and the files of a folder: the POSIX
// locks it holds on a file (/proc/locks, by the file's device and inode, the
// same whoever reads them), and every open of a file of the folder while a
// watch is on (inotify: an open by any process, the program's own
// included, whatever library or toolkit made it).
#pragma once

#include <sys/types.h>

#include <set>
#include <string>
#include <vector>

namespace testsupport {

// The locks process `pid` holds on `file` (its device and inode), each as
// "<kind> <first byte> <last byte>" ("READ 1073741826 1073742335"); empty
// when it holds none or the file is not there.
std::multiset<std::string> locksOn(pid_t pid, const std::string &file);

// What of the locks an open SQLite connection in WAL mode keeps on its
// database for as long as it is open is missing from process `pid`'s: the
// read lock on the file's shared range and the one on its index ("-shm",
// byte 128); "" when both are held. The process's other locks come and go
// with its statements and are not asked about.
std::string missingDatabaseLocks(pid_t pid, const std::string &file);

// Every open of a file of `folder` from the watch's making until opened() asks.
class FolderOpens
{
public:
    explicit FolderOpens(const std::string &folder);
    ~FolderOpens();
    FolderOpens(const FolderOpens &) = delete;
    FolderOpens &operator=(const FolderOpens &) = delete;

    // The names opened so far, once each, in the order first seen.
    std::vector<std::string> opened();

private:
    int fd_ = -1;
    std::vector<std::string> seen_;
};

} // namespace testsupport
