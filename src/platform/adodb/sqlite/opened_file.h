// The database file a connection opened, and whether its path still names
// it. SQLite keeps answering from a file moved away, removed or replaced
// under an open connection, so the provider asks before each statement.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace adodb::sqlite {

class OpenedFile
{
public:
    // `path`: the file just opened. Without a path (or when it cannot be
    // read) every later question answers false.
    explicit OpenedFile(const std::string &path);
    ~OpenedFile();
    OpenedFile(const OpenedFile &) = delete;
    OpenedFile &operator=(const OpenedFile &) = delete;

    // True while `path` names the file opened: same device and inode.
    bool stillThere();

private:
    bool sameFile() const;
    bool quietSinceLastLook();

    std::string path_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    bool known_ = false;
    // Change notices on the file and each folder above it; -1 when the
    // system gave none (every question is then a `stat` of the path).
    int notices_ = -1;
    // The kernel raises a signal when a notice is queued (opened_file.cpp):
    // the queue is read only when signals were counted since the last look.
    bool signalled_ = false;
    std::uint64_t raisedSeen_ = 0;
    std::chrono::steady_clock::time_point lastLook_{};
};

} // namespace adodb::sqlite
