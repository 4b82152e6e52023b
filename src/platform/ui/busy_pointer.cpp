/*
 * Holds the single installed BusyPointer in a function-local static. busyPointer lends it out, and
 * setBusyPointer swaps it in, returning ownership of the previous one.
 */
#include "platform/ui/busy_pointer.h"

#include <utility>

namespace ui {

namespace {

std::unique_ptr<BusyPointer> &installed()
{
    static std::unique_ptr<BusyPointer> pointer;
    return pointer;
}

} // namespace

BusyPointer *busyPointer()
{
    return installed().get();
}

std::unique_ptr<BusyPointer> setBusyPointer(std::unique_ptr<BusyPointer> pointer)
{
    return std::exchange(installed(), std::move(pointer));
}

} // namespace ui
