/*
 * Puts a start-up status text on any open top-level window whose name matches the splash or the
 * main frame, compared without regard to case. The splash shows it in its title, after a fixed
 * prefix, and in its version label, which is made visible; the main frame shows it in its
 * button-bar label. Each widget is repainted at once so the text shows even when no events are
 * served.
 */
#include "forms/estado_inicio.h"

#include "forms/controles.h"
#include "forms/eventos_pendientes.h"
#include "platform/runtime/strings.h"

#include <QApplication>
#include <QWidget>

namespace ModGlobal {

void MostrarEstadoInicio(const std::string &texto, bool procesarEventos)
{
    // Trimmed first, so text made only of spaces also becomes "...".
    std::string t = rt::Trim(texto);
    if (t.empty())
        t = "...";
    for (QWidget *form : QApplication::topLevelWidgets()) {
        const QString nombre = form->objectName();
        if (nombre.compare(QLatin1String("frmsplash"), Qt::CaseInsensitive) == 0) {
            form->setWindowTitle(QString::fromStdString("TALVEX GESTION - " + t));
            if (QWidget *version = forms::BuscarControl(*form, "lblVersion")) {
                forms::PonerCaption(*version, t);
                version->setVisible(true);
                version->repaint();
            }
            form->repaint();
        } else if (nombre.compare(QLatin1String("frmmdi"), Qt::CaseInsensitive) == 0) {
            if (QWidget *etiqueta = forms::BuscarControl(*form, "LblDescBotonera")) {
                forms::PonerCaption(*etiqueta, t);
                etiqueta->repaint();
            }
        }
    }
    if (procesarEventos)
        ServirEventosPendientes();
}

} // namespace ModGlobal
