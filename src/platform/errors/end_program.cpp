#include "platform/errors/end_program.h"

#include <cstdio>
#include <cstdlib>

namespace rt {
namespace {
bool g_throws = false;
std::function<void()> g_before;
} // namespace

void setEndProgramThrows(bool throws)
{
    g_throws = throws;
}
void setBeforeEndProgram(std::function<void()> hook)
{
    g_before = std::move(hook);
}

void EndProgram(int code)
{
    if (g_throws)
        throw ProgramEnded{code};
    if (g_before)
        g_before();
    std::fflush(nullptr);
    // Like the runtime's End: no destructors of program-wide objects, no unload events.
    std::_Exit(code);
}

} // namespace rt
