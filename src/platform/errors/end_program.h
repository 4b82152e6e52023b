// EndProgram: the runtime's End statement. The original ends the process at
// once in several places (another copy running, connection lost and given up,
// login failed); no unload handler runs and nothing is released.
// Tests replace the ending with a throw of ProgramEnded, so that they can
// observe it without their own process exiting.
#pragma once

#include <functional>

namespace rt {

// Not derived from std::exception on purpose: no step runner or error
// handler may catch it and carry on.
struct ProgramEnded
{
    int code;
};

[[noreturn]] void EndProgram(int code = 0);

// Tests: EndProgram throws ProgramEnded instead of ending the process.
void setEndProgramThrows(bool throws);

// Work to do just before the process ends (the program closes its database
// connections there); kept short.
void setBeforeEndProgram(std::function<void()> hook);

} // namespace rt
