#include "forms/servicios_formulario.h"

#include "forms/dll_display.h"
#include "forms/estilo_formulario.h"
#include "forms/icono_formulario.h"
#include "forms/imagenes.h"

#include <QApplication>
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
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QApplication::setWindowIcon(IconoPrograma());
        // The notice window must go while the application still exists.
        QObject::connect(app, &QCoreApplication::aboutToQuit, [] { ui::setNoticeDisplay(nullptr); });
    }
}

} // namespace forms
