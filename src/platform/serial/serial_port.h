// A serial line over termios: the receipt and kitchen printers hang on one.
// The line is raw, 9600 baud, 8 data bits, no parity, one stop bit, with no
// flow control; the modem-control lines stay as the device opens them.
#pragma once

#include <string>

namespace platform {

class SerialPort
{
public:
    enum class OpenResult { Opened, CannotOpen, NotATerminal };

    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort &) = delete;
    SerialPort &operator=(const SerialPort &) = delete;

    // Opens and configures `device`; a port already open is closed first.
    OpenResult open(const std::string &device);
    bool isOpen() const { return fd_ >= 0; }
    // Sends every byte, waiting for the line to take them; false when the
    // port is closed or the device refuses them.
    bool write(const std::string &bytes);
    void close();

private:
    int fd_ = -1;
};

} // namespace platform
