/*
 * Serves pending events once, leaving out user input; a static flag, cleared by a guard's
 * destructor even on an exception, stops nested rounds.
 */
#include "forms/eventos_pendientes.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace ModGlobal {

void ServirEventosPendientes()
{
    static bool sirviendo = false;
    if (sirviendo || !QCoreApplication::instance())
        return;
    sirviendo = true;
    struct Fin
    {
        ~Fin() { sirviendo = false; }
    } fin;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace ModGlobal
