/*
 * Keeps the single installed quiet timer and hands providers' requests to it; an empty timer makes
 * every request return false.
 */
#include "platform/adodb/quiet_timer.h"

namespace adodb {

namespace {

QuietTimer &installed()
{
    static QuietTimer timer;
    return timer;
}

} // namespace

void setQuietTimer(QuietTimer timer)
{
    installed() = std::move(timer);
}

bool callWhenQuiet(std::chrono::milliseconds after, std::function<void()> due)
{
    const QuietTimer &timer = installed();
    return timer && timer(after, std::move(due));
}

} // namespace adodb
