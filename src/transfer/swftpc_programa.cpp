/*
 * Both overloads hand their job, given as values or as text, to one template that builds the Qt
 * transfer windows and runs the general EjecutarFTP on them.
 */
#include "transfer/swftpc_programa.h"

#include "forms/eventos_pendientes.h"
#include "transfer/swftpc.h"
#include "transfer/ventanas_transferencia_qt.h"

namespace SWFTPc {

namespace {

// The job `T` (its values or its text) on the Qt windows.
template <typename T> void EnVentanas(const T &trabajo, bool &estado, std::string &carpetaComandos)
{
    // The windows and the run share one routine, so pending events are served both from the
    // windows and between the job's steps.
    const std::function<void()> ceder = ModGlobal::ServirEventosPendientes;
    VentanasTransferenciaQt ventanas(ceder);
    EjecutarFTP(trabajo, estado, carpetaComandos, ventanas, ceder);
}

} // namespace

void EjecutarFTP(const Trabajo &trabajo, bool &estado, std::string &carpetaComandos)
{
    EnVentanas(trabajo, estado, carpetaComandos);
}

void EjecutarFTP(const std::string &parametros, bool &estado, std::string &carpetaComandos)
{
    EnVentanas(parametros, estado, carpetaComandos);
}

} // namespace SWFTPc
