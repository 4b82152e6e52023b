// The send window's tests: the window object as a run starts (no routes
// installed, not silent, shown before sending, no attachment, link or
// event), the program-wide values of the sending module cleared, the
// executable "trelvox" and the user "ADMIN"; the window unloaded afterwards.
#pragma once

#include "sending_fixture.h"

namespace sendingtest {

class VentanaEnvioTest : public SendingTest
{
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace sendingtest
