/*
 * Opens, reads and writes files by outside names, refusing a held database's file with EBUSY.
 * NamedFile checks the name before opening and the opened descriptor after, so a rename between
 * the two is caught, and it truncates only once both checks pass. readNamedFile and writeNamedFile
 * each wrap one NamedFile and copy out its error.
 */
#include "platform/utility/named_files.h"

#include "platform/utility/held_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

std::atomic<void (*)()> openPause{nullptr};

} // namespace

void setNamedOpenPause(void (*pause)())
{
    openPause.store(pause);
}

std::string describe(const NamedFileError &error, const std::string &path)
{
    if (!error.database.empty())
        return "El archivo \"" + path + "\" es de la base de datos \"" + error.database +
               "\", que el programa tiene abierta: no se lo lee ni se lo escribe mientras está en uso.";
    // A zero code is reported as EIO, so a failure never reads as the system's text for success.
    return std::strerror(error.code ? error.code : EIO);
}

std::optional<std::string> heldFileRefusal(const std::string &path)
{
    std::string database = heldDatabaseOf(path);
    if (database.empty())
        return std::nullopt;
    return describe(NamedFileError{EBUSY, std::move(database)}, path);
}

NamedFile::NamedFile(const std::string &path, int flags, mode_t mode)
{
    // An empty name is refused as ENOENT without asking the system.
    if (path.empty()) {
        error_.code = ENOENT;
        return;
    }
    NameLook look = lookAtName(path);
    if (!look.database.empty()) {
        error_ = {EBUSY, std::move(look.database)};
        return;
    }
    if (void (*pause)() = openPause.load(std::memory_order_relaxed))
        pause();
    // O_TRUNC is held back and done by ftruncate only after the descriptor passes, so a held file
    // swapped in is not emptied.
    const int fd = ::open(path.c_str(), (flags & ~O_TRUNC) | O_CLOEXEC, mode);
    if (fd < 0) {
        error_.code = errno;
        return;
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0) {
        error_.code = errno;
        // closeUnlessHeld rather than ::close: a held file's descriptor goes to the data layer,
        // which keeps its locks.
        closeUnlessHeld(fd);
        return;
    }
    if (std::string database = heldDatabaseOfDescriptor(fd, FileKey{st.st_dev, st.st_ino}, look); !database.empty()) {
        closeUnlessHeld(fd);
        error_ = {EBUSY, std::move(database)};
        return;
    }
    if ((flags & O_TRUNC) && (flags & O_ACCMODE) != O_RDONLY) {
        if (::ftruncate(fd, 0) != 0) {
            error_.code = errno;
            closeUnlessHeld(fd);
            return;
        }
        st.st_size = 0;
    }
    fd_ = fd;
    status_ = st;
}

NamedFile::~NamedFile()
{
    close();
}

std::ptrdiff_t NamedFile::read(char *buffer, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        // Loops over short reads until `size` bytes or end of file; EINTR retries, so -1 means a
        // real error.
        const ssize_t n = ::read(fd_, buffer + done, size - done);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error_.code = errno;
            return -1;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::ptrdiff_t>(done);
}

bool NamedFile::write(const char *bytes, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, bytes + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error_.code = errno;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::int64_t NamedFile::size() const
{
    struct stat st = {};
    // Asks the system each time, so writes since the open count, unlike status().
    if (fd_ < 0 || ::fstat(fd_, &st) != 0)
        return -1;
    return static_cast<std::int64_t>(st.st_size);
}

bool NamedFile::close()
{
    if (fd_ < 0)
        return error_.code == 0;
    // fd_ is cleared first, so the destructor's close does nothing even when this close fails.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        error_.code = errno;
        return false;
    }
    return true;
}

std::optional<std::string> readNamedFile(const std::string &path, NamedFileError *error)
{
    NamedFile file(path, O_RDONLY);
    // A nonzero code overrides the file's own error, for a file that opened but is no regular
    // file.
    auto fail = [&](int code) -> std::optional<std::string> {
        if (error) {
            *error = file.error();
            if (code)
                error->code = code;
        }
        return std::nullopt;
    };
    if (!file.isOpen())
        return fail(0);
    const struct stat &st = file.status();
    if (!S_ISREG(st.st_mode))
        return fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    std::string bytes;
    // The size at open is only a hint; reading goes on to end of file, so a file that grew is read
    // whole.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const std::ptrdiff_t n = file.read(buffer, sizeof buffer);
        if (n < 0)
            return fail(0);
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

bool writeNamedFile(const std::string &path, const std::string &bytes, NamedFileError *error)
{
    NamedFile file(path, O_WRONLY | O_CREAT | O_TRUNC);
    // close() counts toward success: a failure it reports makes the result false.
    const bool written = file.isOpen() && file.write(bytes.data(), bytes.size()) && file.close();
    if (!written && error)
        *error = file.error();
    return written;
}

} // namespace platform
