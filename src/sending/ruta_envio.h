// A send route of the send window: the e-mail over SMTP, the Outlook
// companion program or a WhatsApp Web link. The window chooses the route and
// runs it; the route gathers and checks what it needs, sends, and says how
// the sending ended, which the window writes to the sending log.
#pragma once

#include <string>
#include <vector>

namespace envios {

// How a sending ended, as the sending log keeps it.
struct Desenlace
{
    enum class Estado {
        SinEnvio, // nothing went out and nothing is logged (the operator left, or was told why)
        Enviado,
        Fallido,    // the route ran and the message did not go out
        NoIniciado, // the route could not start: `texto` says what was missing
    };
    Estado estado = Estado::SinEnvio;
    std::string texto;
    bool whatsapp = false; // logged in the WhatsApp columns
    // Recipients the server refused while the message went to the others.
    std::vector<std::string> rechazados;
};

class RutaEnvio
{
public:
    virtual ~RutaEnvio() = default;
    // Gathers and checks what the sending needs; false when it stops here,
    // the operator having been told why. A route that could not start says
    // so in its outcome.
    virtual bool preparar() = 0;
    // One attempt at sending what `preparar` gathered.
    virtual void enviar() = 0;
    // How the last attempt (or the preparation that stopped) ended.
    virtual Desenlace desenlace() const = 0;
    // After a failed attempt is logged: whether to try once more.
    virtual bool reintentar() { return false; }
    // What follows a logged sending: notices, temporary files, closing.
    virtual void concluir() {}
};

} // namespace envios
