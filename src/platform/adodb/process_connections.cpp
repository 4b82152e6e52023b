#include "platform/adodb/process_connections.h"

#include "platform/adodb/connection.h"
#include "platform/adodb/connection_state.h"

#include <exception>
#include <mutex>
#include <utility>

namespace adodb {

namespace {

struct Listed
{
    std::mutex lock;
    std::vector<std::weak_ptr<detail::ConnectionState>> open;
    std::vector<LeftLog> left;
};

Listed &listed()
{
    // Outlives every connection, a static's destruction at exit included.
    static Listed *l = new Listed;
    return *l;
}

} // namespace

std::vector<FailedClose> closeEveryConnection()
{
    std::vector<std::weak_ptr<detail::ConnectionState>> open;
    {
        Listed &l = listed();
        const std::lock_guard guard(l.lock);
        open.swap(l.open);
    }
    std::vector<FailedClose> failed;
    // The latest opened first, as their owners would unwind them; the files
    // do not depend on it: whichever closes a file last writes its log.
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        const std::shared_ptr<detail::ConnectionState> state = it->lock();
        if (!state || !state->session)
            continue;
        Connection connection(state);
        const std::string database = state->session->currentDatabase();
        try {
            connection.close();
        } catch (const std::exception &e) {
            // A close that left a log raises for it once it closed: the log
            // is kept for the telling. Anything else is told as it is.
            if (connection.state() != ObjectState::Closed || connection.leftLogs().empty())
                failed.push_back({database, e.what()});
        }
    }
    return failed;
}

std::vector<LeftLog> takeLeftLogs()
{
    Listed &l = listed();
    const std::lock_guard guard(l.lock);
    return std::exchange(l.left, {});
}

namespace detail {

void listOpen(const std::shared_ptr<ConnectionState> &state)
{
    Listed &l = listed();
    const std::lock_guard guard(l.lock);
    // Gone, closed, or this one opened again: listed anew at the end.
    std::erase_if(l.open, [&](const std::weak_ptr<ConnectionState> &w) {
        const std::shared_ptr<ConnectionState> s = w.lock();
        return !s || !s->session || s == state;
    });
    l.open.push_back(state);
}

void keepLeftLogs(const std::vector<LeftLog> &logs)
{
    if (logs.empty())
        return;
    Listed &l = listed();
    const std::lock_guard guard(l.lock);
    l.left.insert(l.left.end(), logs.begin(), logs.end());
}

} // namespace detail

} // namespace adodb
