/*
 * Removes a file by an outside name, refusing a held database's file with EBUSY before any unlink
 * is tried.
 */
#include "platform/utility/named_file_removal.h"

#include "platform/utility/held_files.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

bool removeNamedFile(const std::string &path, NamedFileError *error)
{
    if (path.empty())
        return true;
    NamedFileError refused;
    if (std::string database = heldDatabaseOf(path); !database.empty())
        refused = {EBUSY, std::move(database)};
    else if (::unlink(path.c_str()) == 0 || errno == ENOENT)
        return true;
    else
        refused.code = errno;
    if (error)
        *error = std::move(refused);
    return false;
}

} // namespace platform
