/*
 * Loads the three lookup-box pictures from Qt resources under :/lookup/; a missing resource gives
 * a null QPixmap.
 */
#include "controls/lookup/imagenes_busqueda.h"

#include <QPixmap>
#include <QString>

namespace lookup {

QPixmap ImagenAceptar()
{
    return QPixmap(QStringLiteral(":/lookup/aceptar.png"));
}

QPixmap ImagenAgregar()
{
    return QPixmap(QStringLiteral(":/lookup/agregar.png"));
}

QPixmap ImagenCerrar()
{
    return QPixmap(QStringLiteral(":/lookup/cerrar.png"));
}

} // namespace lookup
