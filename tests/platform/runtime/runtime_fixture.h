// Every runtime test runs under pinned regional settings, Spanish
// (Argentina) unless the test says otherwise, so that neither the host nor
// another test decides how a number or a date reads.
#pragma once

#include "platform/errors/error.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/regional.h"

#include <gtest/gtest.h>

namespace rt::test {

class RuntimeTest : public ::testing::Test
{
protected:
    RegionalScope regionalScope{RegionalSettings::spanishArgentina()};
};

inline DateTime at(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0, int ms = 0)
{
    return DateTime::fromParts({y, m, d, hh, mm, ss, ms});
}

// Runs `f` and gives the runtime error number it raised, 0 when none.
template <class F> int errorOf(F &&f)
{
    try {
        f();
    } catch (const Error &e) {
        return e.number();
    }
    return 0;
}

} // namespace rt::test
