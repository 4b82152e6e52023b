// Connects the form services to the interfaces through which the lower
// subsystems reach them (ui::formStyler, ui::noticeDisplay), and gives the
// application the program's icon. Start-up calls it once, after the
// application object exists; the notice is let go when the application quits.
#pragma once

#include "platform/ui/form_styler.h"

namespace forms {

// The common look through the interface of the lower subsystems.
class EstiloFormulario : public ui::FormStyler
{
public:
    void AplicarEstiloFormulario(QWidget &form, bool flat, std::int16_t style) override;
    void AsignarIconoFormulario(QWidget &form) override;
};

void InstalarServiciosFormulario();

} // namespace forms
