// Counts the events of one type that reach a widget (its paints, its
// activations, its close requests, the double clicks Qt hands it), for the
// tests that must know such an event came before they judge what it did.
// The widget may go first; the count then stays as it was.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace testsupport {

class EventCount : public QObject
{
public:
    EventCount(QWidget &widget, QEvent::Type type);
    ~EventCount() override;

    int count() const { return count_; }
    void reset() { count_ = 0; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> widget_;
    QEvent::Type type_;
    int count_ = 0;
};

} // namespace testsupport
