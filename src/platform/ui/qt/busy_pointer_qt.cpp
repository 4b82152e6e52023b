/*
 * Pushes and pops Qt's wait cursor. Each call is skipped when the running application is not a
 * QGuiApplication.
 */
#include "platform/ui/qt/busy_pointer_qt.h"

#include <QCursor>
#include <QGuiApplication>

namespace ui {

namespace {

bool withScreen()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

void QtBusyPointer::show()
{
    if (withScreen())
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void QtBusyPointer::restore()
{
    if (withScreen())
        QGuiApplication::restoreOverrideCursor();
}

void QtBusyPointer::restoreAll()
{
    // Pops every override cursor on Qt's shared stack until none is left, whoever pushed it.
    if (withScreen())
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
}

} // namespace ui
