// The bar's arrangement and painting skip a step that fails and go on with
// the next, reporting nothing, as the control always did. A step fails by a
// runtime error (a control array element that is missing, an overflow) or by
// an item index outside the list; anything else is a fault of ours and goes
// on up.
#pragma once

#include "platform/errors/error.h"

#include <stdexcept>

namespace bars {

template <class Paso> void guardado(Paso &&paso)
{
    try {
        paso();
    } catch (const rt::Error &) {
        // Skipped: the next step runs.
    } catch (const std::out_of_range &) {
        // Skipped: the next step runs.
    }
}

} // namespace bars
