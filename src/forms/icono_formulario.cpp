#include "forms/icono_formulario.h"

#include "forms/contexto_formularios.h"
#include "forms/controles.h"
#include "forms/eventos_pendientes.h"
#include "platform/utility/program_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QWidget>

namespace ModGlobal {

void AsignarIconoFormulario(QWidget &form)
{
    // The suite's resource "ICONKORVEL" is not among the program's resources:
    // the form keeps the icon it has.
    if (form.windowIcon().isNull()) {
        const std::string archivo = platform::findFileNoCase(QDir::currentPath().toStdString(), "korvel.ico");
        if (QFileInfo::exists(QString::fromStdString(archivo))) {
            QIcon icono(QString::fromStdString(archivo));
            if (!icono.isNull())
                form.setWindowIcon(icono);
        }
    }
    if (form.objectName().compare(QLatin1String("FRMMDI"), Qt::CaseInsensitive) == 0)
        return;
    for (const char *nombre : {"UtilKorvel1", "TBarRep1", "Util0011"}) {
        QWidget *barra = forms::BuscarControl(form, nombre);
        // Only a declared property counts: setting an undeclared one would
        // quietly create it.
        if (barra && barra->metaObject()->indexOfProperty("StyleBar") >= 0)
            barra->setProperty("StyleBar", gFlatToolbars());
    }
    ServirEventosPendientes();
}

} // namespace ModGlobal
