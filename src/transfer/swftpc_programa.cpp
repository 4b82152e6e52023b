#include "transfer/swftpc_programa.h"

#include "forms/eventos_pendientes.h"
#include "transfer/swftpc.h"
#include "transfer/ventanas_transferencia_qt.h"

namespace SWFTPc {

void EjecutarFTP(const std::string &parametros, bool &estado, std::string &carpetaComandos)
{
    const std::function<void()> ceder = ModGlobal::ServirEventosPendientes;
    VentanasTransferenciaQt ventanas(ceder);
    EjecutarFTP(parametros, estado, carpetaComandos, ventanas, ceder);
}

} // namespace SWFTPc
