// Several programs of one user at once, as workstations whose temporary
// folders are one: the running test started again as processes of its own
// (this test program, filtered to the test), each told its number, how many
// they are and a folder they share, and the marks where they meet on their
// way.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// In one of the processes, its number (0 to count - 1); nothing in the
// test's own process.
std::optional<int> programNumber();
// In one of the processes, how many were started together.
int programCount();
// In one of the processes, the folder they share.
std::string sharedFolder();

// How one of the processes ended: true when it ended with 0; what it wrote.
struct ProgramEnd
{
    bool ok = false;
    std::string output;
};

// What the processes are given besides: the working folder they start in,
// and a mount namespace of their own (inside a user namespace that keeps
// the user's own ids when the test is not root), with small volumes of
// their own mounted, made before each becomes the test program again. A
// root process may then mount and unmount in it itself; another user's
// may not (what it may do ends with the start of the test program).
struct ProgramSetting
{
    std::string workingFolder;  // "" the test's own
    bool privateMounts = false; // a mount namespace of its own
    struct Volume
    {
        std::string folder, options; // a tmpfs over `folder`, with its options
    };
    std::vector<Volume> volumes; // each needs privateMounts
};

// Runs the current test again as `count` processes (programNumber() 0 to
// count - 1, sharedFolder() `folder`), and waits for all of them.
std::vector<ProgramEnd> runPrograms(const std::string &folder, int count = 2, const ProgramSetting &setting = {});

// Why no process of this test can have mounts of its own on this machine
// (no mount or user namespace, or no tmpfs in it), tried by one; "" when it
// can.
std::string privateMountsRefused();

// Marks this process's arrival at `point` in the shared folder and waits for
// every other one's mark there: true when all came, false after a minute (a
// program that never comes is a failure the caller sees, not a wait without
// end).
bool meet(const std::string &point);

} // namespace testsupport
