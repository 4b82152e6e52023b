#include "sending/componente_correo.h"

#include "platform/mail/smtp_session.h"
#include "sending/ajustes_envios.h"

#include <chrono>
#include <future>
#include <utility>

namespace envios {

namespace {

class ComponenteSmtp : public ComponenteCorreo
{
public:
    explicit ComponenteSmtp(const AjustesEnvios &ajustes) : sesion_(ajustes.CertificadosCA)
    {
        sesion_.setTimeouts(sesion_.settings().connectTimeout, std::chrono::seconds(ajustes.EsperaRespuestaSmtp));
    }

    bool Conectar(const std::string &Servidor, const std::string &Usuario, const std::string &Clave,
                  std::int32_t &Puerto, bool Seguro) override
    {
        const int puerto = Puerto;
        return aparte([&] { return sesion_.connect(Servidor, Usuario, Clave, puerto, Seguro); });
    }
    bool Crear() override { return sesion_.create(); }
    void Remitente(const std::string &Direccion) override { sesion_.setSender(Direccion); }
    void ResponderA(const std::string &Direccion) override { sesion_.setReplyTo(Direccion); }
    bool AgregarDestinatario(const std::string &Direccion) override { return sesion_.addRecipient(Direccion); }
    void Motivo(const std::string &Asunto) override { sesion_.setSubject(Asunto); }
    void MensajeTexto(const std::string &Texto) override { sesion_.setPlain(Texto); }
    void MensajeHTML(const std::string &Html) override { sesion_.setHtml(Html); }
    bool Adjuntar(const std::string &Ruta) override { return sesion_.attach(Ruta); }
    bool Enviar() override
    {
        return aparte([&] { return sesion_.send(); });
    }
    std::vector<std::string> Rechazados() const override { return sesion_.refusedRecipients(); }
    void AlEsperar(std::function<bool()> esperando) override { esperando_ = std::move(esperando); }

private:
    // Runs `llamada` on a thread of its own while this thread keeps calling
    // the wait, so that the windows stay alive however long the server
    // takes; a cancel asked there ends the session. Without a wait the call
    // runs here.
    bool aparte(const std::function<bool()> &llamada)
    {
        if (!esperando_)
            return llamada();
        std::future<bool> resultado = std::async(std::launch::async, llamada);
        bool cancelado = false;
        while (resultado.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
            if (esperando_() && !cancelado) {
                cancelado = true;
                sesion_.cancel();
            }
        }
        return resultado.get();
    }

    mail::SmtpSession sesion_;
    std::function<bool()> esperando_;
};

FabricaCorreo &fabrica()
{
    static FabricaCorreo f;
    return f;
}

} // namespace

std::unique_ptr<ComponenteCorreo> CrearComponenteCorreo()
{
    if (fabrica())
        return fabrica()();
    if (!mail::SmtpSession::available())
        return nullptr;
    return std::make_unique<ComponenteSmtp>(LeerAjustesEnvios());
}

FabricaCorreo setFabricaCorreo(FabricaCorreo nueva)
{
    std::swap(fabrica(), nueva);
    return nueva;
}

} // namespace envios
