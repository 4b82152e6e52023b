// StepRunner: the trap-and-ask error handling of the original routines.
// A routine runs its statements as steps; a step that throws goes to the
// routine's error handler, whose answer decides: Retry runs the same step
// again, Ignore goes on with the next step, anything else leaves the routine
// (every later step is skipped). A routine reads like its statement list:
//
//     rt::StepRunner run(handler);
//     run([&] { first(); });
//     run([&] { second(); });
//     if (!run) return;         // left: nothing more to do
//
#pragma once

#include "platform/errors/error.h"

#include <functional>
#include <optional>

namespace rt {

class StepRunner
{
public:
    // Receives the error of a failing step and answers with a message-box code.
    using Handler = std::function<int(const Error &)>;

    explicit StepRunner(Handler handler) : handler_(std::move(handler)) {}

    // Runs `step` unless the routine was left. Returns true while the routine goes on.
    bool operator()(const std::function<void()> &step);

    // Like operator(), for steps whose value the routine needs; `fallback` when the step
    // was skipped or ignored.
    template <typename T> T value(const std::function<T()> &step, T fallback = T{})
    {
        T result = fallback;
        (*this)([&] { result = step(); });
        return result;
    }

    explicit operator bool() const { return !left_; }
    bool left() const { return left_; }
    void leave() { left_ = true; }

    // The last error handed to the handler and the answer it gave (0 when none).
    const std::optional<Error> &lastError() const { return lastError_; }
    int lastAnswer() const { return lastAnswer_; }

    // Any exception that is not an rt::Error reaches the handler as one of these.
    static Error asError(const std::exception &e);

private:
    Handler handler_;
    bool left_ = false;
    std::optional<Error> lastError_;
    int lastAnswer_ = 0;
};

} // namespace rt
