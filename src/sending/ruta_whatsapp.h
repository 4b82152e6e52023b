// The WhatsApp route of the send window: the message goes out as a WhatsApp
// Web link opened by the desktop's opener, the user sending it from there.
// Only a link that was opened counts as sent.
#pragma once

#include "sending/ruta_envio.h"

#include <string>

namespace envios {

class RutaWhatsapp : public RutaEnvio
{
public:
    // The number and the message as the WhatsApp frame holds them.
    RutaWhatsapp(std::string telefono, std::string mensaje);

    // Refuses, with a notice, a blank number or message.
    bool preparar() override;
    // Opens the link; while no opener answers, the operator may retry or give up.
    void enviar() override;
    Desenlace desenlace() const override { return desenlace_; }

private:
    std::string telefono_;
    std::string mensaje_;
    Desenlace desenlace_;
};

} // namespace envios
