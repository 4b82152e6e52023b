// Opening a file by a name the operator gives, picks in a window, or a job
// or a setting lists: an attachment, a picture, an upload, a download's
// target, a file written for the operator. Any such name may be one of the
// files the process holds for a database (held_files.h), under a link or a
// path of its own; that file is never opened here: a read of it would be a
// torn copy, a write over it damage, and the close of the descriptor would
// drop the library's locks. Everything else opens as ::open opens it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Why a named file could not be opened, read or written.
struct NamedFileError
{
    int code = 0;         // errno; EBUSY for a held database's file
    std::string database; // that database's file, when it is one
};

// The operator's text for `error` on `path`: a held database's file is named
// with its database and why it is left alone; anything else is the system's
// own words for the error.
std::string describe(const NamedFileError &error, const std::string &path);

// The operator's text refusing `path` when it is a held database's file;
// none when it is not one. For a name picked or typed, before anything is
// done with it.
std::optional<std::string> heldFileRefusal(const std::string &path);

// One open named file. Closed at its end; a descriptor that turns out to be
// of a held file after all (a rename racing the look) goes to the data layer
// instead of being closed.
class NamedFile
{
public:
    // Opens `path` as ::open does (O_CLOEXEC added). A held database's file
    // is refused before anything is opened, and looked at again through the
    // descriptor opened: nothing is created, emptied or read then. O_TRUNC
    // empties the file only once it is known not to be one.
    NamedFile(const std::string &path, int flags, mode_t mode = 0666);
    ~NamedFile();
    NamedFile(const NamedFile &) = delete;
    NamedFile &operator=(const NamedFile &) = delete;

    bool isOpen() const { return fd_ >= 0; }
    const NamedFileError &error() const { return error_; }
    int fd() const { return fd_; }
    // The file opened, as it was at the open (its type, size, device and
    // inode); zeros when none was opened.
    const struct stat &status() const { return status_; }

    // Up to `size` bytes, fewer only at the end of the file. -1 on an error
    // (error() tells).
    std::ptrdiff_t read(char *buffer, std::size_t size);
    // Every byte, or false (error() tells).
    bool write(const char *bytes, std::size_t size);
    // The size of the file opened, -1 when it cannot be told.
    std::int64_t size() const;
    // Closes now: false when the close reports a failure (a write the system
    // could not finish), error() telling.
    bool close();

private:
    int fd_ = -1;
    struct stat status_ = {};
    NamedFileError error_;
};

// Tests only: called between a named file's look at its name and its open,
// to reach a race that otherwise lasts microseconds. None is set in the
// program.
void setNamedOpenPause(void (*pause)());

// The whole content of the regular file `path`; none when it cannot be read
// (`error` tells why, when given).
std::optional<std::string> readNamedFile(const std::string &path, NamedFileError *error = nullptr);

// Replaces the content of `path` with `bytes` (made when missing). False when
// it cannot be opened or written (`error` tells why, when given).
bool writeNamedFile(const std::string &path, const std::string &bytes, NamedFileError *error = nullptr);

} // namespace platform
