// Rows a connection writes by single statements sit in SQLite's log beside
// the database's path until something writes them into the file; the SQLite
// provider does it once the program has been quiet for a moment, on the
// thread that owns the connection (docs/adodb.md). The layer has no event
// loop of its own: the program lends it a timer of its own loop (the Qt one,
// adodb/qt/quiet_timer_qt.h). Without one, or on a thread without a loop,
// the rows wait for the next build's end, commit or close, as before.
#pragma once

#include <chrono>
#include <functional>

namespace adodb {

// Runs `due` on the calling thread `after` from now, from that thread's
// event loop; false where it cannot (the thread has no loop). A timer never
// dies unrun with its thread: when the thread ends first, `due` runs on
// another thread that keeps a loop (the program's own), the time left
// after.
using QuietTimer = std::function<bool(std::chrono::milliseconds after, std::function<void()> due)>;

// Installs the timer; an empty one turns it off.
void setQuietTimer(QuietTimer timer);

// Called by the providers: asks the installed timer; false where none is
// installed or it cannot run on this thread.
bool callWhenQuiet(std::chrono::milliseconds after, std::function<void()> due);

} // namespace adodb
