// Who else holds a database's log. Every SQLite program in WAL mode holds a
// read lock on the log's index (the "-shm" beside the path) for as long as it
// has the database open. A program holding the index at a path without the
// file this connection opened among its open files has another database
// open with that log: a file put in place of this one, or
// this one's old file, opened through the same path. Its pages and this
// file's would meet in one log.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace adodb::sqlite {

struct LogHolder
{
    pid_t pid = 0;
    std::string program; // its command name, "" when it cannot be read
};

// The first process, this one included, that holds a lock on the log's
// index (device and inode) without having the database file open: it has
// another database open with this log. None when there is no such process,
// the system does not list its locks, or the process's open files cannot
// be read (another user's).
std::optional<LogHolder> holderOfAnotherFile(dev_t indexDevice, ino_t indexInode, dev_t databaseDevice,
                                             ino_t databaseInode);

// "process <pid> (<program>)", as a message names it.
std::string describe(const LogHolder &holder);

} // namespace adodb::sqlite
