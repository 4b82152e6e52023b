// How the send window runs a send route and logs its outcome.
#include "sending/frm_enviar.h"
#include "sending/ruta_envio.h"

namespace envios {

void FrmEnviar::enviarPor(RutaEnvio &ruta)
{
    if (!ruta.preparar()) {
        anotar(ruta.desenlace());
        return;
    }
    do {
        ruta.enviar();
        anotar(ruta.desenlace());
    } while (ruta.desenlace().estado == Desenlace::Estado::Fallido && ruta.reintentar());
    ruta.concluir();
}

void FrmEnviar::anotar(const Desenlace &desenlace)
{
    switch (desenlace.estado) {
    case Desenlace::Estado::SinEnvio:
        return;
    case Desenlace::Estado::Enviado:
        if (desenlace.whatsapp) {
            std::string sinError;
            RegistrarEnvio(false, sinError, "", true);
        } else {
            // The log row names the addresses the server refused.
            rechazados_ = desenlace.rechazados;
            MensajeEnviado();
            rechazados_.clear();
        }
        return;
    case Desenlace::Estado::Fallido:
        MensajeNoEnviado();
        return;
    case Desenlace::Estado::NoIniciado: {
        std::string texto = desenlace.texto;
        RegistrarEnvio(true, texto, "", desenlace.whatsapp);
        return;
    }
    }
}

} // namespace envios
