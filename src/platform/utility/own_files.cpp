#include "platform/utility/own_files.h"

#include "platform/utility/held_files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Nobody but the user may add, remove or rename an entry of the folder.
bool aloneIn(const struct stat &st)
{
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A folder the program made for itself: the user's, a real folder, 0700.
bool madeByUs(const struct stat &st)
{
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 07777) == 0700;
}

std::string withoutFinalSeparator(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string envOr(const char *name)
{
    const char *v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// The folder without links ("" when it is missing).
std::string resolved(const std::string &path)
{
    char buffer[PATH_MAX];
    if (path.empty() || !::realpath(path.c_str(), buffer))
        return {};
    return buffer;
}

class Descriptor
{
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Splits "folder/name"; false when there is no name to open.
bool split(const std::string &path, std::string &folder, std::string &name)
{
    const std::string clean = withoutFinalSeparator(path);
    const auto slash = clean.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : clean.substr(0, slash));
    name = slash == std::string::npos ? clean : clean.substr(slash + 1);
    return !name.empty() && name != "." && name != ".." && name != "/";
}

// The folder `folder` opened, when it is the user's alone; -1 otherwise.
int openAloneFolder(const std::string &folder)
{
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0)
        return -1;
    struct stat st = {};
    if (::fstat(fd.get(), &st) != 0)
        return -1;
    if (!aloneIn(st)) {
        errno = EPERM;
        return -1;
    }
    return fd.release();
}

std::string prefix()
{
    return "trelvox-" + std::to_string(geteuid()) + "-";
}

// The program's own folder inside the shared folder `shared` (resolved):
// the one this process uses, else one a former run left, else a new one.
std::string ownInside(const std::string &shared)
{
    static std::mutex guard;
    static std::map<std::string, std::string> inUse;
    const std::lock_guard<std::mutex> lock(guard);

    Descriptor dir(::open(shared.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return {};
    const auto passes = [&](const std::string &name) {
        struct stat st = {};
        return ::fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && madeByUs(st);
    };
    const std::string folder = shared == "/" ? std::string() : shared;

    if (auto known = inUse.find(shared); known != inUse.end()) {
        if (passes(known->second))
            return folder + "/" + known->second;
        inUse.erase(known);
    }

    // A former run's folder keeps the error log growing in one place. Only a
    // real folder of the user's with mode 0700 is taken: another user's
    // folder, a link or a folder others may enter under the same name is not.
    std::string found;
    const int copia = ::dup(dir.get());
    DIR *listing = copia < 0 ? nullptr : ::fdopendir(copia);
    if (!listing && copia >= 0)
        ::close(copia);
    if (listing) {
        const std::string start = prefix();
        while (const dirent *entry = ::readdir(listing)) {
            const std::string name = entry->d_name;
            if (name.size() > start.size() && name.compare(0, start.size(), start) == 0 && passes(name) &&
                (found.empty() || name < found))
                found = name;
        }
        ::closedir(listing);
    }
    if (found.empty()) {
        std::string pattern = folder + "/" + prefix() + "XXXXXX";
        if (!::mkdtemp(pattern.data()))
            return {};
        found = pattern.substr(pattern.rfind('/') + 1);
        // mkdtemp's 0700 is taken down by an unusual umask.
        ::fchmodat(dir.get(), found.c_str(), 0700, 0);
        if (!passes(found))
            return {};
    }
    inUse[shared] = found;
    return folder + "/" + found;
}

// The folder as it is when it is the user's alone, else his own inside it.
std::string ownFolderIn(const std::string &base)
{
    const std::string real = resolved(base);
    struct stat st = {};
    if (real.empty() || ::stat(real.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    if (aloneIn(st))
        return real;
    return ownInside(real);
}

// $XDG_CACHE_HOME/trelvox, else ~/.cache/trelvox, made when missing; empty
// when there is no home to put it in.
std::string userCacheFolder()
{
    std::string base = envOr("XDG_CACHE_HOME");
    if (base.empty() || base.front() != '/') {
        std::string home = envOr("HOME");
        if (home.empty())
            if (const passwd *pw = ::getpwuid(geteuid()); pw && pw->pw_dir)
                home = pw->pw_dir;
        if (home.empty() || home.front() != '/')
            return {};
        base = withoutFinalSeparator(home) + "/.cache";
    }
    const std::string folder = withoutFinalSeparator(base) + "/trelvox";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    struct stat st = {};
    if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid())
        ::chmod(folder.c_str(), 0700);
    return folder;
}

} // namespace

std::string ownWorkingFolder(const std::string &base)
{
    // A folder named by the user that is missing, or has no room for a
    // folder of his, stays what it is: the files then cannot be written
    // there (openOwnFile and makeOwnFolder refuse a folder not his alone),
    // rather than go somewhere he did not name.
    if (!base.empty()) {
        const std::string own = ownFolderIn(base);
        return own.empty() ? withoutFinalSeparator(base) : own;
    }
    // A cache folder in a home the user does not own (a service account's
    // "/" or "/nonexistent") is no folder of his: it goes the way of any
    // shared folder, and so does the system's own.
    if (std::string own = ownFolderIn(userCacheFolder()); !own.empty())
        return own;
    return ownFolderIn("/tmp");
}

int openOwnFile(const std::string &path, int flags, mode_t mode)
{
    std::string folder, name;
    if (!split(path, folder, name)) {
        errno = EINVAL;
        return -1;
    }
    // A working folder may be the database's own (TEMP pointed there), and a
    // file of the user's there may be a hard link to one of its files.
    const NameLook look = lookAtName(path);
    if (!look.database.empty()) {
        errno = EBUSY;
        return -1;
    }
    Descriptor dir(openAloneFolder(folder));
    if (dir.get() < 0)
        return -1;
    // Emptying waits until the file is known to be the user's.
    const int opened = ::openat(dir.get(), name.c_str(), (flags & ~O_TRUNC) | O_NOFOLLOW | O_CLOEXEC, mode);
    if (opened < 0)
        return -1;
    struct stat st = {};
    if (::fstat(opened, &st) != 0) {
        const int error = errno;
        closeUnlessHeld(opened);
        errno = error;
        return -1;
    }
    if (!heldDatabaseOfDescriptor(opened, FileKey{st.st_dev, st.st_ino}, look).empty()) {
        closeUnlessHeld(opened);
        errno = EBUSY;
        return -1;
    }
    Descriptor fd(opened);
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        errno = EPERM;
        return -1;
    }
    if ((flags & O_TRUNC) && (flags & O_ACCMODE) != O_RDONLY && ::ftruncate(fd.get(), 0) != 0)
        return -1;
    return fd.release();
}

namespace {

// Writes `bytes` at the file's position (its end, with O_APPEND) and closes it.
bool writeAndClose(int opened, const std::string &bytes)
{
    Descriptor fd(opened);
    if (fd.get() < 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return ::close(fd.release()) == 0;
}

} // namespace

bool writeOwnFile(const std::string &path, const std::string &bytes)
{
    return writeAndClose(openOwnFile(path, O_WRONLY | O_CREAT | O_TRUNC), bytes);
}

bool appendOwnFile(const std::string &path, const std::string &bytes)
{
    return writeAndClose(openOwnFile(path, O_WRONLY | O_CREAT | O_APPEND), bytes);
}

namespace {

// A folder of this user's made in a folder only this user may change; one
// already there is taken only when `mayExist` and it is this user's alone.
bool makeFolder(const std::string &path, bool mayExist)
{
    std::string folder, name;
    if (!split(path, folder, name))
        return false;
    Descriptor dir(openAloneFolder(folder));
    if (dir.get() < 0)
        return false;
    if (::mkdirat(dir.get(), name.c_str(), 0700) == 0)
        return true;
    if (!mayExist || errno != EEXIST)
        return false;
    struct stat st = {};
    if (::fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (aloneIn(st))
        return true;
    // Why it cannot be taken: a file or link in its place, or a folder of
    // somebody else's (or one others may write into).
    errno = S_ISLNK(st.st_mode) ? ELOOP : S_ISDIR(st.st_mode) ? EPERM : ENOTDIR;
    return false;
}

} // namespace

bool makeOwnFolder(const std::string &path)
{
    return makeFolder(path, true);
}

bool makeNewOwnFolder(const std::string &path)
{
    return makeFolder(path, false);
}

} // namespace platform
