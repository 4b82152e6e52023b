// A program run as its user runs it, through the shell.
#pragma once

#include <string>

namespace testsupport {

struct ProgramRun
{
    int exitCode = -1;  // -1: it could not be started, or a signal ended it
    std::string output; // stdout and stderr together
};

// Runs `commandLine` (quoted as the shell reads it) and waits for its end.
ProgramRun runProgram(const std::string &commandLine);

} // namespace testsupport
