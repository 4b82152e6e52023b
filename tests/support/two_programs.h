// Two programs of one user at once, as two workstations whose temporary
// folders are one: the running test started again as two processes of its
// own (this test program, filtered to the test), each told its number and a
// folder the two share, and the marks where the two meet on their way.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace testsupport {

// In one of the two processes, its number (0 or 1); nothing in the test's
// own process.
std::optional<int> programNumber();
// In one of the two processes, the folder the two share.
std::string sharedFolder();

// How one of the two ended: true when it ended with 0; what it wrote.
struct ProgramEnd
{
    bool ok = false;
    std::string output;
};

// Runs the current test again as the two processes (programNumber() 0 and
// 1, sharedFolder() `folder`), and waits for both.
std::array<ProgramEnd, 2> runTwoPrograms(const std::string &folder);

// Marks this process's arrival at `point` in the shared folder and waits for
// the other one's mark there: true when it came, false after a minute (a
// program that never comes is a failure the caller sees, not a wait without
// end).
bool meet(const std::string &point);

} // namespace testsupport
