// The WhatsApp route: the message goes out as a WhatsApp Web link opened by
// the desktop's opener, the user sending it from there. The number is the
// message's recipient as written, the text its body. Only a link that was
// opened counts as sent.
#pragma once

#include "sending/ruta_envio.h"

namespace envios {

class RutaWhatsapp : public RutaEnvio
{
public:
    RutaWhatsapp();

    // Refuses, with a notice, a blank number or message.
    bool preparar(const Mensaje &mensaje) override;
    // Opens the link; while no opener answers, the operator may retry or give up.
    Desenlace enviar(const Mensaje &mensaje) override;
    Desenlace desenlace() const override { return desenlace_; }

private:
    Desenlace desenlace_;
};

} // namespace envios
