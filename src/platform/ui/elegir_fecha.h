// The date picker of Dll_Funciones::ElegirFecha as the dialog service sees
// it: the form "frmCalendario", which starts on a date and gives back the
// chosen one. The screen that shows it is installed by the program
// (qt/calendario_qt.h), so that no widget enters this library; tests answer
// the form with a date or a cancel.
#pragma once

#include "platform/ui/dialog_service.h"

#include <functional>
#include <string>

namespace platform {

class VentanaFecha : public ui::ModalForm
{
public:
    std::string formName() const override { return "frmCalendario"; }
    // The installed screen; without one nothing is chosen.
    int execModal() override;

    std::string Inicial; // "dd/mm/yyyy": the date the calendar opens on
    std::string Elegida; // "dd/mm/yyyy", or "" when the user chose nothing
};

using PantallaFecha = std::function<int(VentanaFecha &)>;
void setPantallaFecha(PantallaFecha pantalla);
bool hayPantallaFecha();

} // namespace platform
