// The report request form's named templates: the template list and its
// toolbar turn an action word into a call of the template service, under
// the context of the working mode ("rp_ventas" or "rp_compras").
#include "report_form/rp_trelvox.h"

#include "data/login_values.h"
#include "forms/formulario_guardable_qt.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>

namespace {

const char *const TituloAviso = "Aviso al Operador";

} // namespace

void Rp_Trelvox::conectarPlantillas()
{
    connect(CboPlantilla, &QComboBox::activated, this, [this] { CboPlantilla_Click(); });
    QAction *aplicar = TbarPlantilla->defaultAction();
    if (!aplicar)
        return;
    connect(aplicar, &QAction::triggered, this,
            [this, aplicar] { TbarPlantilla_ButtonClick(rt::Trim(aplicar->objectName().toStdString())); });
    if (!aplicar->menu())
        return;
    for (QAction *entrada : aplicar->menu()->actions())
        connect(entrada, &QAction::triggered, this,
                [this, entrada] { TbarPlantilla_ButtonMenuClick(rt::Trim(entrada->text().toStdString())); });
}

void Rp_Trelvox::TbarPlantilla_ButtonClick(const std::string &Key)
{
    AplicarPlantilla(rt::Trim(Key));
}

void Rp_Trelvox::TbarPlantilla_ButtonMenuClick(const std::string &Texto)
{
    AplicarPlantilla(rt::Trim(Texto));
}

void Rp_Trelvox::CboPlantilla_Click()
{
    // Choosing a name applies it at once.
    AplicarPlantilla("Aplicar");
}

void Rp_Trelvox::AplicarPlantilla(const std::string &Accion)
{
    // A failing statement is skipped; the service reports nothing either.
    rt::StepRunner run([](const rt::Error &) { return vb::Ignore; });

    std::string prefijo = "rp_ventas";
    run([&] {
        if (rt::UCase(data::loginValues().gModo) == "C")
            prefijo = "rp_compras";
    });

    const std::string nombre = CboPlantilla->currentText().toStdString();
    if (rt::Trim(nombre).empty()) {
        run([&] { ui::dialogs().msgBox("Debe seleccionar una plantilla", vb::OKOnly + vb::Information, TituloAviso); });
        return;
    }

    // A name cut to fit the stored key would be another template's: refused
    // before anything is read, written or deleted.
    const long largo = ModGlobal::LargoMaximoPlantilla(prefijo, *this);
    if (rt::Len(nombre) > largo) {
        ui::dialogs().msgBox("El nombre de la plantilla no puede tener más de " + std::to_string(largo) + " caracteres",
                             vb::OKOnly + vb::Information, TituloAviso);
        return;
    }
    const auto informa = [&](const std::string &que, const std::string &error) {
        if (!error.empty())
            ui::dialogs().msgBox("No se pudo " + que + " la plantilla " + nombre + "\r\n" + error,
                                 vb::OKOnly + vb::Critical, TituloAviso);
    };

    const std::string accion = rt::UCase(Accion);
    if (accion == "APLICAR") {
        run([&] { ModGlobal::RecuperarPlantilla(prefijo, *this); });
    } else if (accion == "GRABAR") {
        std::string error;
        run([&] { error = ModGlobal::GrabarPlantilla(prefijo, *this); });
        informa("grabar", run.lastError() && error.empty() ? run.lastError()->description() : error);
    } else if (accion == "ELIMINAR") {
        int respuesta = vb::No;
        run([&] {
            respuesta = ui::dialogs().msgBox("Seguro desea borrar la plantilla " + nombre,
                                             vb::YesNo + vb::DefaultButton2, TituloAviso);
        });
        if (respuesta == vb::Yes) {
            ModGlobal::PlantillaEliminada hecho;
            run([&] { hecho = ModGlobal::EliminarPlantilla(prefijo, *this); });
            informa("borrar", hecho.error);
            // A confirmed delete that found nothing is not passed as done.
            if (hecho.error.empty() && hecho.filas == 0)
                ui::dialogs().msgBox("No se encontró la plantilla " + nombre, vb::OKOnly + vb::Information,
                                     TituloAviso);
        }
    }
}
