#include "platform/adodb/statement_pulse.h"

#include <chrono>

namespace adodb {

namespace {

struct Pulse
{
    std::function<void()> run;
    std::chrono::steady_clock::time_point last{};
    bool running = false;
};

Pulse &pulse()
{
    static Pulse p;
    return p;
}

} // namespace

void setStatementPulse(std::function<void()> run)
{
    pulse().run = std::move(run);
}

void statementPulse()
{
    Pulse &p = pulse();
    if (!p.run || p.running)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - p.last < std::chrono::milliseconds(100))
        return;
    p.running = true;
    try {
        p.run();
    } catch (...) {
        // A repaint that fails must not fail the statement.
    }
    p.last = std::chrono::steady_clock::now();
    p.running = false;
}

} // namespace adodb
