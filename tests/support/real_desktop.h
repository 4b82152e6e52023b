// A real desktop for the tests that meet the windows as an operator meets
// them on one: an X server of the test's own (Xvfb, 1920x1080, on a free
// display it finds itself), a real window manager on it (openbox) and the
// program's widget application there at a scale of 1.5 (or, on asking,
// xfwm4 in its place). Keys and clicks go
// through the X server (xdotool's XTest), so the window manager decides which
// window they reach; what stands above what, which window is active and which
// one a window is transient for are read back from the window manager's own
// properties (xprop), not from Qt.
//
// The desktop lives as long as the test program; its X server and window
// manager end with it.
#pragma once

#include "waiting.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace testsupport {

// An X window: for a window of the program, the one Qt made (QWidget::winId).
using XWindow = unsigned long;

class RealDesktop
{
public:
    // The programs the desktop needs that this machine lacks ("" when none).
    static std::string missingPrograms();
    // Starts the desktop, once for the program, before its widget application
    // exists. "" when it runs, else what went wrong.
    static std::string start();
    // What the window manager `name` needs that this machine lacks ("" when
    // nothing): openbox is the desktop's own; xfwm4 also wants a message bus
    // of its own (dbus-run-session).
    static std::string missingForManager(const std::string &name);
    // Runs the window manager `name` ("openbox", "xfwm4") in place of the one
    // running, once the desktop started; "" when it runs, else what went wrong.
    static std::string useManager(const std::string &name);

    // The client windows in the window manager's stacking order, bottom first.
    static std::vector<XWindow> stacking();
    // Where `window` stands in that order, from 0 at the bottom; -1 when absent.
    static int level(XWindow window);
    static XWindow activeWindow();
    // The window `window` is transient for (0: none).
    static XWindow transientFor(XWindow window);
    // The window as the X server holds it, in screen pixels.
    static QRect geometry(XWindow window);
    // The window's frame as the window manager drew it round the window, in screen pixels.
    static QRect frame(XWindow window);

    // Asks the window manager to activate `window` and waits until it did,
    // as the operator's click on a window that opened without the focus.
    static void activate(const QWidget &window);
    // A key through the X server to the window with the focus ("space", "Return", "F2", "Down").
    static void key(const std::string &name);
    // Text typed through the X server to the window with the focus, a key at a time.
    static void type(const std::string &text);
    // A click of the left button in the middle of `widget`, or at `point` of
    // it, through the X server.
    static void click(const QWidget &widget);
    static void click(const QWidget &widget, QPoint point);

    static XWindow id(const QWidget &window);
    // `window` shows and is the active window for the window manager and for
    // Qt alike: a key pressed now reaches it.
    static bool active(const QWidget *window);
    // The screen pixel under `point` of `widget` (the application is scaled).
    static QPoint onScreen(const QWidget &widget, QPoint point);
};

// Steps played while the program runs its own loops (a modal window, the
// wait of a sending): each step waits until what it needs is there, then
// acts, typically with a real key. A timer of the main thread checks every
// 50 ms, so the program's modal loops serve it as they serve the operator.
// A step that waits past its time is written down as a failure, and from
// then on every window still open is closed, so that the test ends.
class DesktopScript : public QObject
{
public:
    explicit DesktopScript(std::chrono::milliseconds patience = Patience);

    // `what` names the step in a failure.
    DesktopScript &then(std::string what, std::function<bool()> ready, std::function<void()> act);
    // Waits for `window` on the screen and makes it the active window, as the
    // operator clicks the first window of a program: a window manager may open
    // it without the focus.
    DesktopScript &thenActive(const std::string &what, QWidget &window);
    void start();
    bool finished() const { return next_ >= steps_.size(); }
    // Serves the program's events until the script has ended, every step done
    // or one failed; as each step waits at most the script's patience, it ends.
    void waitToEnd();
    const std::vector<std::string> &failures() const { return failures_; }
    // Fails the script: every window still open is closed.
    void fail(const std::string &why);

private:
    struct Step
    {
        std::string what;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    void tick();

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::chrono::milliseconds patience_;
    std::chrono::steady_clock::time_point since_;
    std::vector<std::string> failures_;
    QTimer timer_;
};

// Serves the program's events until `ready` holds or `patience` is over.
bool waitFor(const std::function<bool()> &ready, std::chrono::milliseconds patience = Patience);

} // namespace testsupport
