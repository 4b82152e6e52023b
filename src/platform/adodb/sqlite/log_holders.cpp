#include "platform/adodb/sqlite/log_holders.h"

#include "platform/utility/held_files.h"

#include <fcntl.h>
#include <pthread.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace adodb::sqlite {

namespace {

std::atomic<void (*)(LookMoment)> pauseForTests{nullptr};

// The library's lock bytes (its unix file layer): on the database file, the
// pending byte, held for writing by a program about to write the whole file
// and for reading for a moment by one taking its shared lock, which keeps
// new shared locks off while held for writing; the shared range after the
// reserved byte, read-locked by every open connection in WAL mode. On the
// log's index, its lock bytes from 120, the last (128) read-locked by every
// connection that has the index open.
constexpr off_t PendingByte = 0x40000000;
constexpr off_t SharedFirst = PendingByte + 2;
constexpr off_t SharedSize = 510;
// The byte after the shared range, which the library never locks: read-
// locked by every connection of this program (lastOfProgramOnFile()).
constexpr off_t ProgramMark = SharedFirst + SharedSize;
constexpr off_t IndexLocksFirst = 120;
constexpr off_t IndexLocksSize = 9;

using Key = platform::FileKey;

// A descriptor of a file the library may hold locks on, and any other
// descriptor of it the process opened after all (a rename racing a look):
// each closed only once no connection of the process has the file.
struct Kept
{
    Key key;
    int fd = -1;
    std::vector<int> others;
    ~Kept()
    {
        for (int other : others)
            ::close(other);
        ::close(fd);
    }
};

} // namespace

struct ConnectionFiles::State
{
    std::string name;
    std::string indexPath;
    // The folder the library makes the file's log, index and journal in, and
    // the file's own entry there: a name from outside that would make or
    // open one of them is told by these, whatever link or path led to it.
    std::optional<Key> folder;
    std::string entry;
    std::shared_ptr<Kept> database;
    std::shared_ptr<Kept> index;
    // The log the library opened, once it did.
    std::optional<Key> log;
};

namespace {

// The process's descriptors and connections. Descriptors are let go only
// under the lock: a connection opening the same file at that moment either
// shares the descriptor or finds it closed before its library locks the file.
//
// A question about a name from outside is answered from what the registry
// keeps (devices, inodes and names, in memory): nothing outside the process
// is looked at under the lock, so a name on a hung mount stalls only its own
// question, never a connection's open or close.
struct Registry
{
    std::mutex lock;
    std::map<Key, std::weak_ptr<Kept>> kept;
    std::set<ConnectionFiles::State *> connections;
    // connections.size(), read without the lock: a process holding no
    // database answers every question at once.
    std::atomic<std::size_t> held{0};
};

platform::NameLook lookAtName(const std::string &path);
std::string heldDatabaseOfDescriptor(int fd, const Key &file, const std::optional<Key> &looked);
bool keepHeldDescriptor(int fd);

Registry &registry()
{
    // Outlives every connection, also at exit. A process forked from this one
    // holds none of its locks: the connections listed are this one's, and
    // are other processes' to the child. Their descriptors stay listed: the
    // child's own connection to one of those files shares it, and its close
    // waits for both.
    static Registry *r = [] {
        auto *made = new Registry;
        ::pthread_atfork([] { registry().lock.lock(); }, [] { registry().lock.unlock(); },
                         [] {
                             registry().lock.unlock();
                             registry().connections.clear();
                             registry().held = 0;
                         });
        platform::setHeldFileQuery(&lookAtName, &heldDatabaseOfDescriptor);
        platform::setHeldDescriptorKeeper(&keepHeldDescriptor);
        return made;
    }();
    return *r;
}

std::optional<Key> keyOf(const std::string &path)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return Key{st.st_dev, st.st_ino};
}

// Gives `fd` (of the file `key`) to the process's kept descriptor of its
// file, when this process holds the file: true then. An index the library
// opened before any look kept it is kept from now on.
bool adopt(Registry &r, int fd, const Key &key)
{
    if (const auto found = r.kept.find(key); found != r.kept.end())
        if (std::shared_ptr<Kept> kept = found->second.lock()) {
            kept->others.push_back(fd);
            return true;
        }
    std::shared_ptr<Kept> made;
    for (ConnectionFiles::State *s : r.connections) {
        if (s->index || keyOf(s->indexPath) != key)
            continue;
        if (!made) {
            made = std::make_shared<Kept>();
            made->key = key;
            made->fd = fd;
            r.kept[key] = made;
        }
        s->index = made;
    }
    return made != nullptr;
}

// The folder a path's last entry is in, and that entry's name ("" for a
// folder's own "." or "..", or a path ending in a separator).
std::string folderOf(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string(".") : std::string(path.substr(0, slash ? slash : 1));
}

std::string_view entryOf(std::string_view path)
{
    const std::string_view entry = path.substr(path.rfind('/') + 1);
    return entry == "." || entry == ".." ? std::string_view() : entry;
}

// What a name from outside leads to: the file there now, and the entry it
// names in its folder (made there when missing), a link at its last step
// followed as the library follows it. Links in the folders are the kernel's
// to follow when the folder is looked at.
struct Outside
{
    std::optional<Key> file;
    std::string_view named; // the path, or `resolved`
    std::string resolved;
};

void lookAtOutside(const std::string &path, Outside &look)
{
    look.named = path;
    struct stat st
    {
    };
    if (::lstat(path.c_str(), &st) != 0)
        return;
    if (!S_ISLNK(st.st_mode)) {
        look.file = Key{st.st_dev, st.st_ino};
        return;
    }
    look.file = keyOf(path);
    look.resolved = libraryName(path);
    if (!look.resolved.empty())
        look.named = look.resolved;
}

bool holdsFile(const ConnectionFiles::State &s, const Key &file)
{
    return s.database->key == file || (s.index && s.index->key == file) || s.log == file;
}

// `entry` is the database's, its log's, its index's or its journal's in
// their folder.
bool isOwnEntry(const ConnectionFiles::State &s, std::string_view entry)
{
    if (s.entry.empty() || entry.substr(0, s.entry.size()) != s.entry)
        return false;
    const std::string_view rest = entry.substr(s.entry.size());
    return rest.empty() || rest == "-wal" || rest == "-shm" || rest == "-journal";
}

// The database of a connection of this process whose file `look` found (its
// database, log, log index or journal, by the device and inode kept or by
// the entry it names in their folder): that connection's database file
// name. What the registry keeps is compared under its lock; a folder whose
// entry has a database file's name, and the files of a connection whose log
// is not known yet (one being opened, or a database not in WAL mode, whose
// journal comes and goes), are looked at after, outside it.
std::string answer(const Outside &look)
{
    Registry &r = registry();
    const std::string_view entry = entryOf(look.named);
    std::vector<std::pair<std::string, Key>> byFolder;       // a database, its folder
    std::vector<std::pair<std::string, std::string>> byFile; // a database, one of its files
    {
        const std::lock_guard guard(r.lock);
        for (const ConnectionFiles::State *s : r.connections) {
            if (look.file && holdsFile(*s, *look.file))
                return s->name;
            if (s->folder && isOwnEntry(*s, entry))
                byFolder.emplace_back(s->name, *s->folder);
            if (look.file && !(s->index && s->log))
                for (const char *suffix : {"-wal", "-shm", "-journal"})
                    byFile.emplace_back(s->name, s->name + suffix);
        }
    }
    if (!byFolder.empty())
        if (const std::optional<Key> folder = keyOf(folderOf(look.named)))
            for (const auto &[database, key] : byFolder)
                if (key == *folder)
                    return database;
    for (const auto &[database, file] : byFile)
        if (keyOf(file) == look.file)
            return database;
    return {};
}

platform::NameLook lookAtName(const std::string &path)
{
    if (registry().held.load() == 0)
        return {};
    Outside look;
    lookAtOutside(path, look);
    return {answer(look), look.file};
}

std::string heldDatabaseOfDescriptor(int fd, const Key &file, const std::optional<Key> &looked)
{
    if (registry().held.load() == 0)
        return {};
    Outside look;
    look.file = file;
    // Not the file looked at: one the open made, or one put at the name
    // meanwhile. The name it has now tells whether it is one the library
    // would make.
    if (looked != look.file) {
        char target[PATH_MAX];
        const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
        if (n > 0 && std::size_t(n) < sizeof target && target[0] == '/')
            look.resolved.assign(target, std::size_t(n));
        look.named = look.resolved;
    }
    return answer(look);
}

bool keepHeldDescriptor(int fd)
{
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        return false;
    Registry &r = registry();
    const std::lock_guard guard(r.lock);
    return adopt(r, fd, Key{st.st_dev, st.st_ino});
}

// The process's descriptor of the file `path` names, or a new one. The new
// one must name the file `expected` (the path may change between); null
// otherwise or when it cannot be opened.
std::shared_ptr<Kept> keep(Registry &r, const std::string &path, const Key &expected, int flags)
{
    if (const auto found = r.kept.find(expected); found != r.kept.end())
        if (std::shared_ptr<Kept> kept = found->second.lock())
            return kept;
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0 && (flags & O_ACCMODE) == O_RDWR)
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return nullptr;
    }
    if (const Key key{st.st_dev, st.st_ino}; key != expected) {
        // Another file came to the path meanwhile: one this process may
        // hold too, whose locks a close would drop.
        if (!adopt(r, fd, key))
            ::close(fd);
        return nullptr;
    }
    auto kept = std::make_shared<Kept>();
    kept->key = expected;
    kept->fd = fd;
    r.kept[expected] = kept;
    return kept;
}

// The first lock another process holds on `size` bytes from `first` (none:
// F_UNLCK). The kernel leaves this process's own out.
struct flock heldBy(int fd, off_t first, off_t size)
{
    struct flock lock
    {
    };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = first;
    lock.l_len = size;
    if (::fcntl(fd, F_GETLK, &lock) != 0)
        lock.l_type = F_UNLCK;
    return lock;
}

// The pending byte locked (F_WRLCK) or let go (F_UNLCK). Busy: another
// process holds it, for a moment.
enum class Pending { Taken, Busy, Refused };

Pending setPending(int fd, short type)
{
    struct flock lock
    {
    };
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = PendingByte;
    lock.l_len = 1;
    if (::fcntl(fd, F_SETLK, &lock) == 0)
        return Pending::Taken;
    return errno == EAGAIN || errno == EACCES ? Pending::Busy : Pending::Refused;
}

std::string programOf(pid_t pid)
{
    if (pid <= 0)
        return {};
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

LogHolder holder(const struct flock &lock)
{
    return LogHolder{lock.l_pid, programOf(lock.l_pid)};
}

// The program's mark on the file (ProgramMark), held through the process's
// one descriptor of it. The library lets go of every lock the process holds
// on the file when its last lock there ends (a file not yet in WAL mode ends
// its locks between statements): taken again once the connection opened.
void markAsTheProgram(int fd)
{
    struct flock mark
    {
    };
    mark.l_type = F_RDLCK;
    mark.l_whence = SEEK_SET;
    mark.l_start = ProgramMark;
    mark.l_len = 1;
    ::fcntl(fd, F_SETLK, &mark);
}

LogHolder thisProcess()
{
    return LogHolder{::getpid(), programOf(::getpid())};
}

} // namespace

namespace {

// Another connection of this process on the index `index` with another file
// than `database`.
bool ownOnIndexWithAnotherFile(const Registry &r, const ConnectionFiles::State *self, const Key &index,
                               const Key &database)
{
    for (const ConnectionFiles::State *other : r.connections)
        if (other != self && other->index && other->index->key == index && other->database->key != database)
            return true;
    return false;
}

bool ownOnFile(const Registry &r, const ConnectionFiles::State *self, const Key &database)
{
    for (const ConnectionFiles::State *other : r.connections)
        if (other != self && other->database->key == database)
            return true;
    return false;
}

// The question itself: the file first, then the index. A process on this
// file takes its lock on the file before the one on the index and gives it
// up after, so one seen on the index was seen on the file, unless it began
// on the file between the two looks: the caller holds new holders off.
std::optional<LogHolder> indexHeldWithoutFile(int databaseFd, int indexFd)
{
    const bool fileHeld = heldBy(databaseFd, SharedFirst, SharedSize).l_type != F_UNLCK;
    lookPause(LookMoment::BetweenFileAndIndex);
    const struct flock index = heldBy(indexFd, IndexLocksFirst, IndexLocksSize);
    if (index.l_type == F_UNLCK || fileHeld)
        return std::nullopt;
    return holder(index);
}

// The question, asked plainly first. A program opening the file between
// the two looks seems to hold the index without it, so a holder found is
// asked about again with new holders of the file kept off for the moment of
// the look: the library's pending byte held for writing (SQLite's own way of
// keeping new readers off) makes a program taking its shared lock wait (its
// busy handler) those microseconds out. Another process holds the byte
// itself for a moment only: waited for up to `wait`, the registry's lock let
// go meanwhile. A connection of this process that began on the file
// meanwhile holds it: none then. This process's own locks beside the byte
// are the same owner's: it keeps off other processes only.
std::optional<LogHolder> anotherFilesHolder(Registry &r, std::unique_lock<std::mutex> &guard,
                                            const ConnectionFiles::State *self, const Key &database, int databaseFd,
                                            int indexFd, std::chrono::milliseconds wait)
{
    if (!indexHeldWithoutFile(databaseFd, indexFd))
        return std::nullopt;
    const auto until = std::chrono::steady_clock::now() + wait;
    Pending pending = setPending(databaseFd, F_WRLCK);
    for (auto pause = std::chrono::microseconds(50);
         pending == Pending::Busy && std::chrono::steady_clock::now() < until;
         pause = std::min(2 * pause, std::chrono::microseconds(5000))) {
        guard.unlock();
        std::this_thread::sleep_for(pause);
        guard.lock();
        if (ownOnFile(r, self, database))
            return std::nullopt;
        pending = setPending(databaseFd, F_WRLCK);
    }
    std::optional<LogHolder> holder;
    if (!ownOnFile(r, self, database))
        holder = indexHeldWithoutFile(databaseFd, indexFd);
    if (pending == Pending::Taken)
        setPending(databaseFd, F_UNLCK);
    return holder;
}

} // namespace

ConnectionFiles::ConnectionFiles(std::unique_ptr<State> state) : state_(std::move(state)) {}

std::unique_ptr<ConnectionFiles> ConnectionFiles::claim(const std::string &path, std::chrono::milliseconds wait,
                                                        std::optional<LogHolder> &refusedBy)
{
    refusedBy.reset();
    // The log lies beside the file's name as the library resolves it: a
    // link to the file, or a linked folder, puts it beside the real file,
    // not beside the link.
    std::string name = libraryName(path);
    if (name.empty())
        return nullptr;
    // Looked at before the lock: the descriptor taken under it is compared
    // with the file's.
    const std::optional<Key> folderKey = keyOf(folderOf(name));
    const std::optional<Key> database = keyOf(name);
    if (!database)
        return nullptr;
    Registry &r = registry();
    // Declared first, let go last: a descriptor this call took and does not
    // keep is closed under it.
    std::unique_lock guard(r.lock);
    auto s = std::make_unique<State>();
    s->name = std::move(name);
    s->folder = folderKey;
    s->entry = entryOf(s->name);
    s->indexPath = s->name + "-shm";
    lookPause(LookMoment::BeforeDescriptor);
    s->database = keep(r, s->name, *database, O_RDWR);
    if (!s->database)
        return nullptr;
    markAsTheProgram(s->database->fd);
    // The index once the file's descriptor is taken, as a holder takes its
    // locks: the file first.
    const std::optional<Key> index = keyOf(s->indexPath);
    if (index && ownOnIndexWithAnotherFile(r, nullptr, *index, *database)) {
        refusedBy = thisProcess();
        return nullptr;
    }
    std::shared_ptr<Kept> indexFile;
    // This process holds the file (the index at the path is then this
    // file's), or no index: nothing to ask.
    if (index && !ownOnFile(r, nullptr, *database))
        indexFile = keep(r, s->indexPath, *index, O_RDONLY);
    if (indexFile)
        refusedBy = anotherFilesHolder(r, guard, nullptr, *database, s->database->fd, indexFile->fd, wait);
    if (refusedBy)
        return nullptr;
    r.connections.insert(s.get());
    r.held = r.connections.size();
    return std::unique_ptr<ConnectionFiles>(new ConnectionFiles(std::move(s)));
}

ConnectionFiles::~ConnectionFiles()
{
    Registry &r = registry();
    const std::lock_guard guard(r.lock);
    r.connections.erase(state_.get());
    r.held = r.connections.size();
    state_->index.reset();
    state_->database.reset();
    std::erase_if(r.kept, [](const auto &entry) { return entry.second.expired(); });
}

dev_t ConnectionFiles::device() const
{
    return state_->database->key.first;
}

ino_t ConnectionFiles::inode() const
{
    return state_->database->key.second;
}

const std::string &ConnectionFiles::name() const
{
    return state_->name;
}

bool ConnectionFiles::isTheFileOpened(sqlite3 *db, const char *schema) const
{
    int moved = 0;
    if (sqlite3_file_control(db, schema, SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK)
        moved = 1;
    const char *opened = sqlite3_db_filename(db, schema);
    return moved == 0 && opened && state_->name == opened && keyOf(opened) == state_->database->key;
}

void ConnectionFiles::indexOpened()
{
    // The library opened its log too: the names it gave them name them now.
    const std::optional<Key> log = keyOf(state_->name + "-wal");
    const std::optional<Key> index = keyOf(state_->indexPath);
    Registry &r = registry();
    const std::lock_guard guard(r.lock);
    markAsTheProgram(state_->database->fd);
    state_->log = log;
    if (index)
        state_->index = keep(r, state_->indexPath, *index, O_RDONLY);
}

std::optional<LogHolder> ConnectionFiles::anotherFileOnLog(std::chrono::milliseconds wait) const
{
    Registry &r = registry();
    std::unique_lock guard(r.lock);
    const State &s = *state_;
    if (!s.index)
        return std::nullopt;
    if (ownOnIndexWithAnotherFile(r, &s, s.index->key, s.database->key))
        return thisProcess();
    return anotherFilesHolder(r, guard, &s, s.database->key, s.database->fd, s.index->fd, wait);
}

bool ConnectionFiles::lastOfProgramOnFile() const
{
    Registry &r = registry();
    const std::lock_guard guard(r.lock);
    const State &s = *state_;
    return !ownOnFile(r, &s, s.database->key) && heldBy(s.database->fd, ProgramMark, 1).l_type == F_UNLCK;
}

std::string libraryName(const std::string &path)
{
    // The library's own resolution (its file layer's full-path call), so
    // that the look and the library meet at one name whatever the version
    // of the library does with links.
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    if (!vfs || !vfs->xFullPathname || path.empty())
        return {};
    std::vector<char> full(static_cast<std::size_t>(vfs->mxPathname) + 1);
    // SQLITE_OK_SYMLINK where a link was followed.
    if ((vfs->xFullPathname(vfs, path.c_str(), static_cast<int>(full.size()), full.data()) & 0xFF) != SQLITE_OK)
        return {};
    return full.data();
}

void setLookPause(void (*pause)(LookMoment))
{
    pauseForTests.store(pause);
}

void lookPause(LookMoment moment)
{
    if (void (*pause)(LookMoment) = pauseForTests.load(std::memory_order_relaxed))
        pause(moment);
}

std::string describe(const LogHolder &holder)
{
    if (holder.pid <= 0)
        return "a process not visible from this one (another user's or container's)";
    return "process " + std::to_string(holder.pid) + (holder.program.empty() ? "" : " (" + holder.program + ")");
}

} // namespace adodb::sqlite
