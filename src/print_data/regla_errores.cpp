/*
 * Builds a step runner whose handler answers each error with Ignore.
 */
#include "print_data/regla_errores.h"

#include "platform/errors/msgbox_codes.h"

namespace printdata {

rt::StepRunner pasaPorAlto()
{
    return rt::StepRunner([](const rt::Error &) { return vb::Ignore; });
}

} // namespace printdata
