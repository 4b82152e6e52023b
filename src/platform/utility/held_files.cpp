#include "platform/utility/held_files.h"

#include <unistd.h>

#include <atomic>

namespace platform {

namespace {

std::atomic<HeldFileQuery> heldQuery{nullptr};
std::atomic<HeldDescriptorKeeper> heldKeeper{nullptr};

} // namespace

void setHeldFileQuery(HeldFileQuery query)
{
    heldQuery.store(query);
}

std::string heldDatabaseOf(const std::string &path)
{
    const HeldFileQuery query = heldQuery.load();
    return query && !path.empty() ? query(path) : std::string();
}

std::string heldDatabaseOfDescriptor(int fd)
{
    return fd < 0 ? std::string() : heldDatabaseOf("/proc/self/fd/" + std::to_string(fd));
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
    if (keeper && keeper(fd))
        return;
    ::close(fd);
}

} // namespace platform
