#include "platform/adodb/sqlite/opened_file.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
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

// Asking the kernel for queued notices is a system call before every
// statement: a sixth of a collections build that runs a statement per
// application (docs/performance.md). The kernel is asked to raise a signal
// instead when a notice is queued, and the signal only counts; the queue is
// read when the count moved. A signal the kernel raises for the program's
// own rename or removal is taken before that call returns, and one for
// another program's before the next call into the kernel ends, so a change is
// still seen at the next statement.
std::atomic<std::uint64_t> noticesRaised{0};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "counted from a signal handler");

void countNotice(int)
{
    noticesRaised.fetch_add(1, std::memory_order_relaxed);
}

// The signal the watches raise, installed once; 0 when it cannot be had (the
// number is already someone else's), and the queue is then read every time.
int noticeSignal()
{
    static const int number = [] {
        const int candidate = SIGRTMIN + 5;
        struct sigaction counting
        {
        };
        counting.sa_handler = countNotice;
        counting.sa_flags = SA_RESTART;
        sigemptyset(&counting.sa_mask);
        struct sigaction current
        {
        };
        if (candidate > SIGRTMAX || sigaction(candidate, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
            sigaction(candidate, &counting, nullptr) != 0)
            return 0;
        // A full queue of real-time signals makes the kernel raise SIGIO
        // instead, which would end the program: counted too where nobody
        // else took it.
        if (sigaction(SIGIO, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            sigaction(SIGIO, &counting, nullptr);
        return candidate;
    }();
    return number;
}

// Even with signals the queue is read now and then: a signal blocked in every
// thread of the program would otherwise hide a change for good.
constexpr std::chrono::milliseconds LookAtLeastEvery{50};

} // namespace

// A `stat` of the path is one system call with a walk of every folder on it;
// the kernel's change notices are one system call with no walk (2.2 against
// 1.3 us of processor time on the benchmark machine, docs/performance.md),
// and none at all while no signal says one is queued (above).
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
    const int number = noticeSignal();
    const int flags = ::fcntl(notices_, F_GETFL);
    signalled_ = number != 0 && flags >= 0 && ::fcntl(notices_, F_SETSIG, number) == 0 &&
                 ::fcntl(notices_, F_SETOWN, ::getpid()) == 0 && ::fcntl(notices_, F_SETFL, flags | O_ASYNC) == 0;
    // A change between the `stat` above and the first watch is seen by this
    // one; one queued before the signal was asked for, by the first look
    // (lastLook_ is long ago).
    if (!sameFile())
        known_ = false;
}

OpenedFile::~OpenedFile()
{
    // Closing drops the watches with it; removing them one by one would also
    // remove them for a forked process that shares this descriptor.
    if (notices_ >= 0)
        ::close(notices_);
}

bool OpenedFile::stillThere()
{
    if (!known_)
        return false;
    if (notices_ >= 0) {
        const std::uint64_t raised = noticesRaised.load(std::memory_order_acquire);
        const auto now = std::chrono::steady_clock::now();
        if (signalled_ && raised == raisedSeen_ && now - lastLook_ < LookAtLeastEvery)
            return true;
        // Taken before the queue is read: a notice queued while it is read
        // raises the count again and is read at the next question.
        raisedSeen_ = raised;
        lastLook_ = now;
        if (quietSinceLastLook())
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
