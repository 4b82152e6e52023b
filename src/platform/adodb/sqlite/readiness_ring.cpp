#include "platform/adodb/sqlite/readiness_ring.h"

#include <linux/io_uring.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace adodb::sqlite {

namespace {

// A poll's completion is posted by the kernel as work queued on the task
// that armed it: when the descriptor becomes readable (in the very system
// call of another process that queued the notice) the kernel marks that
// thread and interrupts it if it runs, and the completion is in the ring
// before the thread is back in its own code, whatever its signal mask. A
// thread that armed nothing has no such promise: its answer is the
// descriptor itself. Linux 5.12 on (the ring's native workers) queues that
// work so; earlier rings are not taken.
constexpr unsigned Needed = IORING_FEAT_SINGLE_MMAP | IORING_FEAT_NODROP | IORING_FEAT_NATIVE_WORKERS;

// The tag of a request that takes a poll back. A poll's tag is its
// generation (counted from 1) times the watches' room, plus its watch.
constexpr std::uint64_t TakingBack = ~std::uint64_t{0};
constexpr std::uint64_t Room = ReadinessRing::MaxWatches;

// A number for each thread's life, never reused: a thread that ends and
// another that starts at its address or with its id are two threads.
std::uint64_t thisThread()
{
    static std::atomic<std::uint64_t> last{0};
    thread_local const std::uint64_t mine = last.fetch_add(1, std::memory_order_relaxed) + 1;
    return mine;
}

int enter(int ring, unsigned submit, unsigned flags)
{
    for (;;) {
        const long n = ::syscall(__NR_io_uring_enter, ring, submit, 0, flags, nullptr, 0);
        if (n >= 0 || errno != EINTR)
            return static_cast<int>(n);
    }
}

} // namespace

struct ReadinessRing::Mapped
{
    void *rings = MAP_FAILED;
    std::size_t ringsSize = 0;
    void *sqes = MAP_FAILED;
    std::size_t sqesSize = 0;
    unsigned *sqTail = nullptr;
    unsigned sqMask = 0;
    unsigned *sqArray = nullptr;
    unsigned *sqFlags = nullptr;
    unsigned *cqHead = nullptr;
    unsigned *cqTail = nullptr;
    unsigned cqMask = 0;
    io_uring_cqe *cqes = nullptr;

    ~Mapped()
    {
        if (sqes != MAP_FAILED)
            ::munmap(sqes, sqesSize);
        if (rings != MAP_FAILED)
            ::munmap(rings, ringsSize);
    }
    template <class T> T *at(unsigned offset) const
    {
        return reinterpret_cast<T *>(static_cast<char *>(rings) + offset);
    }
    io_uring_sqe &nextSqe() const
    {
        const unsigned tail = *sqTail; // written by this side only
        io_uring_sqe &sqe = static_cast<io_uring_sqe *>(sqes)[tail & sqMask];
        std::memset(&sqe, 0, sizeof sqe);
        sqArray[tail & sqMask] = tail & sqMask;
        return sqe;
    }
    void push() const { __atomic_store_n(sqTail, *sqTail + 1, __ATOMIC_RELEASE); }
};

std::unique_ptr<ReadinessRing> ReadinessRing::open(const std::vector<Watch> &watches)
{
    if (watches.empty() || watches.size() > MaxWatches)
        return nullptr;
    io_uring_params params{};
    const long ring = ::syscall(__NR_io_uring_setup, 8, &params);
    if (ring < 0)
        return nullptr;
    const int ringFd = static_cast<int>(ring);
    auto mapped = std::make_unique<Mapped>();
    if ((params.features & Needed) != Needed) {
        ::close(ringFd);
        return nullptr;
    }
    mapped->ringsSize = std::max<std::size_t>(params.sq_off.array + params.sq_entries * sizeof(unsigned),
                                              params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe));
    mapped->rings = ::mmap(nullptr, mapped->ringsSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, ringFd,
                           IORING_OFF_SQ_RING);
    mapped->sqesSize = params.sq_entries * sizeof(io_uring_sqe);
    mapped->sqes =
        ::mmap(nullptr, mapped->sqesSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, ringFd, IORING_OFF_SQES);
    if (mapped->rings == MAP_FAILED || mapped->sqes == MAP_FAILED) {
        mapped.reset();
        ::close(ringFd);
        return nullptr;
    }
    mapped->sqTail = mapped->at<unsigned>(params.sq_off.tail);
    mapped->sqMask = *mapped->at<unsigned>(params.sq_off.ring_mask);
    mapped->sqArray = mapped->at<unsigned>(params.sq_off.array);
    mapped->sqFlags = mapped->at<unsigned>(params.sq_off.flags);
    mapped->cqHead = mapped->at<unsigned>(params.cq_off.head);
    mapped->cqTail = mapped->at<unsigned>(params.cq_off.tail);
    mapped->cqMask = *mapped->at<unsigned>(params.cq_off.ring_mask);
    mapped->cqes = mapped->at<io_uring_cqe>(params.cq_off.cqes);
    return std::unique_ptr<ReadinessRing>(new ReadinessRing(ringFd, watches, std::move(mapped)));
}

ReadinessRing::ReadinessRing(int ringFd, std::vector<Watch> watches, std::unique_ptr<Mapped> mapped)
    : ring_(ringFd), watches_(std::move(watches)), all_((1u << watches_.size()) - 1), mapped_(std::move(mapped))
{
}

ReadinessRing::~ReadinessRing()
{
    // Closing the ring takes back its poll.
    mapped_.reset();
    ::close(ring_);
}

bool ReadinessRing::quiet()
{
    // A completion taken already (by takeFired, say) left its poll no
    // longer waiting: not quiet until armed again.
    if (armedBy_ != thisThread() || waiting_ != all_ || stale_)
        return false;
    const Mapped &m = *mapped_;
    // Completions kept aside while the ring was full (never expected: a few
    // polls at a time) are only seen by entering the kernel: taken as a
    // change, so that arm() flushes them.
    if (__atomic_load_n(m.cqTail, __ATOMIC_ACQUIRE) == *m.cqHead &&
        !(__atomic_load_n(m.sqFlags, __ATOMIC_RELAXED) & IORING_SQ_CQ_OVERFLOW))
        return true;
    takeCompletions();
    return waiting_ == all_ && !stale_ && !failed_ &&
           !(__atomic_load_n(m.sqFlags, __ATOMIC_RELAXED) & IORING_SQ_CQ_OVERFLOW);
}

bool ReadinessRing::takeFired(std::size_t index)
{
    takeCompletions();
    const unsigned bit = 1u << index;
    const bool fired = fired_ & bit;
    fired_ &= ~bit;
    return fired;
}

void ReadinessRing::takeCompletions()
{
    const Mapped &m = *mapped_;
    unsigned head = *m.cqHead;
    const unsigned tail = __atomic_load_n(m.cqTail, __ATOMIC_ACQUIRE);
    for (; head != tail; ++head) {
        const io_uring_cqe &cqe = m.cqes[head & m.cqMask];
        if (cqe.user_data == TakingBack)
            continue;
        const unsigned bit = 1u << (cqe.user_data % Room);
        // A poll taken back from another thread may have completed before
        // it was: what it saw is told all the same, since a poll of the
        // mount table consumed the change it saw.
        if (cqe.res > 0)
            fired_ |= bit;
        if (cqe.user_data / Room != generation_) {
            stale_ = stale_ || cqe.res > 0;
            continue;
        }
        waiting_ &= ~bit;
        if (cqe.res < 0 && cqe.res != -ECANCELED)
            failed_ = true;
    }
    __atomic_store_n(m.cqHead, head, __ATOMIC_RELEASE);
}

bool ReadinessRing::arm()
{
    const Mapped &m = *mapped_;
    const bool overflowed = __atomic_load_n(m.sqFlags, __ATOMIC_RELAXED) & IORING_SQ_CQ_OVERFLOW;
    stale_ = false;
    takeCompletions();
    if (failed_)
        return false;
    unsigned submit = 0;
    const std::uint64_t previous = generation_;
    ++generation_;
    for (std::size_t i = 0; i < watches_.size(); ++i) {
        const unsigned bit = 1u << i;
        // A poll still waiting was armed by another thread, whose completion
        // would be posted when that thread runs: taken back, its completion
        // read as any other.
        if (waiting_ & bit) {
            io_uring_sqe &remove = m.nextSqe();
            remove.opcode = IORING_OP_POLL_REMOVE;
            remove.fd = -1;
            remove.addr = previous * Room + i;
            remove.user_data = TakingBack;
            m.push();
            ++submit;
        }
        io_uring_sqe &poll = m.nextSqe();
        poll.opcode = IORING_OP_POLL_ADD;
        poll.fd = watches_[i].fd;
        poll.poll32_events = watches_[i].events;
        poll.user_data = generation_ * Room + i;
        m.push();
        ++submit;
    }
    if (enter(ring_, submit, overflowed ? IORING_ENTER_GETEVENTS : 0) != static_cast<int>(submit)) {
        failed_ = true;
        return false;
    }
    waiting_ = all_;
    armedBy_ = thisThread();
    return true;
}

} // namespace adodb::sqlite
