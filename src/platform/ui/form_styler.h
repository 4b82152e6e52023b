// FormStyler: how the lower subsystems (data access, start-up) give their
// windows the program's common look without depending on the form services
// that hold it. The form services install the real styler at start; until
// then, and in tests that do not care, forms keep the look they were built
// with. Tests that check that a window asked for its look install a
// RecordingFormStyler.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace ui {

class FormStyler
{
public:
    virtual ~FormStyler() = default;
    // The common look: font, palette, flat controls and the bars' palette.
    // `style` -1 takes the workstation's configured style.
    virtual void AplicarEstiloFormulario(QWidget &form, bool flat, std::int16_t style) = 0;
    // The program icon, and the workstation's toolbar setting on the form's bars.
    virtual void AsignarIconoFormulario(QWidget &form) = 0;
};

FormStyler &formStyler();
// Installs `styler` (none: forms keep their own look); returns the previous one.
std::unique_ptr<FormStyler> setFormStyler(std::unique_ptr<FormStyler> styler);

// Records every request, in order, and changes nothing.
class RecordingFormStyler : public FormStyler
{
public:
    struct Call
    {
        std::string what; // "AplicarEstiloFormulario" or "AsignarIconoFormulario"
        const QWidget *form = nullptr;
        bool flat = false;
        std::int16_t style = 0;
    };

    void AplicarEstiloFormulario(QWidget &form, bool flat, std::int16_t style) override;
    void AsignarIconoFormulario(QWidget &form) override;

    const std::vector<Call> &calls() const { return calls_; }
    // How many times `form` was styled.
    int timesStyled(const QWidget &form) const;

private:
    std::vector<Call> calls_;
};

// Installs a fresh RecordingFormStyler for the life of a test and restores
// the previous styler afterwards.
class ScopedRecordingFormStyler
{
public:
    ScopedRecordingFormStyler();
    ~ScopedRecordingFormStyler();
    RecordingFormStyler *operator->() { return current_; }
    RecordingFormStyler &operator*() { return *current_; }

private:
    RecordingFormStyler *current_;
    std::unique_ptr<FormStyler> previous_;
};

} // namespace ui
