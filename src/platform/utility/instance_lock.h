// InstanceLock: "another copy of this program is running" as an advisory lock
// on a file. The first copy takes the lock and holds it until its process
// ends (the system drops it then, also after a crash); a later copy finds it
// taken. Nothing is written into the file: its existence means nothing.
#pragma once

#include <string>

namespace platform {

class InstanceLock
{
public:
    // Takes no lock yet.
    explicit InstanceLock(std::string path);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // True when this object holds the lock now (taken now or before). False
    // when another holder has it. A file that cannot be created or locked at
    // all (a read-only folder) counts as free: refusing to start over it
    // would stop every copy, the first one included.
    bool tryAcquire();
    bool held() const { return fd_ >= 0; }
    void release();
    const std::string &path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
};

// The lock file of this program for the logged-on user: the user's own
// working folder (Dll_Equipo::CarpetaTemporal),
// the executable's name and the user's name ("trelvox.ana.lock").
std::string instanceLockPath();

// Takes the process-wide lock of instanceLockPath(), kept until the process
// ends. True when this process holds it; false when another copy does.
bool acquireProgramInstance();
// Tests: drop the process-wide lock, so that the next acquire starts again.
void releaseProgramInstance();

} // namespace platform
