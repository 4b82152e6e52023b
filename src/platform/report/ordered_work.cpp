#include "platform/report/ordered_work.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace report {

void makeInOrder(std::size_t count, const std::function<std::string(std::size_t)> &make,
                 const std::function<void(const std::string &)> &take)
{
    const std::size_t workers = std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()), 8, count});
    if (workers < 2) {
        for (std::size_t i = 0; i < count; ++i)
            take(make(i));
        return;
    }

    struct Slot
    {
        std::string text;
        std::exception_ptr error;
        bool ready = false;
    };
    const std::size_t window = workers * 4;
    std::vector<Slot> slots(window);
    std::mutex mutex;
    // Each side is woken only for what it waits for: the caller when the
    // piece it waits for is made, one worker when the window moves on. One
    // condition for all woke every thread at every piece, and on a virtual
    // machine each wake-up costs a call to its host.
    std::condition_variable pieceMade, roomMade;
    std::size_t next = 0;  // the next piece a worker takes
    std::size_t taken = 0; // the next piece handed to `take`
    bool stop = false;

    auto work = [&] {
        for (;;) {
            std::size_t i;
            {
                std::unique_lock lock(mutex);
                roomMade.wait(lock, [&] { return stop || next >= count || next < taken + window; });
                if (stop || next >= count)
                    return;
                i = next++;
            }
            Slot made;
            try {
                made.text = make(i);
            } catch (...) {
                made.error = std::current_exception();
            }
            made.ready = true;
            bool awaited;
            {
                std::lock_guard lock(mutex);
                slots[i % window] = std::move(made);
                awaited = i == taken;
            }
            if (awaited)
                pieceMade.notify_one();
        }
    };
    std::vector<std::thread> pool;
    const auto finish = [&] {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        roomMade.notify_all();
        for (std::thread &t : pool)
            t.join();
    };
    try {
        for (std::size_t w = 0; w < workers; ++w)
            pool.emplace_back(work);
        while (taken < count) {
            Slot piece;
            {
                std::unique_lock lock(mutex);
                pieceMade.wait(lock, [&] { return slots[taken % window].ready; });
                piece = std::move(slots[taken % window]);
                slots[taken % window].ready = false;
            }
            if (piece.error)
                std::rethrow_exception(piece.error);
            take(piece.text);
            {
                std::lock_guard lock(mutex);
                ++taken;
            }
            roomMade.notify_one();
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

} // namespace report
