/*
 * Keeps the data layer's callbacks in atomics, so they can be installed while other threads ask.
 * Each query gives an empty answer while its callback is unset. closeUnlessHeld offers a
 * descriptor to the keeper before closing it itself.
 */
#include "platform/utility/held_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace platform {

namespace {

std::atomic<HeldFileQuery> heldQuery{nullptr};
std::atomic<HeldDescriptorQuery> heldDescriptorQuery{nullptr};
std::atomic<HeldDescriptorKeeper> heldKeeper{nullptr};

} // namespace

void setHeldFileQuery(HeldFileQuery query, HeldDescriptorQuery descriptorQuery)
{
    // The descriptor query is stored before the path query, so code that already sees the path
    // query set also finds the descriptor query.
    heldDescriptorQuery.store(descriptorQuery);
    heldQuery.store(query);
}

NameLook lookAtName(const std::string &path)
{
    const HeldFileQuery query = heldQuery.load();
    // An empty path never reaches the callback.
    return query && !path.empty() ? query(path) : NameLook{};
}

std::string heldDatabaseOf(const std::string &path)
{
    return lookAtName(path).database;
}

std::string heldDatabaseOfDescriptor(int fd)
{
    struct stat st = {};
    // A negative descriptor, or one fstat fails on, answers "". The empty NameLook means no
    // earlier look, so the query also checks the current name.
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return {};
    return heldDatabaseOfDescriptor(fd, FileKey{st.st_dev, st.st_ino}, NameLook{});
}

std::string heldDatabaseOfDescriptor(int fd, const FileKey &file, const NameLook &look)
{
    const HeldDescriptorQuery query = heldDescriptorQuery.load();
    return query && fd >= 0 ? query(fd, file, look.file) : std::string();
}

void setHeldDescriptorKeeper(HeldDescriptorKeeper keeper)
{
    heldKeeper.store(keeper);
}

void closeUnlessHeld(int fd)
{
    if (fd < 0)
        return;
    const HeldDescriptorKeeper keeper = heldKeeper.load();
    // True means the data layer took the descriptor and will close it; otherwise it is closed
    // here.
    if (keeper && keeper(fd))
        return;
    ::close(fd);
}

} // namespace platform
