// The user's own working folder and the safe opening of the files in it.
//
// The program's working files (the error log, the footer page, the style
// sheet, the instance lock, the mail exports) go into the temporary folder,
// which TEMP or TMP may point at a folder other users write into too, and
// which is the system's shared one when the user has no home to keep them.
// There another user could plant a link where the program is about to write,
// or make a folder of his own under the name the program uses, and have the
// program overwrite the user's files or write the user's reports where he
// can read and replace them. So every working file goes through here:
// - a folder that is the user's alone (his, a real folder, writable by nobody
//   else) is used as it is;
// - inside any other folder the program keeps a folder of its own, made with
//   an unpredictable name and mode 0700, found again on later calls (and by
//   later runs) only while it is still a real folder of his with that mode;
// - files and subfolders are opened without following a link, and one that
//   belongs to somebody else is refused.
#pragma once

#include <string>
#include <sys/types.h>

namespace platform {

// The folder that holds the working files for the temporary folder `base`
// (no final separator): `base` itself, without links, when it is the user's
// alone; otherwise the user's own folder inside it ("trelvox-<uid>-XXXXXX",
// 0700), checked again at every call and made anew when the one in use no
// longer passes. A `base` that is missing, or where no folder of the user's
// can be made, comes back as it is (nothing is then written there). An empty
// `base` (no TEMP, no TMP) gives the user's own cache folder
// ($XDG_CACHE_HOME/trelvox, else ~/.cache/trelvox) and, without a usable
// home, the user's own folder inside /tmp; empty only when neither can be had.
std::string ownWorkingFolder(const std::string &base);

// Opens `path` as ::open does, but never through a link at its last step,
// only inside a folder that is the user's alone, and only when what it opens
// is a regular file of the user's; otherwise -1 with errno set (EPERM for a
// folder or file of somebody else's, ELOOP for a link). O_CLOEXEC is added.
int openOwnFile(const std::string &path, int flags, mode_t mode = 0600);

// Replaces the content of `path` (through openOwnFile) with `bytes`. False
// when the file cannot be opened or written.
bool writeOwnFile(const std::string &path, const std::string &bytes);
// Adds `bytes` at the end of `path` (through openOwnFile, made 0600 when
// missing). False when the file cannot be opened or written.
bool appendOwnFile(const std::string &path, const std::string &bytes);

// Makes the folder `path` (mode 0700) inside a folder of the user's alone,
// or checks the one that is there: true when it is then a real folder of the
// user's that nobody else may write into. False otherwise, errno telling why
// (ENOTDIR a file in its place, ELOOP a link, EPERM a folder not his alone).
bool makeOwnFolder(const std::string &path);
// Makes the folder `path` (mode 0700) inside a folder of the user's alone,
// only when nothing is there yet: true when this call made it, so that it is
// nobody else's working folder. False otherwise, errno EEXIST when something
// of that name was there already.
bool makeNewOwnFolder(const std::string &path);

} // namespace platform
