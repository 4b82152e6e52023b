#include "forms/servicios_formulario.h"

#include "forms/dll_display.h"
#include "forms/estilo_formulario.h"
#include "forms/icono_formulario.h"
#include "forms/imagenes.h"
#include "platform/adodb/qt/quiet_timer_qt.h"
#include "platform/adodb/quiet_timer.h"
#include "platform/adodb/statement_pulse.h"
#include "platform/ui/qt/busy_pointer_qt.h"

#include <QApplication>
#include <QEventLoop>
#include <QIcon>

namespace forms {

void EstiloFormulario::AplicarEstiloFormulario(QWidget &form, bool flat, std::int16_t style)
{
    ModGlobal::AplicarEstiloFormulario(form, flat, style);
}

void EstiloFormulario::AsignarIconoFormulario(QWidget &form)
{
    ModGlobal::AsignarIconoFormulario(form);
}

void InstalarServiciosFormulario()
{
    ui::setFormStyler(std::make_unique<EstiloFormulario>());
    ui::setNoticeDisplay(std::make_unique<Dll_Display>());
    ui::setBusyPointer(std::make_unique<ui::QtBusyPointer>());
    // While a long statement runs the notice windows keep painting; the
    // operator's clicks and keys wait for the statement's end.
    adodb::setStatementPulse([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    // Rows written by single statements reach the database file once the
    // program is quiet, from its own event loop.
    adodb::installQtQuietTimer();
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QApplication::setWindowIcon(IconoPrograma());
        // The notice window must go while the application still exists.
        QObject::connect(app, &QCoreApplication::aboutToQuit, [] {
            adodb::setStatementPulse({});
            adodb::setQuietTimer({});
            ui::setNoticeDisplay(nullptr);
        });
    }
}

} // namespace forms
