/*
 * Holds the single report window in a static pointer: instance creates it lazily, and unload
 * resets it.
 */
#include "report_form/frm_rt_crystal2.h"

#include <memory>

namespace {
std::unique_ptr<frm_RT_Crystal2> &window()
{
    static std::unique_ptr<frm_RT_Crystal2> w;
    return w;
}
} // namespace

frm_RT_Crystal2 &frm_RT_Crystal2::instance()
{
    if (!window())
        window() = std::make_unique<frm_RT_Crystal2>();
    return *window();
}

void frm_RT_Crystal2::unload()
{
    window().reset();
}
