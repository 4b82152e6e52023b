#include "ventanas_del_programa.h"

#include "forms/servicios_formulario.h"
#include "platform/adodb/statement_pulse.h"
#include "platform/ui/qt/fuentes_qt.h"
#include "platform/ui/qt/qt_dialogs.h"
#include "platform/ui/qt/traducciones_qt.h"
#include "platform/ui/qt/window_owners.h"

namespace formstest {

VentanasDelPrograma::VentanasDelPrograma()
{
    ui::installFontSubstitutions();
    ui::installSpanishTranslations();
    dialogos_ = ui::setDialogs(std::make_unique<ui::QtDialogs>());
    ui::installWindowOwners();
    estilo_ = ui::setFormStyler(nullptr);
    aviso_ = ui::setNoticeDisplay(nullptr);
    puntero_ = ui::setBusyPointer(nullptr);
    forms::InstalarServiciosFormulario();
}

VentanasDelPrograma::~VentanasDelPrograma()
{
    adodb::setStatementPulse({});
    ui::setBusyPointer(std::move(puntero_));
    ui::setNoticeDisplay(std::move(aviso_));
    ui::setFormStyler(std::move(estilo_));
    ui::setDialogs(std::move(dialogos_));
}

} // namespace formstest
