/*
 * Opens a serial device, switches it to raw 9600-baud 8N1 mode without flow control, and sends
 * byte strings out in full. The object holds at most one descriptor: open closes any earlier one
 * first, and close, which the destructor also calls, waits for queued output before releasing it.
 */
#include "platform/serial/serial_port.h"

#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

bool configure(int fd)
{
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return false;
    ::cfmakeraw(&t);
    // cfmakeraw already clears OPOST; said again because without it every LF
    // would reach the printer as CR LF.
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    // CSIZE is cleared so that CS8 alone sets the character size; CLOCAL lets the port work
    // without a carrier signal.
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (::cfsetispeed(&t, B9600) != 0 || ::cfsetospeed(&t, B9600) != 0)
        return false;
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

} // namespace

SerialPort::~SerialPort()
{
    close();
}

SerialPort::OpenResult SerialPort::open(const std::string &device)
{
    close();
    // O_NOCTTY keeps the device from becoming the process's controlling terminal.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return OpenResult::CannotOpen;
    if (!configure(fd)) {
        ::close(fd);
        // Any configuration failure ends here with the descriptor released, so fd_ stays -1.
        return OpenResult::NotATerminal;
    }
    fd_ = fd;
    return OpenResult::Opened;
}

bool SerialPort::write(const std::string &bytes)
{
    if (fd_ < 0)
        return false;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // A write may take only part of the bytes; the loop resends the rest, and retries when a
        // signal interrupts the call.
        const ssize_t n = ::write(fd_, bytes.data() + sent, bytes.size() - sent);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void SerialPort::close()
{
    if (fd_ >= 0) {
        ::tcdrain(fd_);
        ::close(fd_);
        fd_ = -1;
    }
}

} // namespace platform
