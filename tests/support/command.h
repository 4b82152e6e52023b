// The machine's own programs, run by the tests that read a file back with
// a real program (a print server's tools, a PDF reader, a word processor, a
// spreadsheet program).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// The tool's path: on the PATH, or in the system folders a user's PATH may
// lack; empty when the machine has no such tool.
std::string tool(const std::string &name);

// Runs the command (no shell) and gives its standard output when it ends
// with 0; its errors go to `errors` when given, else nowhere.
std::optional<std::string> runCommand(const std::vector<std::string> &command, const std::string &errors = {});

// A program run as its user runs it, through the shell, whatever its end.
struct ProgramRun
{
    int exitCode = -1;  // -1: it could not be started, or a signal ended it
    std::string output; // stdout and stderr together
};

// Runs `commandLine` (quoted as the shell reads it) and waits for its end.
ProgramRun runProgram(const std::string &commandLine);

// A program's output as one line: the newlines at its end dropped, each
// other one written "|" (the sqlite3 shell's rows, one query after another).
std::string joinedLines(std::string text);

} // namespace testsupport
