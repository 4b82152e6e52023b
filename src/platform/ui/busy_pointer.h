// The screen's pointer while work runs. The logic asks for the busy pointer
// and for the ordinary one back; the program's screen services install the
// pointer itself at start (qt/busy_pointer_qt.h). Without them (tools, the
// benches, most tests) there is no pointer to change and the calls do
// nothing, so that work without a screen needs no graphics library.
#pragma once

#include <memory>

namespace ui {

class BusyPointer
{
public:
    virtual ~BusyPointer() = default;
    virtual void show() = 0;       // one more busy pointer over the screen
    virtual void restore() = 0;    // the last one taken away
    virtual void restoreAll() = 0; // every one taken away: the ordinary pointer
};

BusyPointer *busyPointer(); // null until one is installed
// Installs `pointer` (none: no pointer to change); returns the previous one.
std::unique_ptr<BusyPointer> setBusyPointer(std::unique_ptr<BusyPointer> pointer);

} // namespace ui
