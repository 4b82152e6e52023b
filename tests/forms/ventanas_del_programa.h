// The program's windows as main() sets them up for the screen: real boxes
// (ui::QtDialogs), every window standing above the one it opened over, the
// faces the windows were designed with, Qt's own texts in Spanish and the
// form services (the common look, the notice window, the busy pointer). For
// the tests that meet the windows as the operator does; what it changed is
// put back when it goes. The widget application must exist.
#pragma once

#include "platform/ui/busy_pointer.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/form_styler.h"
#include "platform/ui/notice_display.h"

#include <memory>

namespace formstest {

class VentanasDelPrograma
{
public:
    VentanasDelPrograma();
    ~VentanasDelPrograma();
    VentanasDelPrograma(const VentanasDelPrograma &) = delete;
    VentanasDelPrograma &operator=(const VentanasDelPrograma &) = delete;

private:
    std::unique_ptr<ui::DialogService> dialogos_;
    std::unique_ptr<ui::FormStyler> estilo_;
    std::unique_ptr<ui::NoticeDisplay> aviso_;
    std::unique_ptr<ui::BusyPointer> puntero_;
};

} // namespace formstest
