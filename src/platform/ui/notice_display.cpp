/*
 * Holds the program's one notice behind noticeDisplay(), starting as one that shows nothing and
 * always reports no cancel; setNoticeDisplay swaps it and returns the old one.
 * RecordingNoticeDisplay runs a small state cycle: CartelInicio opens the notice, CartelMostrar
 * updates lines and reports any cancel set by pressCancel, and CartelCerrar clears all of it. The
 * scoped class installs a recorder and reinstalls the previous notice when it is destroyed.
 */
#include "platform/ui/notice_display.h"

namespace ui {
namespace {

class NoNotice : public NoticeDisplay
{
public:
    void CartelInicio(const std::string &, bool) override {}
    void CartelMostrar(bool &Cancelado, const NoticeLine &, const NoticeLine &, const NoticeLine &) override
    {
        // The flag is written on every call, so a caller's loop never reads a value left unset.
        Cancelado = false;
    }
    void CartelCerrar() override {}
    void Siempre_Visible(bool) override {}
};

std::unique_ptr<NoticeDisplay> &current()
{
    static std::unique_ptr<NoticeDisplay> display = std::make_unique<NoNotice>();
    return display;
}

std::string yesNo(bool value)
{
    return value ? "True" : "False";
}

} // namespace

NoticeDisplay &noticeDisplay()
{
    return *current();
}

std::unique_ptr<NoticeDisplay> setNoticeDisplay(std::unique_ptr<NoticeDisplay> display)
{
    auto previous = std::move(current());
    current() = display ? std::move(display) : std::make_unique<NoNotice>();
    return previous;
}

std::string noticeLineText(const rt::Variant &value)
{
    if (value.isNull() || value.isEmpty())
        return {};
    return value.toString();
}

void RecordingNoticeDisplay::CartelInicio(const std::string &Titulo, bool PermiteCancelar)
{
    // An open notice keeps its lines and a pending cancel request.
    open_ = true;
    title_ = Titulo;
    cancelAllowed_ = PermiteCancelar;
    calls_.push_back({"CartelInicio", {Titulo, yesNo(PermiteCancelar)}});
}

void RecordingNoticeDisplay::CartelMostrar(bool &Cancelado, const NoticeLine &L1, const NoticeLine &l2,
                                           const NoticeLine &l3)
{
    const NoticeLine *given[] = {&L1, &l2, &l3};
    // Only the lines given change. With lines "a", "b", "c" and only L1 given as "x", the notice
    // then holds "x", "b", "c".
    for (std::size_t i = 0; i < 3; ++i)
        if (given[i]->has_value())
            lines_[i] = noticeLineText(**given[i]);
    // The request stays set until CartelCerrar, so every later call reports it.
    Cancelado = cancelRequested_;
    // Records all three lines as they stand after the update, not the arguments.
    calls_.push_back({"CartelMostrar", lines_});
}

void RecordingNoticeDisplay::CartelCerrar()
{
    open_ = false;
    cancelRequested_ = false;
    cancelAllowed_ = false;
    onTop_ = false;
    // Resized to exactly three lines, so line(0) to line(2) stay valid after closing.
    lines_.assign(3, std::string());
    title_.clear();
    calls_.push_back({"CartelCerrar", {}});
}

void RecordingNoticeDisplay::Siempre_Visible(bool valor)
{
    onTop_ = valor;
    calls_.push_back({"Siempre_Visible", {yesNo(valor)}});
}

void RecordingNoticeDisplay::pressCancel()
{
    // A click on a closed notice, or on one opened without a cancel button, is ignored.
    if (open_ && cancelAllowed_)
        cancelRequested_ = true;
}

ScopedRecordingNoticeDisplay::ScopedRecordingNoticeDisplay()
{
    auto recording = std::make_unique<RecordingNoticeDisplay>();
    current_ = recording.get();
    previous_ = setNoticeDisplay(std::move(recording));
}

ScopedRecordingNoticeDisplay::~ScopedRecordingNoticeDisplay()
{
    setNoticeDisplay(std::move(previous_));
}

} // namespace ui
