// A send route: the e-mail over SMTP, the Outlook companion program or a
// WhatsApp Web link. It takes the message (mensaje.h), gathers and checks
// what it needs, sends, and says how the sending ended; whoever runs it
// (the send window, a test) writes that outcome to the sending log. A route
// never reads a window.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace envios {

struct Mensaje;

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
    // Gathers and checks what sending `mensaje` needs; false when it stops
    // here, the operator having been told why. A route that could not
    // start says so in its outcome.
    virtual bool preparar(const Mensaje &mensaje) = 0;
    // One attempt at sending `mensaje` as `preparar` gathered it; how it ended.
    virtual Desenlace enviar(const Mensaje &mensaje) = 0;
    // How the last attempt (or the preparation that stopped) ended.
    virtual Desenlace desenlace() const = 0;
    // After a failed attempt is logged: whether to try once more.
    virtual bool reintentar() { return false; }
    // What follows a logged sending: notices, temporary files.
    virtual void concluir() {}
};

// Holds a waiting mark (none: nothing) true while a route waits for its
// companion or its server, and clears it however the wait ends.
class MarcaEspera
{
public:
    explicit MarcaEspera(bool *marca) : marca_(marca)
    {
        if (marca_)
            *marca_ = true;
    }
    ~MarcaEspera()
    {
        if (marca_)
            *marca_ = false;
    }
    MarcaEspera(const MarcaEspera &) = delete;
    MarcaEspera &operator=(const MarcaEspera &) = delete;

private:
    bool *marca_;
};

// Runs `ruta` over `mensaje`: the preparation, each attempt with its outcome
// handed to `anotar` (the preparation's too, when it stops), the retries the
// route asks for, and the conclusion. `listo` runs once the preparation went
// through, before the first attempt. False when the preparation stopped.
bool CorrerRuta(RutaEnvio &ruta, const Mensaje &mensaje, const std::function<void(const Desenlace &)> &anotar,
                const std::function<void()> &listo = {});

} // namespace envios
