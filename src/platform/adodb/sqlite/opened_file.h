// The database file a connection opened, and whether its path still names
// it. SQLite keeps answering from a file moved away, removed or replaced
// under an open connection, so the provider asks before each statement.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace adodb::sqlite {

class ReadinessRing;

class OpenedFile
{
public:
    // A file known by its device and inode (`known` false: none).
    struct Identity
    {
        dev_t device = 0;
        ino_t inode = 0;
        bool known = false;
    };

    // `path`: the path the program gave, links and ".." as written (the
    // kernel resolves them at each look, and every link and folder its walk
    // passes is watched), a relative one from the process's working folder,
    // which moves with its folder; `opened`: the file the library opened
    // (not known: every question answers false). The library's log and its
    // index beside the file ("-wal", "-shm", beside its name as the library
    // resolves it, every link followed) are taken as they are now: they must
    // stay the ones at those names.
    OpenedFile(const std::string &path, Identity opened);
    ~OpenedFile();
    OpenedFile(const OpenedFile &) = delete;
    OpenedFile &operator=(const OpenedFile &) = delete;

    // True while `path` names the file opened (same device and inode) and
    // the log and its index at the path are the ones taken at the open. A
    // change made before the call began, by this program or another, on any
    // thread, a mount or unmount over a folder of the path included, is
    // seen, "before" as the calling thread learns it through a system call
    // of its own (docs/adodb.md). Another name of the file renamed (a hard
    // link), or the file moved away and back with its log untouched, leave
    // the path naming it. A log removed or replaced means another program
    // had the path meanwhile: the log this connection writes is no longer
    // the one the next program at the path opens.
    bool stillThere();

    // True while the log and its index beside the file are the ones taken
    // at the open (whatever the path names now).
    bool logStillThere() const { return sameLogs(); }

    // The device and inode `path` names now (`known` false when none).
    static Identity of(const std::string &path);

private:
    // One of the library's files beside the database.
    struct Log
    {
        std::string path;
        Identity identity;
    };

    bool sameFile() const;
    bool sameLogs() const;
    bool watchTheWay();
    int watchAs(const std::string &path, const struct stat &seen, std::uint32_t mask);
    bool quietSinceLastLook();
    void dropNotices();

    std::string path_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    bool known_ = false;
    std::vector<Log> logs_;
    // Change notices on the file and each folder above it, and the mount
    // table's changes (told as a priority event on it); -1 when the system
    // gave none (every question is then a `stat` of the path).
    int notices_ = -1;
    int mounts_ = -1;
    // Tells, without a system call, the thread that armed it that a notice
    // was queued or the mount table changed since (opened_file.cpp); null
    // where the kernel gives none (every question then polls both).
    std::unique_ptr<ReadinessRing> ring_;
};

} // namespace adodb::sqlite
