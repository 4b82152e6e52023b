/*
 * Builds a report engine error from the given number and description, with "Report engine" as its
 * source.
 */
#include "platform/report/engine_errors.h"

#include "platform/errors/error.h"

namespace report {

rt::Error engineError(std::int32_t number, const std::string &description)
{
    return rt::Error(number, description, "Report engine");
}

} // namespace report
