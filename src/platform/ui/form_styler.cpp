/*
 * Keeps one process-wide styler behind formStyler(), starting as a styler that changes nothing.
 * setFormStyler swaps it and returns the old one so a caller can put it back.
 * ScopedRecordingFormStyler relies on that swap: its constructor installs a new recorder and keeps
 * the old styler, and its destructor reinstalls it.
 */
#include "platform/ui/form_styler.h"

namespace ui {
namespace {

// Until the form services are installed a window keeps the look it was built with.
class NoStyling : public FormStyler
{
public:
    void AplicarEstiloFormulario(QWidget &, bool, std::int16_t) override {}
    void AsignarIconoFormulario(QWidget &) override {}
};

std::unique_ptr<FormStyler> &current()
{
    // A function-local static exists before its first use, whatever order static initialisation
    // runs in.
    static std::unique_ptr<FormStyler> styler = std::make_unique<NoStyling>();
    return styler;
}

} // namespace

FormStyler &formStyler()
{
    return *current();
}

std::unique_ptr<FormStyler> setFormStyler(std::unique_ptr<FormStyler> styler)
{
    auto previous = std::move(current());
    // A null argument installs a do-nothing styler, so formStyler() never dereferences an empty
    // pointer.
    current() = styler ? std::move(styler) : std::make_unique<NoStyling>();
    return previous;
}

void RecordingFormStyler::AplicarEstiloFormulario(QWidget &form, bool flat, std::int16_t style)
{
    calls_.push_back({"AplicarEstiloFormulario", &form, flat, style});
}

void RecordingFormStyler::AsignarIconoFormulario(QWidget &form)
{
    calls_.push_back({"AsignarIconoFormulario", &form, false, 0});
}

int RecordingFormStyler::timesStyled(const QWidget &form) const
{
    int n = 0;
    for (const auto &call : calls_)
        if (call.form == &form && call.what == "AplicarEstiloFormulario")
            ++n;
    return n;
}

ScopedRecordingFormStyler::ScopedRecordingFormStyler()
{
    auto recording = std::make_unique<RecordingFormStyler>();
    // The pointer is taken before the move; current() owns the recorder from then on.
    current_ = recording.get();
    previous_ = setFormStyler(std::move(recording));
}

ScopedRecordingFormStyler::~ScopedRecordingFormStyler()
{
    setFormStyler(std::move(previous_));
}

} // namespace ui
