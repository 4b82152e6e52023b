#include "platform/ui/qt/window_owners.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFocusEvent>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>
#include <vector>

namespace ui {
namespace {

// Every window the program shows, by its class and title, in the order shown:
// off unless asked for (QT_LOGGING_RULES="trelvox.windows.debug=true"), so
// that a run without a screen (scripts/fresh-check) can tell which window the
// program stopped at.
Q_LOGGING_CATEGORY(lcWindows, "trelvox.windows", QtWarningMsg)

// The kinds of window a window manager keeps above the window they are
// transient for. Main windows stand on their own; pop-ups and tooltips are
// placed by Qt itself.
bool opensOverAnOwner(const QWidget &w)
{
    switch (w.windowType()) {
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

// True when `upper` stands above `lower` through its chain of owners.
bool standsAbove(const QWidget &upper, const QWidget &lower)
{
    const QWindow *de = lower.windowHandle();
    const QWindow *w = upper.windowHandle();
    return de && w && de != w && de->isAncestorOf(w, QWindow::IncludeTransients);
}

// The mark of a window its owner waits on (keepAboveOwner).
constexpr const char *KeptAbove = "trelvoxKeptAboveOwner";

bool keptAbove(const QWidget &w)
{
    return w.property(KeptAbove).toBool();
}

// A field is what Tab reaches. A button of an exclusive set (the report
// kinds) takes Tab only while it is the checked one, and an arrow gives the
// next one the focus before it checks it: it is a field all the same.
bool isField(const QWidget &w)
{
    if (w.focusPolicy() & Qt::TabFocus)
        return true;
    const auto *button = qobject_cast<const QAbstractButton *>(&w);
    return button && button->isCheckable() && (w.focusPolicy() & Qt::ClickFocus) &&
           (button->autoExclusive() || (button->group() && button->group()->exclusive()));
}

// Focus changes Qt makes by itself, as a window comes back or a pop-up
// closes; every other reason is someone choosing a field.
bool automatic(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

class WindowOwners : public QObject
{
public:
    explicit WindowOwners(QObject *parent) : QObject(parent) {}

    // The modal window being answered, else the active window, else the
    // window that was active last and still shows; and when windows already
    // stand above that one (a notice over the send window, a box over that
    // notice), the newest of them. Never `opening` itself nor a window above
    // it. Null when no window of the program shows.
    QWidget *ownerFor(const QWidget *opening) const
    {
        const auto usable = [opening](QWidget *w) {
            return w && w != opening && w->isVisible() && !(opening && standsAbove(*w, *opening));
        };
        QWidget *base = QApplication::activeModalWidget();
        if (!usable(base))
            base = QApplication::activeWindow();
        if (!usable(base)) {
            // Between a window closing and the window manager activating the
            // next one, nothing is active: the one that was last still shows.
            base = nullptr;
            for (auto it = activated_.rbegin(); it != activated_.rend() && !base; ++it)
                if (usable(*it))
                    base = *it;
        }
        if (!base)
            return nullptr;
        for (auto it = over_.rbegin(); it != over_.rend(); ++it)
            if (usable(it->window) && standsAbove(*it->window, *base))
                return it->window;
        return base;
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::FocusIn:
        case QEvent::WindowActivate:
        case QEvent::EnabledChange:
        case QEvent::MouseButtonPress:
            break;
        default:
            return false;
        }
        auto *widget = qobject_cast<QWidget *>(object);
        if (!widget)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            if (widget->isWindow() && !event->spontaneous())
                qCDebug(lcWindows).noquote() << "shown:" << widget->metaObject()->className() << widget->windowTitle();
            // A window shown again after being minimised keeps what it had.
            if (widget->isWindow() && !event->spontaneous() && opensOverAnOwner(*widget))
                shown(*widget);
            break;
        case QEvent::Hide:
            if (widget->isWindow() && !event->spontaneous())
                hidden(*widget);
            break;
        case QEvent::FocusIn:
            focused(*widget, static_cast<QFocusEvent *>(event)->reason());
            break;
        case QEvent::WindowActivate:
            if (widget->isWindow()) {
                activated(*widget);
                // Once the window manager is done with the click or the switch
                // that brought the window forward.
                if (heldBy(*widget))
                    QTimer::singleShot(0, this, [this, w = QPointer<QWidget>(widget)] { bringBack(w); });
            }
            break;
        case QEvent::EnabledChange:
            if (widget == pending_ && widget->isEnabled())
                QTimer::singleShot(0, this, [this] { giveFocusBack(); });
            break;
        case QEvent::MouseButtonPress:
            // A click of the operator's own elsewhere ends the wait to give the focus back.
            if (event->spontaneous())
                pending_ = nullptr;
            break;
        default:
            break;
        }
        return false;
    }

private:
    struct Over
    {
        QPointer<QWidget> window;
        QPointer<QWidget> owner; // the window it opened over
    };

    void shown(QWidget &window)
    {
        forget(window);
        QWidget *owner = ownerFor(&window);
        if (owner && window.windowHandle())
            window.windowHandle()->setTransientParent(owner->windowHandle());
        over_.push_back({&window, owner});
        // The window that opens now gives the focus back when it closes.
        pending_ = nullptr;
    }

    void hidden(QWidget &window)
    {
        const auto it = std::find_if(over_.begin(), over_.end(), [&](const Over &o) { return o.window == &window; });
        if (it == over_.end())
            return;
        QPointer<QWidget> owner = it->owner;
        over_.erase(it);
        pending_ = fieldIn(owner);
        focusAtClose_ = pending_ ? pending_->window()->focusWidget() : nullptr;
        // Once the code that closed the window has run on: it may enable the
        // field's frame again, or open the next window at once.
        if (pending_)
            QTimer::singleShot(0, this, [this] { giveFocusBack(); });
    }

    void focused(QWidget &widget, Qt::FocusReason reason)
    {
        // A bar that takes the focus as it is clicked is a command, not
        // where the operator was.
        if (!isField(widget))
            return;
        // A field Qt picks by itself as the window comes back (its own field
        // being disabled meanwhile) is not the operator's field.
        note(widget, !automatic(reason));

        if (!automatic(reason) && &widget != pending_)
            pending_ = nullptr;
    }

    // Notes `field` as the operator's field of its window; in place of one
    // already noted only when `chosen`.
    void note(QWidget &field, bool chosen)
    {
        QWidget *window = field.window();
        auto it = std::find_if(fields_.begin(), fields_.end(), [&](const auto &f) { return f.first == window; });
        if (it == fields_.end()) {
            prune();
            fields_.push_back({window, &field});
        } else if (chosen || !it->second) {
            it->second = &field;
        }
    }

    void activated(QWidget &window)
    {
        activated_.erase(std::remove_if(activated_.begin(), activated_.end(),
                                        [&](const QPointer<QWidget> &w) { return !w || w == &window; }),
                         activated_.end());
        activated_.push_back(&window);
    }

    // The field the operator was in last in `window`, or, for a window
    // without one (a notice without its button), in the window under it.
    QWidget *fieldIn(QWidget *window) const
    {
        for (int depth = 0; window && depth < 16; ++depth) {
            for (const auto &[w, field] : fields_)
                if (w == window && field)
                    return field;
            const auto it = std::find_if(over_.begin(), over_.end(), [&](const Over &o) { return o.window == window; });
            window = it == over_.end() ? nullptr : it->owner.data();
        }
        return nullptr;
    }

    void giveFocusBack()
    {
        QWidget *field = pending_;
        if (!field)
            return;
        QWidget *window = field->window();
        if (!window->isVisible()) {
            pending_ = nullptr;
            return;
        }
        // A field still disabled waits for its frame to be enabled again.
        if (!field->isVisible() || !field->isEnabled())
            return;
        // A window still standing above the field's own, or a modal window
        // opened meanwhile, keeps the focus; its closing tries again.
        for (const Over &o : over_)
            if (o.window && o.window->isVisible() && standsAbove(*o.window, *window))
                return;
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != window)
            return;
        pending_ = nullptr;
        // The code that closed the window chose a field itself meanwhile (a
        // check gives back the field whose value it refused): that choice is
        // the later one. Qt notes a field chosen while its window is not
        // active without a word, so only the window's own focus shows it.
        if (QWidget *chosen = window->focusWidget();
            chosen && chosen != field && chosen != focusAtClose_ && chosen->isVisible() && chosen->isEnabled()) {
            field = chosen;
            note(*field, true);
        }
        field->setFocus(Qt::ActiveWindowFocusReason);
        QWidget *active = QApplication::activeWindow();
        if (!active || !active->isVisible())
            window->activateWindow();
    }

    // The newest window kept above its owner that stands above `window`, while it shows.
    QWidget *heldBy(const QWidget &window) const
    {
        for (auto it = over_.rbegin(); it != over_.rend(); ++it)
            if (it->window && it->window->isVisible() && keptAbove(*it->window) && standsAbove(*it->window, window))
                return it->window;
        return nullptr;
    }

    // `window` came forward while a window it waits on shows (the operator
    // clicked it, or switched to it): a window manager raises it over that
    // one, whose owner stands further down. That window comes back above it,
    // and the windows over that one above it in turn; the newest takes the
    // keys.
    void bringBack(const QPointer<QWidget> &window)
    {
        if (!window || QApplication::activeWindow() != window)
            return;
        QWidget *held = heldBy(*window);
        if (!held)
            return;
        QWidget *top = held;
        held->raise();
        for (const Over &o : over_)
            if (o.window && o.window->isVisible() && standsAbove(*o.window, *held)) {
                o.window->raise();
                top = o.window;
            }
        top->activateWindow();
    }

    void forget(const QWidget &window)
    {
        over_.erase(
            std::remove_if(over_.begin(), over_.end(), [&](const Over &o) { return !o.window || o.window == &window; }),
            over_.end());
    }

    void prune()
    {
        fields_.erase(std::remove_if(fields_.begin(), fields_.end(), [](const auto &f) { return !f.first; }),
                      fields_.end());
    }

    std::vector<Over> over_;                                              // oldest first
    std::vector<QPointer<QWidget>> activated_;                            // oldest first
    std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> fields_; // a window, its operator's field
    QPointer<QWidget> pending_;                                           // takes the focus back when it can
    QPointer<QWidget> focusAtClose_; // the focus of pending_'s window as the window over it closed
};

} // namespace

void keepAboveOwner(QWidget &window)
{
    window.setProperty(KeptAbove, true);
}

void installWindowOwners()
{
    static QPointer<WindowOwners> installed;
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || installed)
        return;
    installed = new WindowOwners(app);
    app->installEventFilter(installed);
}

} // namespace ui
