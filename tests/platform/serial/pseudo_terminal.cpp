/*
 * Opens a pseudo-terminal pair and keeps both descriptors and the slave's device name, and
 * received drains the master until no byte arrives for 200 ms.
 */
#include "pseudo_terminal.h"

#include <poll.h>
#include <pty.h>
#include <unistd.h>

namespace serialtest {

PseudoTerminal::PseudoTerminal()
{
    char name[256] = {};
    // If openpty fails, device_ stays empty, and the tests check that before opening.
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) == 0)
        device_ = name;
}

PseudoTerminal::~PseudoTerminal()
{
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
}

std::string PseudoTerminal::received() const
{
    std::string out;
    char buf[4096];
    pollfd p{master_, POLLIN, 0};
    while (::poll(&p, 1, 200) > 0) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

} // namespace serialtest
