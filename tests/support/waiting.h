// How the tests wait for an event they need (a server's ready line, a window
// shown and active, a menu open, a job answered): checked again and again,
// and missing only after a bound far past what any load makes a working
// thing take. A working thing comes in milliseconds, so the bound costs
// nothing but on a fault; no test depends on how long anything took.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// The bound of every wait: a machine at several times its cores' load has
// been seen to take tens of seconds to start a program or show a window.
inline constexpr std::chrono::milliseconds Patience = std::chrono::minutes(2);
// The same in the milliseconds Qt's waits take (QTest::qWaitForWindowActive ...).
inline constexpr int PatienceMs = static_cast<int>(Patience.count());

// Waits until `ready` holds, at most `patience`; between checks runs
// `between` (a Qt test serves its events there), by default a short sleep.
inline bool waitUntil(const std::function<bool()> &ready, std::chrono::milliseconds patience = Patience,
                      const std::function<void()> &between = {})
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (between)
            between();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace testsupport
