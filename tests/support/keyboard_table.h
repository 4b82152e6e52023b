// The keyboard table: what a person does at a window, written as rows of
// events, and what each field must hold afterwards.
//
// Keys go where a real keyboard sends them, to the widget that has the focus
// when the key is pressed, never to a widget named by the test: a row that
// expects "30/06/2026" in a date field fails when half of the keys land in a
// lookup box that took the focus. Clicks go to the named widget's centre, so
// the focus follows the click as it does on screen. A click "on screen" goes
// where the pointer meets the screen at the named widget's centre: to
// whatever lies on top there, as a lookup box over the field.
//
// A row reads:
//
//     {"date typed over the filled date",
//      {click("txtfields(4)"), key(Qt::Key_A, Qt::ControlModifier), type("30/06/2026")},
//      {{"txtfields(4)", "30/06/2026"}}}
//
// Widgets are named by object name; an indexed control array ("txtfields(3)")
// by its object name and its "Index" property.
#pragma once

#include <QString>
#include <Qt>

#include <functional>
#include <string>
#include <vector>

class QPoint;
class QWidget;

namespace testsupport {

// One thing a person does at the keyboard or with the mouse.
struct KeyboardEvent
{
    enum class Kind { Type, Key, Click, DoubleClick, Wait, Paste, OtherWindow, Menu };
    Kind kind = Kind::Wait;
    // Menu: the entry's name.
    QString text;                  // Type: the characters; Click: the widget's name; Paste: the text
    Qt::Key key = Qt::Key_unknown; // Key
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    int msBetweenKeys = 0; // Type: the pause after each key; Wait: the pause
    bool onScreen = false; // Click: to the widget on top at the named one's centre
};

// Characters typed one by one into whatever has the focus; `msBetweenKeys` of
// 33 is a quick typist (30 a second), events of the pause processed between keys.
KeyboardEvent type(const QString &text, int msBetweenKeys = 0);
KeyboardEvent key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
KeyboardEvent click(const QString &widget);
KeyboardEvent doubleClick(const QString &widget);
KeyboardEvent clickOnScreen(const QString &widget);
KeyboardEvent doubleClickOnScreen(const QString &widget);
KeyboardEvent wait(int ms);
// `text` put on the clipboard and pasted with Ctrl+V where the focus is.
KeyboardEvent paste(const QString &text);
// The user goes to another window of the desktop (a real second top-level
// window, shown and made active) and comes back to this one.
KeyboardEvent otherWindow();
// The context menu of the widget that has the focus, opened by the menu key,
// and its entry `action` chosen (chooseInContextMenu).
KeyboardEvent contextMenu(const QString &action);

// What choosing an entry of a context menu came to.
enum class MenuChoice { Chosen, Disabled, Missing };
// Opens `widget`'s context menu as the keyboard's menu key does and chooses
// the entry whose object name is `action` (Qt's own entries: "edit-undo",
// "edit-redo", "edit-cut", "edit-copy", "edit-paste", "edit-delete",
// "select-all") by the keyboard, once the menu shows; a missing or disabled
// entry leaves the menu by Esc. A menu that waits in a loop of its own and one
// that pops up and returns are served alike.
MenuChoice chooseInContextMenu(QWidget &widget, const QString &action);

// What a named field must show after the row's events.
struct FieldText
{
    QString widget;
    QString text;
};

struct KeyboardRow
{
    std::string name;
    std::vector<KeyboardEvent> events;
    std::vector<FieldText> fields;
    // Checks beyond the fields: the rows of the tables the events touched, the
    // boxes the dialog service recorded. Runs after the fields are compared.
    std::function<void(QWidget &window)> afterwards = {};
};

// The widget a row names, searched among the window's children and then among
// every top-level window (lookup boxes and calendars open as windows of their
// own). Null when there is none.
QWidget *findWidget(QWidget &window, const QString &name);

// The widget that takes a click at `w`'s centre as the screen shows it (what
// lies on top there in w's window), and that point in its own coordinates.
QWidget *widgetOnTop(QWidget &w, QPoint &point);

// The text a person reads in the widget: a line edit's or a combo box's text,
// a text edit's plain text, a label's or a button's caption.
QString shownText(const QWidget &widget);

// Sends the events as a person would, processing the application's events
// between them.
void play(QWidget &window, const std::vector<KeyboardEvent> &events);

// Plays each row on a window `open` makes afresh (shown and active), then
// compares its fields and runs its checks; a failure names the row.
void runKeyboardTable(const std::function<QWidget &()> &open, const std::vector<KeyboardRow> &rows,
                      const std::function<void()> &close = {});

} // namespace testsupport
