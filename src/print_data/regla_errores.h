// The builder's error rule: a failing operation has no effect and the work
// goes on with the next one, showing nothing and logging nothing (what the
// data-access object itself shows for a failed statement stays its own).
#pragma once

#include "platform/errors/step_runner.h"

namespace printdata {

rt::StepRunner pasaPorAlto();

} // namespace printdata
