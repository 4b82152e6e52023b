// The e-mail route of the send window: the message goes through a new mail
// component (the SMTP session unless another is installed) to the server of
// the user's account. Its preparation connects, fills the component from the
// window and stops, with a notice, where a step fails; the sending is one
// `Enviar` of the component.
#pragma once

#include "sending/ajustes_envios.h"
#include "sending/componente_correo.h"
#include "sending/cuenta_correo.h"
#include "sending/ruta_envio.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace envios {

class FrmEnviar;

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
// Back to the normal mouse pointer, however many waits were set.
void PunteroNormal();

class RutaCorreo : public RutaEnvio
{
public:
    // `puerto` is the configured SMTP port (0 when none).
    RutaCorreo(FrmEnviar &ventana, std::int32_t puerto);

    bool preparar() override;
    void enviar() override;
    Desenlace desenlace() const override { return desenlace_; }
    // Tells which recipients the server refused and closes the window.
    void concluir() override;

    // The recipients the server refused in the last attempt, the message
    // having gone to the others (or, when it raised, to none).
    const std::vector<std::string> &rechazados() const { return rechazados_; }

private:
    bool conectar();
    bool llenar();
    void subirAdjuntos();

    FrmEnviar &ventana_;
    std::int32_t puerto_;
    std::unique_ptr<ComponenteCorreo> correo_;
    Desenlace desenlace_;
    std::vector<std::string> rechazados_;
};

} // namespace envios
