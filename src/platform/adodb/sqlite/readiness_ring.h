// Whether a descriptor became ready, told by the kernel into memory the
// program reads: a poll on an io_uring whose completion the kernel posts on
// behalf of the thread that armed it, before that thread is back in its own
// code. Asking costs two loads from memory and no system call, whatever the
// process did with its signals (no signal is involved).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace adodb::sqlite {

class ReadinessRing
{
public:
    // A descriptor and what it is watched for (POLLIN, POLLPRI ...).
    struct Watch
    {
        int fd;
        unsigned events;
    };
    static constexpr std::size_t MaxWatches = 2;

    // A ring watching each of `watches` (not armed yet); null where the
    // kernel has no ring to give (older than 5.12, io_uring turned off by the
    // system or refused by a sandbox).
    static std::unique_ptr<ReadinessRing> open(const std::vector<Watch> &watches);
    ~ReadinessRing();
    ReadinessRing(const ReadinessRing &) = delete;
    ReadinessRing &operator=(const ReadinessRing &) = delete;

    // True while the polls the calling thread armed still wait: no watched
    // descriptor became ready since. False on any other thread, which must
    // look at the descriptors itself and arm() again.
    bool quiet();
    // Arms the polls from the calling thread (the caller has just drained
    // what it could; a descriptor ready again already completes its poll at
    // once and the next quiet() says so). Polls still armed by another
    // thread are taken back. False when the ring failed: the caller gives it up.
    bool arm();
    // Whether the poll of watch `index` completed, armed by any thread,
    // since the last call that took it (taken by arm() and by this call).
    // What a poll itself consumes (a change of the mount table, told once
    // to whoever polls) is known only from here.
    bool takeFired(std::size_t index);

private:
    struct Mapped;
    explicit ReadinessRing(int ringFd, std::vector<Watch> watches, std::unique_ptr<Mapped> mapped);
    // Takes every completion posted; a completion of an armed poll ends its
    // wait, a failure of it fails the ring.
    void takeCompletions();

    int ring_;
    std::vector<Watch> watches_;
    unsigned all_; // one bit per watch
    std::unique_ptr<Mapped> mapped_;
    std::uint64_t armedBy_ = 0;    // the thread whose polls wait (0: none)
    std::uint64_t generation_ = 0; // the armed polls' number, in their completions' tags
    unsigned waiting_ = 0;         // one bit per watch whose poll waits
    unsigned fired_ = 0;           // one bit per watch whose poll completed, not yet taken
    // A poll of an earlier generation (armed by another thread) completed
    // after the caller last looked: not quiet until armed again.
    bool stale_ = false;
    bool failed_ = false;
};

} // namespace adodb::sqlite
