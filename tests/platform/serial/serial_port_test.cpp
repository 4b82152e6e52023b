/*
 * Drives platform::SerialPort against a pseudo-terminal. After open, the slave's termios must show
 * 9600 baud, 8 data bits, no parity, stop-bit or flow control, and raw output, and the written
 * bytes must arrive on the master unchanged. A second test checks that a missing path and a plain
 * file are reported as different open failures.
 */
#include "platform/serial/serial_port.h"
#include "pseudo_terminal.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

using Pty = serialtest::PseudoTerminal;

TEST(SerialPort, ConfiguresTheLineAndSendsBytesUnchanged)
{
    Pty pty;
    ASSERT_FALSE(pty.device().empty());
    platform::SerialPort port;
    ASSERT_EQ(port.open(pty.device()), platform::SerialPort::OpenResult::Opened);

    // The settings the port applied are read back through the slave descriptor, because both
    // descriptors refer to the same terminal.
    termios t{};
    ASSERT_EQ(::tcgetattr(pty.slave(), &t), 0);
    EXPECT_EQ(::cfgetospeed(&t), B9600);
    EXPECT_EQ(::cfgetispeed(&t), B9600);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_NE(t.c_cflag & CLOCAL, 0u);
    EXPECT_NE(t.c_cflag & CREAD, 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);

    // LF stays LF, NUL and high bytes pass, and a write larger than the
    // terminal's buffer loops until everything is out.
    std::string bytes("A\nB\r\x00\x1d\x56\x00\xe9", 9);
    ASSERT_TRUE(port.write(bytes));
    EXPECT_EQ(pty.received(), bytes);

    std::string big(3000, 'x');
    ASSERT_TRUE(port.write(big));
    EXPECT_EQ(pty.received(), big);
    port.close();
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.write("z"));
}

TEST(SerialPort, ReportsWhyItCannotOpen)
{
    platform::SerialPort port;
    EXPECT_EQ(port.open("/nonexistent/ttyS99"), platform::SerialPort::OpenResult::CannotOpen);
    EXPECT_FALSE(port.isOpen());

    const testsupport::ScratchFolder scratch("serial-");
    const std::string path = scratch.file("serial_plain");
    // A regular file opens but fails the terminal check, so the result is NotATerminal rather than
    // CannotOpen.
    std::ofstream(path).put('x');
    EXPECT_EQ(port.open(path), platform::SerialPort::OpenResult::NotATerminal);
    EXPECT_FALSE(port.isOpen());
}

} // namespace
