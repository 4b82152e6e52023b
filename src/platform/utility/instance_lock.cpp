#include "platform/utility/instance_lock.h"

#include "platform/utility/dll_equipo.h"
#include "platform/utility/own_files.h"
#include "platform/utility/program_folder.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

InstanceLock::InstanceLock(std::string path) : path_(std::move(path)) {}

InstanceLock::~InstanceLock()
{
    release();
}

bool InstanceLock::tryAcquire()
{
    if (fd_ >= 0)
        return true;
    // In the user's own folder, never through a link and never a file of
    // somebody else's: a lock another user made and holds is no copy of the
    // program running for this user.
    const int fd = openOwnFile(path_, O_RDWR | O_CREAT);
    if (fd < 0)
        return true;
    // flock locks belong to the open file description, so a second open of
    // the same file in this very process also finds the lock taken.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        fd_ = fd;
        return true;
    }
    const int error = errno;
    ::close(fd);
    return error != EWOULDBLOCK;
}

void InstanceLock::release()
{
    if (fd_ < 0)
        return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

std::string instanceLockPath()
{
    Dll_Equipo equipo;
    std::string usuario = equipo.NombreUsuario();
    // A user name is no path: keep it to characters a file name takes anywhere.
    for (char &c : usuario)
        if (c == '/' || c == '\\' || c == '\0')
            c = '_';
    std::string programa = executableName();
    if (programa.empty())
        programa = "trelvox";
    return equipo.CarpetaTemporal() + "/" + programa + "." + usuario + ".lock";
}

namespace {
std::unique_ptr<InstanceLock> &processLock()
{
    static std::unique_ptr<InstanceLock> lock;
    return lock;
}
} // namespace

bool acquireProgramInstance()
{
    auto &lock = processLock();
    if (!lock)
        lock = std::make_unique<InstanceLock>(instanceLockPath());
    return lock->tryAcquire();
}

void releaseProgramInstance()
{
    processLock().reset();
}

} // namespace platform
