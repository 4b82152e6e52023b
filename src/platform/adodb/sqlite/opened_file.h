// The database file a connection opened, and whether its path still names
// it. SQLite keeps answering from a file moved away, removed or replaced
// under an open connection, so the provider asks before each statement.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace adodb::sqlite {

class ReadinessRing;

class OpenedFile
{
public:
    // `path`: the file just opened. Without a path (or when it cannot be
    // read) every later question answers false.
    explicit OpenedFile(const std::string &path);
    ~OpenedFile();
    OpenedFile(const OpenedFile &) = delete;
    OpenedFile &operator=(const OpenedFile &) = delete;

    // True while `path` names the file opened: same device and inode. A
    // change made before the call began, by this program or another, on
    // any thread, is seen, "before" as the calling thread learns it through
    // a system call of its own (docs/adodb.md).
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
    // Tells, without a system call, the thread that armed it that a notice
    // was queued since (opened_file.cpp); null where the kernel gives none
    // (every question then reads the queue).
    std::unique_ptr<ReadinessRing> ring_;
};

} // namespace adodb::sqlite
