/*
 * Drives one route through its stages: a stopped preparation is logged and ends the run, otherwise
 * each attempt is logged before concluir runs once.
 */
#include "sending/ruta_envio.h"

namespace envios {

bool CorrerRuta(RutaEnvio &ruta, const Mensaje &mensaje, const std::function<void(const Desenlace &)> &anotar,
                const std::function<void()> &listo)
{
    if (!ruta.preparar(mensaje)) {
        anotar(ruta.desenlace());
        return false;
    }
    if (listo)
        listo();
    Desenlace desenlace;
    // At least one attempt runs; only a Fallido outcome consults reintentar.
    do {
        desenlace = ruta.enviar(mensaje);
        anotar(desenlace);
    } while (desenlace.estado == Desenlace::Estado::Fallido && ruta.reintentar());
    ruta.concluir();
    return true;
}

} // namespace envios
