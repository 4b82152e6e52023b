// The operator before the notice window: a recording notice (the same
// states as the window) that, where asked, presses its "Cancelar" as soon as
// it is shown, and runs a check of the test's when it opens (what had been
// shown by then, say). Installed for its scope.
#pragma once

#include "platform/ui/notice_display.h"

#include <functional>
#include <memory>
#include <utility>

namespace testsupport {

class NoticeOperator : public ui::RecordingNoticeDisplay
{
public:
    bool cancels = false;           // presses "Cancelar" once the notice is up
    std::function<void()> onOpen{}; // runs as the notice opens

    void CartelInicio(const std::string &Titulo, bool PermiteCancelar) override
    {
        RecordingNoticeDisplay::CartelInicio(Titulo, PermiteCancelar);
        ++opened_;
        if (onOpen)
            onOpen();
    }
    void CartelMostrar(bool &Cancelado, const ui::NoticeLine &L1 = std::nullopt,
                       const ui::NoticeLine &l2 = std::nullopt, const ui::NoticeLine &l3 = std::nullopt) override
    {
        if (cancels)
            pressCancel();
        RecordingNoticeDisplay::CartelMostrar(Cancelado, L1, l2, l3);
    }
    void CartelCerrar() override
    {
        RecordingNoticeDisplay::CartelCerrar();
        ++closed_;
    }
    int opened() const { return opened_; }
    int closed() const { return closed_; }

private:
    int opened_ = 0;
    int closed_ = 0;
};

// Installs a NoticeOperator for the scope; the notice before comes back after.
class ScopedNoticeOperator
{
public:
    ScopedNoticeOperator()
    {
        auto own = std::make_unique<NoticeOperator>();
        current_ = own.get();
        previous_ = ui::setNoticeDisplay(std::move(own));
    }
    ~ScopedNoticeOperator() { ui::setNoticeDisplay(std::move(previous_)); }
    ScopedNoticeOperator(const ScopedNoticeOperator &) = delete;
    ScopedNoticeOperator &operator=(const ScopedNoticeOperator &) = delete;
    NoticeOperator *operator->() { return current_; }
    NoticeOperator &operator*() { return *current_; }

private:
    NoticeOperator *current_;
    std::unique_ptr<ui::NoticeDisplay> previous_;
};

} // namespace testsupport
