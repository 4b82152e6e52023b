// The date picker's calendar on the screen: a month calendar in a small
// modal window; a double click, Enter or "Aceptar" chooses, Esc leaves.
#pragma once

namespace platform {

// Installs the calendar as the date picker's screen.
void InstalarCalendarioQt();

} // namespace platform
