#include "platform/adodb/sqlite/opened_file.h"

#include "platform/adodb/sqlite/log_holders.h"
#include "platform/adodb/sqlite/readiness_ring.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <system_error>

namespace adodb::sqlite {

namespace {

// What makes a path stop naming its file: the file moved, removed or
// replaced (its link count drops) or its permissions changed, or a folder on
// the way moved or removed. SQLite's own writes raise none of them.
constexpr std::uint32_t FileNotices = IN_MOVE_SELF | IN_DELETE_SELF | IN_ATTRIB;
// A folder's watch asks for nothing that may happen to its entries: any such
// notice (a change of attributes among them) makes the kernel mark every
// entry it holds in memory, the many names a temporary folder has seen
// included, which took a seventh of a short program's start. A folder's
// permissions changed leave its path naming the same file.
constexpr std::uint32_t FolderNotices = IN_MOVE_SELF | IN_DELETE_SELF;
// A symbolic link on the way: moved, removed, or another put in its place
// (re-pointed), which drops the old one's link count.
constexpr std::uint32_t LinkNotices = IN_MOVE_SELF | IN_DELETE_SELF | IN_ATTRIB;
// The library's log and its index: removed (their link count drops),
// moved, or another put in their place. The library's own writes and
// truncations raise none of them.
constexpr std::uint32_t LogNotices = IN_MOVE_SELF | IN_DELETE_SELF | IN_ATTRIB;
// As many links as the kernel follows in one walk.
constexpr int MaxLinks = 40;

// The ring's watches: the notices' queue, and the mount table.
constexpr std::size_t NoticesWatch = 0;
constexpr std::size_t MountsWatch = 1;

} // namespace

// A `stat` of the path is one system call with a walk of every folder on it;
// the kernel's change notices are one system call with no walk (2.2 against
// 1.3 us of processor time on the benchmark machine, docs/performance.md),
// and none at all on the thread whose ring waits on them: a statement there
// reads two words of the ring's memory. Reading the queue before every
// statement was a sixth of a collections build that runs a statement per
// application. A signal raised for each notice, counted by a handler, was
// tried before the ring and given up: it reaches the handler only where the
// process leaves that signal alone, and the thread it interrupts need not be
// the one that runs the next statement (a worker thread ran on the moved
// file 76 times in 200). The ring's completion involves no signal, and a
// thread that did not arm it reads the queue and arms it for itself.
// A mount or unmount over a folder of the path (a bind mount, a lazy unmount
// of the file system) raises no notice on the file or its folders: the mount
// table of the process's namespace tells every change of it as a priority
// event, watched beside the queue, and the path is read again after one.
// The path is read again only after a notice: a notice that changed nothing
// (a permission set again, a mount elsewhere) costs one `stat` and a walk of
// the path (watchTheWay). Where notices cannot be had (the system's limit of
// watchers reached, a folder on the way that may not be read, no mount
// table to read) every question is a `stat`, as it always was.
namespace {

// The name the library keeps the log beside (libraryName: every link
// followed). A relative path gives it relative to the working folder, which
// the library resolved it from: renaming that folder, or one above it,
// leaves it naming the log for this process, as the library's descriptors
// do.
std::string besideTheFile(const std::string &path)
{
    namespace fs = std::filesystem;
    const std::string real = libraryName(path);
    if (real.empty())
        return path;
    if (fs::path(path).is_absolute())
        return real;
    std::string folder(PATH_MAX, '\0');
    if (!::getcwd(folder.data(), folder.size()))
        return real;
    folder.resize(std::char_traits<char>::length(folder.c_str()));
    const fs::path relative = fs::path(real).lexically_relative(folder);
    return relative.empty() ? real : relative.string();
}

} // namespace

OpenedFile::OpenedFile(const std::string &path, Identity opened)
{
    if (path.empty() || !opened.known)
        return;
    // As written: the kernel resolves a link before the ".." after it, a
    // lexical cut of "lnk/.." would name another folder. A relative path
    // stays relative: the working folder renamed (or a folder above it)
    // leaves it naming the same file for this process, as for the library,
    // which keeps its descriptors.
    path_ = path;
    device_ = opened.device;
    inode_ = opened.inode;
    known_ = true;
    mounts_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    notices_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (mounts_ >= 0 && notices_ >= 0 && watchTheWay())
        ring_ = ReadinessRing::open({{notices_, POLLIN}, {mounts_, POLLPRI}});
    else
        dropNotices();
    // The log and its index where they are now, beside the file (a link to
    // the file keeps them beside the file it points at), as the next
    // program to open the path finds them. One that cannot be read is left
    // out.
    const std::string file = besideTheFile(path_);
    for (const char *suffix : {"-wal", "-shm"}) {
        const std::string log = file + suffix;
        struct stat st
        {
        };
        if (::lstat(log.c_str(), &st) != 0)
            continue;
        if (notices_ >= 0 && watchAs(log, st, LogNotices) < 0)
            continue;
        logs_.push_back({log, {st.st_dev, st.st_ino, true}});
    }
    // A change between the library's open and the first watch is seen by
    // this look; one queued before the ring is armed, by the first question
    // (the ring waits for no thread yet, so it reads the queue).
    known_ = sameFile() && sameLogs();
}

// The path as the kernel walks it, one name at a time from the root: each
// folder entered, each symbolic link followed and the file at the end are
// watched, by what they are (the link itself, not what it points at). What
// the path names changes only when one of them changes: a folder on the way
// moved or removed, a link moved, removed or put in place of (re-pointed is
// a new link where the old one was: the old one's link count drops) or the
// file moved, removed or replaced. ".." goes up from the folder the walk
// stands in, which is a folder it entered on its way there, so a link
// followed before a ".." counts with everything it led through
// ("<dir>/lnk/.." watches "<dir>", "lnk", the folder lnk points at and the
// folders on its way). Each name is read again after its watch is set: a
// change in between fails the walk rather than leave a watch on what the
// walk did not pass. False when something cannot be watched or read, or the
// walk fails as the kernel's would (more than 40 links, a name missing).
bool OpenedFile::watchTheWay()
{
    namespace fs = std::filesystem;
    std::deque<std::string> left;
    const fs::path whole(path_);
    for (const fs::path &part : whole.relative_path())
        left.push_back(part.string());
    // A relative path is walked from the working folder, which is watched
    // (removed, the path names nothing); a ".." above it enters a folder not
    // passed before, which is watched as it is entered.
    std::string at = whole.is_absolute() ? "/" : ".";
    struct stat st
    {
    };
    if (::lstat(at.c_str(), &st) != 0 || watchAs(at, st, FolderNotices) < 0)
        return false;
    const auto up = [](const std::string &from) {
        const fs::path folder(from);
        const std::string last = folder.filename().string();
        if (from == "/")
            return from;
        if (last == "." || last == "..")
            return from + "/..";
        return folder.parent_path().string();
    };
    int links = 0;
    while (!left.empty()) {
        const std::string name = std::move(left.front());
        left.pop_front();
        if (name.empty() || name == ".")
            continue;
        if (name == "..") {
            const std::string above = up(at);
            if (above.ends_with("..") && (::lstat(above.c_str(), &st) != 0 || watchAs(above, st, FolderNotices) < 0))
                return false;
            at = above;
            continue;
        }
        const std::string next = (at == "/" ? std::string() : at) + "/" + name;
        if (::lstat(next.c_str(), &st) != 0)
            return false;
        if (S_ISLNK(st.st_mode)) {
            if (++links > MaxLinks || watchAs(next, st, LinkNotices) < 0)
                return false;
            std::string target(PATH_MAX, '\0');
            const ssize_t n = ::readlink(next.c_str(), target.data(), target.size());
            if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
                return false;
            target.resize(static_cast<std::size_t>(n));
            const fs::path pointed(target);
            std::deque<std::string> parts;
            for (const fs::path &part : pointed.relative_path())
                parts.push_back(part.string());
            left.insert(left.begin(), parts.begin(), parts.end());
            if (pointed.is_absolute())
                at.assign(1, '/'); // the root
            continue;
        }
        const bool folder = S_ISDIR(st.st_mode);
        if (!folder && !left.empty())
            return false;
        if (watchAs(next, st, folder ? FolderNotices : FileNotices) < 0)
            return false;
        at = next;
    }
    return true;
}

// Watches the inode `path` names without following a link, for `mask`,
// when it is still the one `seen` described: the watch, or -1.
int OpenedFile::watchAs(const std::string &path, const struct stat &seen, std::uint32_t mask)
{
    const int watch = inotify_add_watch(notices_, path.c_str(), mask | IN_DONT_FOLLOW);
    if (watch < 0)
        return -1;
    struct stat now
    {
    };
    return ::lstat(path.c_str(), &now) == 0 && now.st_dev == seen.st_dev && now.st_ino == seen.st_ino ? watch : -1;
}

OpenedFile::~OpenedFile()
{
    // Closing drops the watches with it; removing them one by one would also
    // remove them for a forked process that shares this descriptor. The
    // ring goes first: its poll holds the descriptor.
    ring_.reset();
    dropNotices();
}

void OpenedFile::dropNotices()
{
    if (notices_ >= 0)
        ::close(notices_);
    if (mounts_ >= 0)
        ::close(mounts_);
    notices_ = -1;
    mounts_ = -1;
}

OpenedFile::Identity OpenedFile::of(const std::string &path)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return {st.st_dev, st.st_ino, true};
}

bool OpenedFile::stillThere()
{
    if (!known_)
        return false;
    if (ring_ && ring_->quiet())
        return true;
    if (notices_ >= 0) {
        // The queue is drained before the ring is armed again: a notice
        // queued in between finds the new poll's descriptor readable, and
        // the next question reads it. A poll of the mount table takes the
        // change it tells, so one that completed, armed by any thread, is a
        // change; one that no poll took yet completes the new poll at once,
        // inside arm().
        bool quiet = quietSinceLastLook();
        if (ring_ && (notices_ < 0 || !ring_->arm()))
            ring_.reset();
        if (ring_ && ring_->takeFired(MountsWatch))
            quiet = false;
        if (quiet)
            return true;
        // The way is walked again before the path is read: after a link
        // re-pointed at another folder holding the same file, that folder
        // and the new link are watched from now on, and a change after
        // their watches is queued for the next question.
        if (notices_ >= 0 && !watchTheWay()) {
            ring_.reset();
            dropNotices();
        }
    }
    known_ = sameFile() && sameLogs();
    return known_;
}

bool OpenedFile::sameFile() const
{
    struct stat st
    {
    };
    return ::stat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_;
}

bool OpenedFile::sameLogs() const
{
    for (const Log &log : logs_) {
        struct stat st
        {
        };
        if (::lstat(log.path.c_str(), &st) != 0 || st.st_dev != log.identity.device || st.st_ino != log.identity.inode)
            return false;
    }
    return true;
}

// Takes every pending notice and change of the mount table, in one `poll`
// when there is none. A watch the kernel dropped (what it watched removed, a
// file system unmounted) is a notice: the way is walked again. A full queue
// or a failing read leave the notices unreliable: from then on every
// question is a `stat`.
bool OpenedFile::quietSinceLastLook()
{
    pollfd ready[2] = {{notices_, POLLIN, 0}, {mounts_, POLLPRI, 0}};
    int n;
    while ((n = ::poll(ready, 2, 0)) < 0 && errno == EINTR) {
    }
    if (n == 0)
        return true;
    if (n < 0 || (ready[0].revents & (POLLERR | POLLNVAL)) || (ready[1].revents & POLLNVAL)) {
        dropNotices();
        return false;
    }
    bool quiet = !(ready[1].revents & (POLLPRI | POLLERR));
    if (!(ready[0].revents & POLLIN))
        return quiet;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(notices_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return quiet;
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            if (event->mask & IN_Q_OVERFLOW) {
                dropNotices();
                return false;
            }
            // Notices of a folder's entries come with a name; none is asked
            // for, and one that came anyway changes nothing on the path.
            if (event->len == 0)
                quiet = false;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    dropNotices();
    return false;
}

} // namespace adodb::sqlite
