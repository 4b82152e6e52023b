// Whether a descriptor became readable, told by the kernel into memory the
// program reads: a poll on an io_uring whose completion the kernel posts on
// behalf of the thread that armed it, before that thread is back in its own
// code. Asking costs two loads from memory and no system call, whatever the
// process did with its signals (no signal is involved).
#pragma once

#include <cstdint>
#include <memory>

namespace adodb::sqlite {

class ReadinessRing
{
public:
    // A ring watching `fd` (not armed yet); null where the kernel has no
    // ring to give (older than 5.12, io_uring turned off by the system or
    // refused by a sandbox).
    static std::unique_ptr<ReadinessRing> open(int fd);
    ~ReadinessRing();
    ReadinessRing(const ReadinessRing &) = delete;
    ReadinessRing &operator=(const ReadinessRing &) = delete;

    // True while the poll the calling thread armed still waits: `fd` has
    // not become readable since. False on any other thread, which must look
    // at `fd` itself and arm() again.
    bool quiet();
    // Arms the poll from the calling thread (the caller has just drained
    // `fd`; should it be readable again already, the poll completes at once
    // and the next quiet() says so). A poll still armed by another thread is
    // taken back. False when the ring failed: the caller gives it up.
    bool arm();

private:
    struct Mapped;
    explicit ReadinessRing(int ringFd, int fd, std::unique_ptr<Mapped> mapped);
    // Takes every completion posted; a completion of the armed poll ends its
    // wait, a failure of it fails the ring.
    void takeCompletions();

    int ring_;
    int fd_;
    std::unique_ptr<Mapped> mapped_;
    std::uint64_t armedBy_ = 0;    // the thread whose poll waits (0: none)
    std::uint64_t generation_ = 0; // the armed poll's number, its completion's tag
    bool waiting_ = false;
    bool failed_ = false;
};

} // namespace adodb::sqlite
