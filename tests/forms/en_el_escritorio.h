// A test fixture `Base` whose windows are met on a real desktop
// (tests/support/real_desktop.h) set up as the program sets them up
// (VentanasDelPrograma). The desktop starts before `Base` makes the widget
// application; a machine without the desktop's programs skips the test and
// says which are missing. A fixture that adds to SetUp goes on only when
// `listo()`; its own closing steps go in `alTerminar`, which runs while the
// program's windows are still set up.
#pragma once

#include "ventanas_del_programa.h"

#include "qt_application.h"
#include "real_desktop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace formstest {

template <class Base> class EnElEscritorio : public Base
{
protected:
    void SetUp() override
    {
        if (const std::string falta = testsupport::RealDesktop::missingPrograms(); !falta.empty())
            GTEST_SKIP() << "A real desktop needs " << falta
                         << ", which this machine lacks (scripts/setup installs them)";
        ASSERT_EQ(testsupport::RealDesktop::start(), "");
        Base::SetUp();
        testsupport::qtApplication();
        programa_ = std::make_unique<VentanasDelPrograma>();
    }
    void TearDown() override
    {
        if (!programa_)
            return;
        alTerminar();
        programa_.reset();
        Base::TearDown();
    }
    virtual void alTerminar() {}
    bool listo() const { return programa_ != nullptr; }

private:
    std::unique_ptr<VentanasDelPrograma> programa_;
};

} // namespace formstest
