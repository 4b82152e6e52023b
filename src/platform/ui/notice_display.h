// NoticeDisplay: the notice window that long work on the user-interface
// thread shows (three lines of text, an animation and, where allowed, a
// cancel button). Callers in every subsystem reach the program's one notice
// through noticeDisplay(); the form services install the window at start.
// Until then the notice shows nothing and never reports a cancel request.
// Tests install a RecordingNoticeDisplay, which keeps the same states as the
// window and records every call.
#pragma once

#include "platform/runtime/variant.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// A line of CartelMostrar: not given (keeps its text), or any value (Null
// empties the line).
using NoticeLine = std::optional<rt::Variant>;

class NoticeDisplay
{
public:
    virtual ~NoticeDisplay() = default;
    // Opens the notice (or re-titles an open one); the call returns at once.
    virtual void CartelInicio(const std::string &Titulo, bool PermiteCancelar) = 0;
    // Shows the given lines, tells whether the user asked to cancel, and lets
    // the window serve its pending events.
    virtual void CartelMostrar(bool &Cancelado, const NoticeLine &L1 = std::nullopt,
                               const NoticeLine &l2 = std::nullopt, const NoticeLine &l3 = std::nullopt) = 0;
    virtual void CartelCerrar() = 0;
    // Puts the notice into the always-on-top band or takes it out.
    virtual void Siempre_Visible(bool valor) = 0;
};

NoticeDisplay &noticeDisplay();
// Installs `display` (none: a notice that shows nothing); returns the previous one.
std::unique_ptr<NoticeDisplay> setNoticeDisplay(std::unique_ptr<NoticeDisplay> display);

// A notice without a window: keeps the title, lines, cancel request and
// always-on-top state as the window would, and records every call.
class RecordingNoticeDisplay : public NoticeDisplay
{
public:
    struct Call
    {
        std::string what;              // "CartelInicio", "CartelMostrar", "CartelCerrar", "Siempre_Visible"
        std::vector<std::string> args; // title and "True"/"False"; the three lines after the call; the value
    };

    void CartelInicio(const std::string &Titulo, bool PermiteCancelar) override;
    void CartelMostrar(bool &Cancelado, const NoticeLine &L1 = std::nullopt, const NoticeLine &l2 = std::nullopt,
                       const NoticeLine &l3 = std::nullopt) override;
    void CartelCerrar() override;
    void Siempre_Visible(bool valor) override;

    // As a click on the cancel button: later CartelMostrar calls report it
    // until the notice is closed. Without a cancel button there is nothing to click.
    void pressCancel();

    const std::vector<Call> &calls() const { return calls_; }
    bool isOpen() const { return open_; }
    const std::string &title() const { return title_; }
    const std::string &line(int index) const { return lines_.at(static_cast<std::size_t>(index)); }
    bool cancelAllowed() const { return cancelAllowed_; }
    bool alwaysOnTop() const { return onTop_; }

private:
    std::vector<Call> calls_;
    bool open_ = false;
    bool cancelAllowed_ = false;
    bool cancelRequested_ = false;
    bool onTop_ = false;
    std::string title_;
    std::vector<std::string> lines_ = std::vector<std::string>(3);
};

class ScopedRecordingNoticeDisplay
{
public:
    ScopedRecordingNoticeDisplay();
    ~ScopedRecordingNoticeDisplay();
    RecordingNoticeDisplay *operator->() { return current_; }
    RecordingNoticeDisplay &operator*() { return *current_; }

private:
    RecordingNoticeDisplay *current_;
    std::unique_ptr<NoticeDisplay> previous_;
};

// The text of a notice line: Null (and Empty) give "", any other value its text.
std::string noticeLineText(const rt::Variant &value);

} // namespace ui
