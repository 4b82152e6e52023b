// Whose log it is, read from the locks the database itself holds. Every
// SQLite connection in WAL mode keeps a read lock on its database file (the
// library's shared byte range) for as long as it is open, taken before it
// opens the log, and a read lock on its log's index (the "-shm" beside the
// path: the byte that tells the index is in use), given up before the one
// on the file. The kernel answers a question about a lock (F_GETLK) whoever
// holds it, of any user, container or pid namespace. An index held while
// no other process holds the database file is held by a connection of
// another file: one put in place of this one, or this one's old file,
// opened through the same path. Its pages and this file's would meet in one
// log. The kernel tells a process nothing of its own locks: the connections
// of this process answer from its own list of them.
//
// The rule that closing any descriptor of a file drops every lock the
// process holds on it is kept by one list of descriptors per process: a
// descriptor of a file the library may hold locks on is closed only once no
// connection of this process has that file (docs/adodb.md).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;

namespace adodb::sqlite {

struct LogHolder
{
    pid_t pid = 0;       // 0: a process not visible from this one's pid namespace
    std::string program; // its command name, "" when it cannot be read
};

// "process <pid> (<program>)", as a message names it.
std::string describe(const LogHolder &holder);

// The name the library opens `path` under: absolute, every symbolic link
// followed, in the file's name and in its folders, and ".." taken after
// the link before it, as the library's own file layer resolves it; its log
// and the log's index are that name with "-wal" and "-shm". "" when it
// cannot be made.
std::string libraryName(const std::string &path);

// Tests only: the moments where a look can be held up, to reach a race that
// otherwise lasts microseconds. None is set in the program.
enum class LookMoment {
    BeforeDescriptor,    // a look knows the file by its name; it takes its descriptor next
    BetweenFileAndIndex, // a look asked about the file, not yet about the index
    BeforeOpen,          // a look let the connection in; the library opens the file next
};
void setLookPause(void (*pause)(LookMoment));
void lookPause(LookMoment moment);

// The database file and log index of one connection of this process, from
// before the library opens the file until after it closed it.
class ConnectionFiles
{
public:
    // Looked at before the library opens `path` (its library name: every
    // link followed), so that a connection
    // refused holds nothing of the log: none (and `refusedBy` set) when the
    // log's index beside that name is held by a connection of another file;
    // none and `refusedBy` empty when the path names no file that can be
    // opened. A program opening or closing the file meanwhile is not taken
    // for one of another file: new holders of the file are held off
    // (SQLite's own pending lock) for the moment of the look, waited for up
    // to `wait` where one is under way.
    static std::unique_ptr<ConnectionFiles> claim(const std::string &path, std::chrono::milliseconds wait,
                                                  std::optional<LogHolder> &refusedBy);
    // Once the library closed the connection.
    ~ConnectionFiles();
    ConnectionFiles(const ConnectionFiles &) = delete;
    ConnectionFiles &operator=(const ConnectionFiles &) = delete;

    // The database file looked at (device and inode), and its name as the
    // library resolves it (the name to hand the library).
    dev_t device() const;
    ino_t inode() const;
    const std::string &name() const;

    // True when the library opened, as `schema` of `db`, the file looked
    // at: the name it resolved is the one looked at and names that file
    // now, and its own check of its descriptor against that name finds no
    // move. Asked right after the open (or the attach), before any
    // statement reads the log: a file renamed over the path after the look
    // is not opened in place of the one looked at.
    bool isTheFileOpened(sqlite3 *db, const char *schema) const;

    // The library opened the log's index beside the file's name (its first
    // statement): the index is the one there now.
    void indexOpened();

    // A connection of another file on this connection's log: a process
    // holding the index while no other process holds this file, or another
    // connection of this process holding it with another file. None when
    // the index is not known. A program opening the file meanwhile is held
    // off as at the claim, waited for up to `wait`.
    std::optional<LogHolder> anotherFileOnLog(std::chrono::milliseconds wait) const;

    // Whether this connection is the last of this program on the file, of
    // this process and of every other: after a move the library of no
    // program writes the file's log at its close, but this program's
    // connections do (a move's settle), so rows the log still holds past a
    // close are told by this program's last connection of the file, which
    // may yet write them. Every connection of the program marks the file as
    // one of its own (a read lock on a byte of the library's lock page that
    // the library itself never locks) for as long as it has the file open.
    bool lastOfProgramOnFile() const;

    struct State;

private:
    explicit ConnectionFiles(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace adodb::sqlite
