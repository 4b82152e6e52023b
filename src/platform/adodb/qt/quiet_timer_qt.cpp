#include "platform/adodb/qt/quiet_timer_qt.h"

#include "platform/adodb/quiet_timer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace adodb {

void installQtQuietTimer()
{
    setQuietTimer([](std::chrono::milliseconds after, std::function<void()> due) {
        // A thread without a dispatcher (a plain std::thread, a program
        // without an application object) would never run the timer.
        if (!QCoreApplication::instance() || !QAbstractEventDispatcher::instance(QThread::currentThread()))
            return false;
        // Coarse: a few per cent late is nothing next to the second waited,
        // and the loop may group it with its other timers.
        QTimer::singleShot(after, Qt::CoarseTimer, std::move(due));
        return true;
    });
}

} // namespace adodb
