// Plays the keyboard table's rows with QTest's real key and mouse events.
#include "keyboard_table.h"

#include "waiting.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPoint>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace testsupport {

KeyboardEvent type(const QString &text, int msBetweenKeys)
{
    KeyboardEvent e;
    e.kind = KeyboardEvent::Kind::Type;
    e.text = text;
    e.msBetweenKeys = msBetweenKeys;
    return e;
}

KeyboardEvent key(Qt::Key k, Qt::KeyboardModifiers modifiers)
{
    KeyboardEvent e;
    e.kind = KeyboardEvent::Kind::Key;
    e.key = k;
    e.modifiers = modifiers;
    return e;
}

KeyboardEvent click(const QString &widget)
{
    KeyboardEvent e;
    e.kind = KeyboardEvent::Kind::Click;
    e.text = widget;
    return e;
}

KeyboardEvent doubleClick(const QString &widget)
{
    KeyboardEvent e = click(widget);
    e.kind = KeyboardEvent::Kind::DoubleClick;
    return e;
}

KeyboardEvent clickOnScreen(const QString &widget)
{
    KeyboardEvent e = click(widget);
    e.onScreen = true;
    return e;
}

KeyboardEvent doubleClickOnScreen(const QString &widget)
{
    KeyboardEvent e = doubleClick(widget);
    e.onScreen = true;
    return e;
}

KeyboardEvent wait(int ms)
{
    KeyboardEvent e;
    e.kind = KeyboardEvent::Kind::Wait;
    e.msBetweenKeys = ms;
    return e;
}

KeyboardEvent paste(const QString &text)
{
    KeyboardEvent e;
    e.kind = KeyboardEvent::Kind::Paste;
    e.text = text;
    return e;
}

KeyboardEvent otherWindow()
{
    KeyboardEvent e;
    e.kind = KeyboardEvent::Kind::OtherWindow;
    return e;
}

KeyboardEvent contextMenu(const QString &action)
{
    KeyboardEvent e;
    e.kind = KeyboardEvent::Kind::Menu;
    e.text = action;
    return e;
}

namespace {

bool matches(const QWidget &w, const QString &objectName, int index)
{
    if (w.objectName() != objectName)
        return false;
    if (index < 0)
        return true;
    const QVariant i = w.property("Index");
    return i.isValid() && i.toInt() == index;
}

QWidget *findIn(QWidget &root, const QString &objectName, int index)
{
    if (matches(root, objectName, index))
        return &root;
    for (QWidget *w : root.findChildren<QWidget *>())
        if (matches(*w, objectName, index))
            return w;
    return nullptr;
}

// Keys go to the focus widget of the active window, as the keyboard sends
// them; with no focus (a window just closed) to the active window itself.
QWidget *keyTarget(QWidget &window)
{
    if (QWidget *f = QApplication::focusWidget())
        return f;
    if (QWidget *a = QApplication::activeWindow())
        return a;
    return &window;
}

void settle(int ms)
{
    QApplication::processEvents();
    if (ms > 0)
        QTest::qWait(ms);
    QApplication::processEvents();
}

// Makes `w` the active window as the window manager would. The offscreen
// platform activates a window on request; the application is told at once
// as well, so that no platform leaves the focus where it was.
bool activate(QWidget &w)
{
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    return QTest::qWaitForWindowActive(&w, PatienceMs);
}

// An unnamed entry of a line edit's own menu (Qt names them from 6.5 on),
// known by the text Qt shows it with before its shortcut.
bool isQtEntry(const QAction &a, const QString &name)
{
    static const std::pair<const char *, const char *> texts[] = {
        {"edit-undo", "&Undo"},   {"edit-redo", "&Redo"},    {"edit-cut", "Cu&t"},         {"edit-copy", "&Copy"},
        {"edit-paste", "&Paste"}, {"edit-delete", "Delete"}, {"select-all", "Select All"},
    };
    for (const auto &[entry, text] : texts)
        if (name == QLatin1String(entry))
            return a.text().section(QLatin1Char('\t'), 0, 0) == QCoreApplication::translate("QLineEdit", text);
    return false;
}

void toOtherWindowAndBack(QWidget &window)
{
    QWidget *back = QApplication::activeWindow() ? QApplication::activeWindow() : window.window();
    QLineEdit other;
    other.setWindowTitle(QStringLiteral("Otra ventana"));
    other.show();
    if (!activate(other))
        ADD_FAILURE() << "the other window did not become active";
    if (!activate(*back))
        ADD_FAILURE() << "the window did not become active again";
    settle(0);
}

} // namespace

MenuChoice chooseInContextMenu(QWidget &widget, const QString &action)
{
    MenuChoice choice = MenuChoice::Missing;
    bool shown = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || shown)
            return;
        shown = true;
        poll.stop();
        QAction *entry = nullptr;
        for (QAction *a : menu->actions())
            if (a->objectName() == action || (a->objectName().isEmpty() && isQtEntry(*a, action)))
                entry = a;
        if (entry && entry->isEnabled()) {
            choice = MenuChoice::Chosen;
            menu->setActiveAction(entry);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            choice = entry ? MenuChoice::Disabled : MenuChoice::Missing;
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    });
    poll.start();
    const QPoint centre = widget.rect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, centre, widget.mapToGlobal(centre));
    const QPointer<QWidget> window = widget.window();
    QApplication::sendEvent(&widget, &event);
    // The menu shows as the event is handled and closes on the key chosen,
    // which on a busy machine can take seconds. It had the activation
    // meanwhile; a window manager hands it back to the window, the offscreen
    // platform does not always, so the table does as the window manager would.
    waitUntil([&] { return shown && !QApplication::activePopupWidget(); }, Patience, [] { QTest::qWait(5); });
    if (!shown)
        ADD_FAILURE() << "no context menu showed for " << action.toStdString();
    else if (window && window->isVisible() && !window->isActiveWindow() && !activate(*window))
        ADD_FAILURE() << "the window did not become active again after the menu for " << action.toStdString();
    settle(0);
    return choice;
}

QWidget *findWidget(QWidget &window, const QString &name)
{
    static const QRegularExpression indexed(QStringLiteral(R"(^(.+)\((\d+)\)$)"));
    QString objectName = name;
    int index = -1;
    if (const auto m = indexed.match(name); m.hasMatch()) {
        objectName = m.captured(1);
        index = m.captured(2).toInt();
    }
    if (QWidget *w = findIn(window, objectName, index))
        return w;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != &window && top->isVisible())
            if (QWidget *w = findIn(*top, objectName, index))
                return w;
    return nullptr;
}

QWidget *widgetOnTop(QWidget &w, QPoint &point)
{
    QWidget *top = w.window();
    const QPoint inWindow = w.mapTo(top, w.rect().center());
    QWidget *target = top->childAt(inWindow);
    if (!target)
        target = top;
    point = target->mapFrom(top, inWindow);
    return target;
}

QString shownText(const QWidget &w)
{
    if (auto *e = qobject_cast<const QLineEdit *>(&w))
        return e->text();
    if (auto *c = qobject_cast<const QComboBox *>(&w))
        return c->currentText();
    if (auto *t = qobject_cast<const QTextEdit *>(&w))
        return t->toPlainText();
    if (auto *p = qobject_cast<const QPlainTextEdit *>(&w))
        return p->toPlainText();
    if (auto *l = qobject_cast<const QLabel *>(&w))
        return l->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(&w))
        return b->text();
    if (auto *g = qobject_cast<const QGroupBox *>(&w))
        return g->title();
    return w.windowTitle();
}

void play(QWidget &window, const std::vector<KeyboardEvent> &events)
{
    for (const KeyboardEvent &e : events) {
        switch (e.kind) {
        case KeyboardEvent::Kind::Type:
            for (const QChar c : e.text) {
                if (c.unicode() < 256)
                    QTest::keyClick(keyTarget(window), c.toLatin1());
                else // beyond Latin-1 there is no key code: the key carries its text alone
                    QTest::sendKeyEvent(QTest::Click, keyTarget(window), Qt::Key_unknown, QString(c), Qt::NoModifier);
                settle(e.msBetweenKeys);
            }
            break;
        case KeyboardEvent::Kind::Key:
            QTest::keyClick(keyTarget(window), e.key, e.modifiers);
            settle(0);
            break;
        case KeyboardEvent::Kind::Click:
        case KeyboardEvent::Kind::DoubleClick: {
            QWidget *w = findWidget(window, e.text);
            if (!w) {
                ADD_FAILURE() << "no widget named " << e.text.toStdString() << " to click";
                return;
            }
            QPoint point = w->rect().center();
            if (e.onScreen)
                w = widgetOnTop(*w, point);
            QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, point);
            if (e.kind == KeyboardEvent::Kind::DoubleClick)
                QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, point);
            settle(0);
            break;
        }
        case KeyboardEvent::Kind::Wait:
            settle(e.msBetweenKeys);
            break;
        case KeyboardEvent::Kind::Paste:
            QApplication::clipboard()->setText(e.text);
            QTest::keyClick(keyTarget(window), Qt::Key_V, Qt::ControlModifier);
            settle(0);
            break;
        case KeyboardEvent::Kind::OtherWindow:
            toOtherWindowAndBack(window);
            break;
        case KeyboardEvent::Kind::Menu:
            chooseInContextMenu(*keyTarget(window), e.text);
            break;
        }
    }
}

void runKeyboardTable(const std::function<QWidget &()> &open, const std::vector<KeyboardRow> &rows,
                      const std::function<void()> &close)
{
    for (const KeyboardRow &row : rows) {
        SCOPED_TRACE(row.name);
        QWidget &window = open();
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window, PatienceMs)) {
            ADD_FAILURE() << "the window did not become active";
            continue;
        }
        play(window, row.events);
        for (const FieldText &f : row.fields) {
            QWidget *w = findWidget(window, f.widget);
            if (!w) {
                ADD_FAILURE() << "no widget named " << f.widget.toStdString();
                continue;
            }
            EXPECT_EQ(shownText(*w).toStdString(), f.text.toStdString()) << "in " << f.widget.toStdString();
        }
        if (row.afterwards)
            row.afterwards(window);
        if (close)
            close();
    }
}

} // namespace testsupport
