// How the send window runs a send route over its message and logs each
// outcome.
#include "sending/frm_enviar.h"
#include "sending/mensaje.h"
#include "sending/registro_envio.h"
#include "sending/ruta_envio.h"

namespace envios {

bool FrmEnviar::enviarPor(RutaEnvio &ruta, const Mensaje &mensaje, const std::function<void()> &listo)
{
    return CorrerRuta(
        ruta, mensaje, [&](const Desenlace &desenlace) { anotar(mensaje, desenlace); }, listo);
}

void FrmEnviar::anotar(const Mensaje &mensaje, const Desenlace &desenlace)
{
    switch (desenlace.estado) {
    case Desenlace::Estado::SinEnvio:
        return;
    case Desenlace::Estado::Enviado:
        // The log row names the addresses the server refused.
        if (desenlace.whatsapp)
            envios::RegistrarEnvio(mensaje, desenlace);
        else
            mensajeEnviado(mensaje, desenlace);
        return;
    case Desenlace::Estado::Fallido:
        envioFallido(mensaje, NoEnviado);
        return;
    case Desenlace::Estado::NoIniciado:
        envios::RegistrarEnvio(mensaje, desenlace);
        return;
    }
}

} // namespace envios
