// A test fixture `Base` whose windows are met on a real desktop
// (real_desktop.h): the desktop starts before the widget application is made
// and before `Base` sets up; a machine without the desktop's programs skips
// the test, saying which are missing. And the operator's answer to the print
// server's password window, typed as the operator types it.
#pragma once

#include "qt_application.h"
#include "real_desktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace testsupport {

template <class Base> class OnTheDesktop : public Base
{
protected:
    void SetUp() override
    {
        if (const std::string missing = RealDesktop::missingPrograms(); !missing.empty())
            GTEST_SKIP() << "A real desktop needs " << missing
                         << ", which this machine lacks (scripts/setup "
                            "installs them)";
        ASSERT_EQ(RealDesktop::start(), "");
        qtApplication();
        Base::SetUp();
    }
};

// The program's password window for the print server, up.
QWidget *printPasswordWindow();
// That window up and active for the window manager and for Qt, the focus in
// its "Usuario": what the operator types goes there.
bool printPasswordWindowReady();
// The user typed over the one offered, Tab, the password and Return, to the
// window with the focus.
void typeUserAndPassword(const std::string &user, const std::string &password);
// The steps of the operator who answers the password window: waits for it
// ready for the keys, pauses `pause`, types the user and the password.
void answerPasswordAfter(DesktopScript &script, std::chrono::milliseconds pause, const std::string &user,
                         const std::string &password);

} // namespace testsupport
