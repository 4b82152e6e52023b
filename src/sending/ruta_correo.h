// The e-mail route: the message goes through a new mail component (the SMTP
// session unless another is installed) to the server of its account. Its
// preparation connects, fills the component from the message and stops,
// with a notice, where a step fails; the sending is one `Enviar` of the
// component.
#pragma once

#include "sending/ajustes_envios.h"
#include "sending/componente_correo.h"
#include "sending/cuenta_correo.h"
#include "sending/ruta_envio.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace envios {

// The server a sending goes to.
struct PuntoSmtp
{
    std::string servidor;
    std::int32_t puerto = 0;
    bool seguro = true;
};

// The server, port and TLS choice of `cuenta` for the configured port
// `puerto` (0: the server kind's own); `sslOtro` is the "eMail_SSL" setting
// read for a server of the account's own.
PuntoSmtp ElegirPuntoSmtp(const CuentaCorreo &cuenta, std::int32_t puerto, const AjustesEnvios &ajustes,
                          const std::string &sslOtro);

// The addresses as a notice names them, joined by ", ".
std::string ListaDirecciones(const std::vector<std::string> &direcciones);
// The box of the attachment `faltante` of a list of several that the
// component did not take: a name cut at a ";" of its own is told as such.
std::string AvisoAdjuntoFaltante(const std::vector<std::string> &adjuntos, std::size_t faltante);
// Back to the normal mouse pointer, however many waits were set.
void PunteroNormal();
// A new mail component, nothing when none is available.
std::unique_ptr<ComponenteCorreo> ComponenteDisponible();

class RutaCorreo : public RutaEnvio
{
public:
    // Publishes the attachments of a message whose body nobody saw and
    // answers the link the message carries instead ("" when none).
    using Publicar = std::function<std::string(const std::vector<std::string> &adjuntos)>;
    // Where the preparation stopped.
    enum class Parada {
        Ninguna,
        Conexion,      // no server, no component or the login refused
        Correo,        // the component could not make the message
        Remitente,     // no address to answer to
        Destinatarios, // a recipient was not taken
        Adjunto,       // an attachment was not taken
    };

    // `puerto` is the configured SMTP port (0 when none); a silent route
    // shows no notice. `esperando`, when given, is held true while the
    // component waits for the server (the windows' events run meanwhile).
    RutaCorreo(std::int32_t puerto, bool silencioso = false, Publicar publicar = {}, bool *esperando = nullptr);

    bool preparar(const Mensaje &mensaje) override;
    Desenlace enviar(const Mensaje &mensaje) override;
    Desenlace desenlace() const override { return desenlace_; }
    // Tells which recipients the server refused.
    void concluir() override;

    Parada parada() const { return parada_; }
    // The recipients the server refused in the last attempt, the message
    // having gone to the others (or, when it raised, to none).
    const std::vector<std::string> &rechazados() const { return rechazados_; }

private:
    bool conectar(const Mensaje &mensaje);
    bool llenar(const Mensaje &mensaje);
    // Stops the preparation with `aviso`, shown unless the route is silent;
    // `siempre` shows it all the same, for a recipient or an attachment
    // given and not taken: a mail never goes without them untold.
    bool parar(Parada parada, const std::string &aviso, int estilo, bool siempre = false);

    std::int32_t puerto_;
    bool silencioso_;
    Publicar publicar_;
    bool *esperando_;
    std::unique_ptr<ComponenteCorreo> correo_;
    Desenlace desenlace_;
    Parada parada_ = Parada::Ninguna;
    std::vector<std::string> rechazados_;
};

} // namespace envios
