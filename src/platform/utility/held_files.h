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

#include <string>

namespace platform {

// What the data layer answers for a path: the name of the database whose
// file it is (the database itself, its "-wal", "-shm" or "-journal"), under
// whatever link or path; "" when it names none of them. A path that names no
// file yet is one when it would be made as one of them.
using HeldFileQuery = std::string (*)(const std::string &path);

// Set by the data layer when it first holds a database's file.
void setHeldFileQuery(HeldFileQuery query);

// The database whose file `path` names, "" when none (or no database is held).
std::string heldDatabaseOf(const std::string &path);
// The database whose file the open descriptor `fd` is, asked through the
// descriptor itself, so that a name changed between a look and an open is not
// taken for the file opened.
std::string heldDatabaseOfDescriptor(int fd);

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
