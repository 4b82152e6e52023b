#include "platform/adodb/qt/quiet_timer_qt.h"

#include "platform/adodb/quiet_timer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace adodb {

namespace {

// Coarse: a few per cent late is nothing next to the second waited, and the
// loop may group it with its other timers.
void runOnThisThreadIn(std::chrono::milliseconds after, std::function<void()> due)
{
    QTimer::singleShot(after, Qt::CoarseTimer, std::move(due));
}

} // namespace

void installQtQuietTimer()
{
    setQuietTimer([](std::chrono::milliseconds after, std::function<void()> due) {
        // A thread without a dispatcher (a plain std::thread, a program
        // without an application object) would never run the timer.
        QCoreApplication *application = QCoreApplication::instance();
        QThread *thread = QThread::currentThread();
        if (!application || !QAbstractEventDispatcher::instance(thread))
            return false;
        if (thread == application->thread()) {
            runOnThisThreadIn(after, std::move(due));
            return true;
        }
        // A worker thread's timers end with it: a thread that ends before
        // the second is up hands what is due to the program's own thread,
        // for the time left, so that the connection is never left waiting
        // for a timer that cannot come.
        auto pending = std::make_shared<std::function<void()>>(std::move(due));
        // A thread may end after the application object is gone: then there
        // is no loop left to hand the timer to.
        const QPointer<QCoreApplication> programa(application);
        const QDeadlineTimer deadline(after);
        auto *timer = new QTimer;
        timer->setSingleShot(true);
        timer->setTimerType(Qt::CoarseTimer);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, pending] {
            timer->deleteLater();
            std::function<void()> run = std::move(*pending);
            *pending = nullptr;
            if (run)
                run();
        });
        QObject::connect(
            thread, &QThread::finished, timer,
            [timer, pending, deadline, programa] {
                timer->deleteLater();
                if (!*pending || !programa)
                    return;
                std::function<void()> run = std::move(*pending);
                *pending = nullptr;
                const auto left = std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime()));
                QMetaObject::invokeMethod(
                    programa.data(),
                    [left, run = std::move(run)]() mutable { runOnThisThreadIn(left, std::move(run)); },
                    Qt::QueuedConnection);
            },
            Qt::DirectConnection);
        timer->start(after);
        return true;
    });
}

} // namespace adodb
