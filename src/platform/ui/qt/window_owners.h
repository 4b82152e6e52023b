// Where a window that opens over another stands, and where the focus goes
// when it closes, decided in one place for every window of the program.
//
// A box, a notice, a lookup list, the calendar, the preview or the send
// window is made transient for the window the operator was facing when it
// opened (its owner). A window manager stacks a transient window above its
// owner and Qt lets input reach it while its owner is modal; a window left
// transient for nobody may open under a modal window, unseen, and take no key
// or click there. Qt makes a window transient only for its own parent widget
// and leaves a window without one to the window manager's guess, so the rule
// is applied to every window as it shows instead of at each place one is made.
//
// When such a window closes, the field that had the focus in the window under
// it takes the focus back, also when its frame was disabled meanwhile and is
// enabled again only after the window closed (the main window disables the
// report kinds while a report runs).
#pragma once

class QWidget;

namespace ui {

// Applies the rule to every window the application shows from now on. Once,
// after the widget application exists; a second call changes nothing.
//
// The owner is the modal window being answered, else the active window, else
// the window that was active last and still shows (between one window closing
// and the window manager activating the next, none is active); and when
// windows already stand above that one (a notice over the send window, a box
// over that notice), the newest of them.
void installWindowOwners();

} // namespace ui

namespace ui {

// Marks `window` as one its owner waits on while it shows, taking no key of
// its own meanwhile (a sending's notice over the send window): when the
// operator clicks that owner or switches to it, `window` comes back above it
// and takes the keys, so that its "Cancelar" stays in reach. Being transient
// for its owner is not enough: a window manager raising a modal owner (openbox
// on a click or Alt+Tab) may put it above a transient that is not modal.
void keepAboveOwner(QWidget &window);

} // namespace ui
