#include "event_count.h"

namespace testsupport {

EventCount::EventCount(QWidget &widget, QEvent::Type type) : widget_(&widget), type_(type)
{
    widget.installEventFilter(this);
}

EventCount::~EventCount()
{
    if (widget_)
        widget_->removeEventFilter(this);
}

bool EventCount::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == type_)
        ++count_;
    return false;
}

} // namespace testsupport
