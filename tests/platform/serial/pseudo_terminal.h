// A pseudo-terminal pair standing in for a serial line: the program opens
// the slave's device, the test reads what arrives on the master.
#pragma once

#include <string>

namespace serialtest {

class PseudoTerminal
{
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    const std::string &device() const { return device_; }
    int slave() const { return slave_; }
    // Every byte that arrived, waiting until the line stays quiet.
    std::string received() const;

private:
    int master_ = -1, slave_ = -1;
    std::string device_;
};

} // namespace serialtest
