// The mail component as the e-mail route sees it: the members the route
// calls, one object per sending. The program's own is the SMTP session of
// src/platform/mail; tests may install a recording double instead.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace envios {

class ComponenteCorreo
{
public:
    virtual ~ComponenteCorreo() = default;
    // True when the server accepted the login. `Seguro` asks for TLS: implicit
    // on 465, STARTTLS on any other port.
    virtual bool Conectar(const std::string &Servidor, const std::string &Usuario, const std::string &Clave,
                          std::int32_t &Puerto, bool Seguro) = 0;
    virtual bool Crear() = 0;
    virtual void Remitente(const std::string &Direccion) = 0;
    virtual void ResponderA(const std::string &Direccion) = 0;
    virtual bool AgregarDestinatario(const std::string &Direccion) = 0;
    virtual void Motivo(const std::string &Asunto) = 0;
    virtual void MensajeTexto(const std::string &Texto) = 0;
    virtual void MensajeHTML(const std::string &Html) = 0;
    virtual bool Adjuntar(const std::string &Ruta) = 0;
    virtual bool Enviar() = 0;
    // The recipients the server refused in the last Enviar(), the message
    // having gone to the others.
    virtual std::vector<std::string> Rechazados() const { return {}; }
    // While Conectar or Enviar waits for the server, `esperando` runs on the
    // calling thread every few hundredths of a second (it may serve the
    // windows' events); once it answers true the session is ended and the
    // call raises the cancel. A component that cannot wait that way ignores it.
    virtual void AlEsperar(std::function<bool()> esperando) { (void)esperando; }
};

// Makes a new component, or nothing when none is available.
using FabricaCorreo = std::function<std::unique_ptr<ComponenteCorreo>()>;

// The factory in force: the SMTP session (checked against the CA file of the
// sending settings) until another is installed.
std::unique_ptr<ComponenteCorreo> CrearComponenteCorreo();
// Installs `fabrica` (nullptr: back to the SMTP session); returns the previous one.
FabricaCorreo setFabricaCorreo(FabricaCorreo fabrica);

} // namespace envios
