// Removing a file by a name that comes from outside the program: an output
// the operator or a caller names, written over a file left from an earlier
// run, or a working file in a folder a setting or the environment chose.
// Such a name may be one of the files the process holds for a database
// (held_files.h), under a link or a path of its own: removed, the library
// would go on writing into a file no longer under its name, and the next
// workstation would start a database or a log of its own beside the one in
// use. Every removal by such a name goes through here.
#pragma once

#include "platform/utility/named_files.h"

#include <string>

namespace platform {

// Removes the file `path` names. True when nothing is left under the name
// (removed, or there was none). False, `error` telling why when given, when
// it is a held database's file (EBUSY and the database: left as it is) or
// cannot be removed (the system's errno; EISDIR for a folder, which is never
// removed here).
//
// The name is asked about, then removed: a removal cannot be looked at again
// through a descriptor as an open is, so a name swapped in between is not
// seen. Nothing of the database is opened either way.
bool removeNamedFile(const std::string &path, NamedFileError *error = nullptr);

} // namespace platform
