// The files the process's database library holds locks on.
//
// A POSIX lock belongs to the process, and the close of any descriptor of a
// file drops every lock the process holds on it: a file window that opens a
// database's file to learn its type, or a mail that reads it to attach it,
// would leave the library believing it holds locks it no longer has, and a
// second workstation then damages the file. So nothing in the process opens
// a held database's file but the library: the data layer, which knows its
// files by device and inode, answers here whether a name is one of them, and
// every open of a file by a name the operator gives, picks or a job lists
// asks first (named_files.h).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>

namespace platform {

// A file as the kernel knows it: its device and inode.
using FileKey = std::pair<dev_t, ino_t>;

// What one look at a name found: the database whose file the name is ("" for
// none), and the file the name led to then (none when nothing was there).
struct NameLook
{
    std::string database;
    std::optional<FileKey> file;
};

// What the data layer answers for a path: the name of the database whose
// file it is (the database itself, its "-wal", "-shm" or "-journal"), under
// whatever link or path; "" when it names none of them. A path that names no
// file yet is one when it would be made as one of them. The path is resolved
// once, and outside the data layer's own lock.
using HeldFileQuery = NameLook (*)(const std::string &path);
// The same for an open descriptor of the file `file` (its fstat), asked
// through the descriptor itself. `looked` is the file a look at its name
// found just before the open: a descriptor of that same file is answered by
// its device and inode alone; of any other (one the open made, or one put at
// the name meanwhile), also by the name it has now.
using HeldDescriptorQuery = std::string (*)(int fd, const FileKey &file, const std::optional<FileKey> &looked);

// Set by the data layer when it first holds a database's file.
void setHeldFileQuery(HeldFileQuery query, HeldDescriptorQuery descriptorQuery);

// The database whose file `path` names, "" when none (or no database is held).
std::string heldDatabaseOf(const std::string &path);
// The same, with the file the name led to: a look before an open.
NameLook lookAtName(const std::string &path);
// The database whose file the open descriptor `fd` is, asked through the
// descriptor itself, so that a name changed between a look and an open is not
// taken for the file opened.
std::string heldDatabaseOfDescriptor(int fd);
// The same for `fd`, of the file `file` (its fstat), opened after `look` at
// its name: a descriptor of the file the look found needs no second look at
// its name.
std::string heldDatabaseOfDescriptor(int fd, const FileKey &file, const NameLook &look);

// What the data layer does with a descriptor the process opened on one of its
// files after all (a rename racing a look): it keeps the descriptor until the
// library has let go of the file, since closing it now would drop the
// library's locks. True when it took the descriptor; false when the
// descriptor is of no held file, and then the caller closes it.
using HeldDescriptorKeeper = bool (*)(int fd);

void setHeldDescriptorKeeper(HeldDescriptorKeeper keeper);

// Closes `fd`, unless it is a descriptor of a held file: that one is given to
// the data layer, which closes it once the library let go of the file.
void closeUnlessHeld(int fd);

} // namespace platform
