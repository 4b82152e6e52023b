/*
 * Runs one step under the runner's handler: a thrown rt::Error, or a std::exception mapped by
 * asError, is recorded and handed over, and the answer retries the step, passes it over or leaves
 * the routine.
 */
#include "platform/errors/step_runner.h"

#include "platform/errors/msgbox_codes.h"

#include <new>

namespace rt {

Error StepRunner::asError(const std::exception &e)
{
    if (dynamic_cast<const std::bad_alloc *>(&e))
        return Error(7, "Out of memory", "trelvox");
    // The runtime reports failures of outside components as automation errors.
    return Error(440, e.what(), "trelvox");
}

bool StepRunner::operator()(const std::function<void()> &step)
{
    while (!left_) {
        std::optional<Error> failure;
        try {
            step();
            return true;
        } catch (const Error &e) {
            failure = e;
        } catch (const std::exception &e) {
            failure = asError(e);
        }
        lastError_ = failure;
        // With no handler the answer is Abort, which leaves the routine.
        lastAnswer_ = handler_ ? handler_(*failure) : vb::Abort;
        if (lastAnswer_ == vb::Retry)
            continue;
        if (lastAnswer_ == vb::Ignore)
            return true;
        // Once set, left_ keeps every later call from running its step.
        left_ = true;
    }
    return false;
}

} // namespace rt
