/*
 * Loads the form-service pictures from the resource prefix :/forms/, naming each file with the
 * patterns the drawing program writes; a number out of range returns a null pixmap without looking
 * at the resources.
 */
#include "forms/imagenes.h"

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace forms {
namespace {
QPixmap cargar(const QString &nombre)
{
    return QPixmap(QStringLiteral(":/forms/") + nombre);
}
} // namespace

QPixmap CuadroCartel(int numero)
{
    if (numero < 1 || numero > 12)
        return {};
    return cargar(QString("cartel_%1.png").arg(numero, 2, 10, QChar('0')));
}

QPixmap CuadroEstado(int conjunto, int cuadro)
{
    if (conjunto < 1 || conjunto > 14 || cuadro < 0 || cuadro > 2)
        return {};
    // Set 3, frame 1 loads estado_03_1.png: the set is zero-padded to two digits, the frame is
    // not.
    return cargar(QString("estado_%1_%2.png").arg(conjunto, 2, 10, QChar('0')).arg(cuadro));
}

QPixmap ImagenMensaje(int indice)
{
    if (indice < 0 || indice > 4)
        return {};
    return cargar(QString("mensaje_%1.png").arg(indice));
}

QIcon IconoPrograma()
{
    return QIcon(QStringLiteral(":/forms/programa.png"));
}

} // namespace forms
