#include "platform/adodb/sqlite/opened_file.h"

#include "platform/adodb/sqlite/readiness_ring.h"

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
// The path is read again only after a notice: a notice that changed nothing
// (a permission set again) costs one `stat`. Where notices cannot be had
// (a folder on the way is a symbolic link, which may be pointed elsewhere
// without a notice on what it pointed to; the system's limit of watchers
// reached) every question is a `stat`, as it always was.
OpenedFile::OpenedFile(const std::string &path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec).lexically_normal();
    if (ec)
        return;
    path_ = absolute.string();
    struct stat st
    {
    };
    if (::stat(path_.c_str(), &st) != 0)
        return;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    known_ = true;
    if (fs::canonical(absolute, ec) != absolute || ec)
        return;
    notices_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notices_ < 0)
        return;
    for (fs::path p = absolute;; p = p.parent_path()) {
        if (inotify_add_watch(notices_, p.c_str(), p == absolute ? FileNotices : FolderNotices) < 0) {
            ::close(notices_);
            notices_ = -1;
            return;
        }
        if (p == p.root_path() || !p.has_relative_path())
            break;
    }
    ring_ = ReadinessRing::open(notices_);
    // A change between the `stat` above and the first watch is seen by this
    // one; one queued before the ring is armed, by the first question (the
    // ring waits for no thread yet, so it reads the queue).
    if (!sameFile())
        known_ = false;
}

OpenedFile::~OpenedFile()
{
    // Closing drops the watches with it; removing them one by one would also
    // remove them for a forked process that shares this descriptor. The
    // ring goes first: its poll holds the descriptor.
    ring_.reset();
    if (notices_ >= 0)
        ::close(notices_);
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
        // the next question reads it.
        const bool quiet = quietSinceLastLook();
        if (ring_ && (notices_ < 0 || !ring_->arm()))
            ring_.reset();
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

// Takes every pending notice. A full queue, a watch the kernel dropped (a
// folder removed, a file system unmounted) or a failing read leave the
// notices unreliable: from then on every question is a `stat`.
bool OpenedFile::quietSinceLastLook()
{
    alignas(inotify_event) char buffer[4096];
    bool quiet = true;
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
                ::close(notices_);
                notices_ = -1;
                return false;
            }
            // Notices of a folder's entries come with a name; none is asked
            // for, and one that came anyway changes nothing on the path.
            if (event->len == 0)
                quiet = false;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(notices_);
    notices_ = -1;
    return false;
}

} // namespace adodb::sqlite
