// The busy pointer as Qt's override cursor (the wait cursor), stacked as Qt
// stacks it; nothing while the application has no screen.
#pragma once

#include "platform/ui/busy_pointer.h"

namespace ui {

class QtBusyPointer : public BusyPointer
{
public:
    void show() override;
    void restore() override;
    void restoreAll() override;
};

} // namespace ui
