/*
 * Runs a command line through popen with its standard error sent into the same pipe, reads
 * everything to the end, and keeps the exit status only when the process exited normally.
 */
#include "program_run.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace testsupport {

ProgramRun runProgram(const std::string &commandLine)
{
    ProgramRun run;
    FILE *p = popen((commandLine + " 2>&1").c_str(), "r");
    if (!p)
        return run;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        run.output.append(buf.data(), n);
    const int status = pclose(p);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace testsupport
