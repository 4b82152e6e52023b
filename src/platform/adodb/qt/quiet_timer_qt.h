// The quiet timer of the data layer (platform/adodb/quiet_timer.h) from Qt's
// event loop: a single-shot timer of the calling thread, where that thread
// runs a Qt loop (the program's own thread, a QThread with its loop).
#pragma once

namespace adodb {

void installQtQuietTimer();

} // namespace adodb
