// The data layer's quiet timer from Qt's loop, as the program installs it
// (it has its application before its first statement), for the object's
// life. Needs trelvox_adodb_qt and the tests' Qt application.
#pragma once

#include "platform/adodb/qt/quiet_timer_qt.h"
#include "platform/adodb/quiet_timer.h"
#include "qt_application.h"

namespace adodb::test {

class QuietTimerInstalled
{
public:
    QuietTimerInstalled()
    {
        testsupport::qtApplication();
        installQtQuietTimer();
    }
    ~QuietTimerInstalled() { setQuietTimer({}); }
    QuietTimerInstalled(const QuietTimerInstalled &) = delete;
    QuietTimerInstalled &operator=(const QuietTimerInstalled &) = delete;
};

} // namespace adodb::test
