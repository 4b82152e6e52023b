#include "platform/adodb/sqlite/opened_file.h"

#include "platform/adodb/sqlite/readiness_ring.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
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
// (a permission set again, a mount elsewhere) costs one `stat`. Where notices
// cannot be had (a folder on the way is a symbolic link, which may be pointed
// elsewhere without a notice on what it pointed to, or the path holds "." or
// ".."; the system's limit of watchers reached; no mount table to read) every
// question is a `stat`, as it always was.
OpenedFile::OpenedFile(const std::string &path, Identity opened)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // As written: the kernel resolves a link before the ".." after it, a
    // lexical cut of "lnk/.." would name another folder.
    const fs::path absolute = fs::absolute(path, ec);
    if (ec || !opened.known)
        return;
    path_ = absolute.string();
    device_ = opened.device;
    inode_ = opened.inode;
    known_ = true;
    if (fs::canonical(absolute, ec) == absolute && !ec) {
        mounts_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
        notices_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        bool watched = mounts_ >= 0 && notices_ >= 0;
        for (fs::path p = absolute; watched; p = p.parent_path()) {
            watched = inotify_add_watch(notices_, p.c_str(), p == absolute ? FileNotices : FolderNotices) >= 0;
            if (p == p.root_path() || !p.has_relative_path())
                break;
        }
        if (watched)
            ring_ = ReadinessRing::open({{notices_, POLLIN}, {mounts_, POLLPRI}});
        else
            dropNotices();
    }
    // A change between the library's open and the first watch is seen by
    // this look; one queued before the ring is armed, by the first question
    // (the ring waits for no thread yet, so it reads the queue).
    known_ = sameFile();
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
    }
    known_ = sameFile();
    return known_;
}

bool OpenedFile::sameFile() const
{
    struct stat st
    {
    };
    return ::stat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_;
}

// Takes every pending notice and change of the mount table, in one `poll`
// when there is none. A full queue, a watch the kernel dropped (a folder
// removed, a file system unmounted) or a failing read leave the notices
// unreliable: from then on every question is a `stat`.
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
            if (event->mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_UNMOUNT)) {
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
