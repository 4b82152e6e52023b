// Serving the pending window events inside a form's load (styling, icon):
// repaints and timers run, user input waits, so that no click on another form
// runs in the middle of a form's load. A call made while events are already
// being served this way returns at once instead of nesting another round.
#pragma once

namespace ModGlobal {

void ServirEventosPendientes();

} // namespace ModGlobal
