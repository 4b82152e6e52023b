// The e-mail route: the server of the account, the component filled from the
// message, and the sending itself.
#include "sending/ruta_correo.h"

#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/mail/mail_address.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/notice_display.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/named_files.h"
#include "sending/mensaje.h"
#include "sending/outlook_texto.h"
#include "services/config_store.h"

#include <QApplication>
#include <QCoreApplication>

#include <optional>
#include <utility>

namespace envios {

namespace {

constexpr const char *TituloAviso = "Aviso al operador";

// One of the two sending addresses of the fallback account; an empty one
// names nobody.
bool esRemitenteProveedor(const std::string &usuario, const AjustesEnvios &ajustes)
{
    for (const std::string *r : {&ajustes.RemitenteProveedor1, &ajustes.RemitenteProveedor2})
        if (!rt::Trim(*r).empty() && rt::SameText(rt::Trim(usuario), rt::Trim(*r)))
            return true;
    return false;
}

void punteroEspera()
{
    if (!QApplication::overrideCursor())
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

// The attachments as the whole field trimmed and cut at each ";" gives them:
// the blanks before the first and after the last go.
std::vector<std::string> adjuntosRecortados(std::vector<std::string> adjuntos)
{
    if (!adjuntos.empty()) {
        adjuntos.front() = rt::LTrim(adjuntos.front());
        adjuntos.back() = rt::RTrim(adjuntos.back());
    }
    return adjuntos;
}

// The notice window while the component waits for the server, closed
// however the wait ends. Meanwhile the windows keep serving their events
// (the send window's own keys are held off by the waiting mark), and the
// notice's "Cancelar" ends the session; a silent route shows no notice and
// offers no cancel, but its windows stay alive all the same.
class AvisoEspera
{
public:
    AvisoEspera(ComponenteCorreo &correo, bool mostrar, const char *linea1, bool *esperando)
        : correo_(correo), mostrar_(mostrar), marca_(esperando)
    {
        if (mostrar_) {
            bool cancelado = false;
            ui::noticeDisplay().CartelInicio("Envío de correo", true);
            ui::noticeDisplay().CartelMostrar(cancelado, rt::Variant(std::string(linea1)),
                                              rt::Variant(std::string("Esperando la respuesta del servidor de correo")),
                                              rt::Variant(std::string("Aguarde por favor")));
        }
        correo_.AlEsperar([mostrar = mostrar_] {
            bool cancelado = false;
            if (mostrar)
                ui::noticeDisplay().CartelMostrar(cancelado);
            else
                QCoreApplication::processEvents();
            return cancelado;
        });
    }
    ~AvisoEspera()
    {
        correo_.AlEsperar({});
        if (mostrar_)
            ui::noticeDisplay().CartelCerrar();
    }
    AvisoEspera(const AvisoEspera &) = delete;
    AvisoEspera &operator=(const AvisoEspera &) = delete;

private:
    ComponenteCorreo &correo_;
    bool mostrar_;
    MarcaEspera marca_;
};

} // namespace

std::string AvisoAdjuntoFaltante(const std::vector<std::string> &adjuntos, std::size_t faltante)
{
    // A list that came as a text was cut at every ";": a file whose own
    // name holds one arrives as pieces that are not there. Named whole, it
    // tells the operator what to change.
    const std::string entero = rt::Trim(ArchivoPartido(adjuntos, faltante));
    if (!entero.empty())
        return "El archivo \"" + entero +
               "\" no se puede adjuntar: su nombre lleva \";\", que separa un adjunto de otro. "
               "El correo no fue enviado. Cámbiele el nombre al archivo, o adjúntelo con el botón de buscar, "
               "y vuelva a intentarlo";
    return "No se ha podido adjuntar el archivo \"" + rt::Trim(adjuntos[faltante]) +
           "\": el correo no fue enviado. Verifíquelo y vuelva a intentarlo";
}

std::string ListaDirecciones(const std::vector<std::string> &direcciones)
{
    std::string lista;
    for (const std::string &d : direcciones)
        lista += (lista.empty() ? "" : ", ") + mail::shownAddress(d);
    return lista;
}

void PunteroNormal()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

std::unique_ptr<ComponenteCorreo> ComponenteDisponible()
{
    try {
        return CrearComponenteCorreo();
    } catch (...) {
        return nullptr;
    }
}

PuntoSmtp ElegirPuntoSmtp(const CuentaCorreo &cuenta, std::int32_t puerto, const AjustesEnvios &ajustes,
                          const std::string &sslOtro)
{
    if (rt::SameText(cuenta.ServidorCorreo, "Hotmail"))
        return {ajustes.SmtpHotmail, puerto == 0 ? 25 : puerto, true};
    if (rt::SameText(cuenta.ServidorCorreo, "Gmail"))
        return {ajustes.SmtpGmail, puerto == 0 ? 465 : puerto, true};
    if (esRemitenteProveedor(cuenta.UsuarioCorreo, ajustes))
        return {ajustes.SmtpProveedor, 465, true};
    // A server choice that is a host name rather than "OTRO" names the host
    // itself when no other-server host is given; an account kept whole on
    // the user's row is written that way. With no port set, SMTP's own.
    std::string servidor = rt::Trim(cuenta.OtroServidor);
    if (servidor.empty() && !rt::SameText(rt::Trim(cuenta.ServidorCorreo), "OTRO"))
        servidor = rt::Trim(cuenta.ServidorCorreo);
    return {servidor, puerto == 0 ? 25 : puerto, !rt::SameText(rt::Trim(sslOtro), "NO")};
}

RutaCorreo::RutaCorreo(std::int32_t puerto, bool silencioso, Publicar publicar, bool *esperando)
    : puerto_(puerto), silencioso_(silencioso), publicar_(std::move(publicar)), esperando_(esperando)
{
}

bool RutaCorreo::parar(Parada parada, const std::string &aviso, int estilo, bool siempre)
{
    parada_ = parada;
    if (!silencioso_ || siempre)
        ui::dialogs().msgBox(aviso, estilo | vb::OKOnly, TituloAviso);
    return false;
}

bool RutaCorreo::preparar(const Mensaje &mensaje)
{
    parada_ = Parada::Ninguna;
    return conectar(mensaje) && llenar(mensaje);
}

bool RutaCorreo::conectar(const Mensaje &mensaje)
{
    const CuentaCorreo &cuenta = mensaje.cuenta;
    PuntoSmtp punto = ElegirPuntoSmtp(cuenta, puerto_, LeerAjustesEnvios(), ModGlobal::Cfg("eMail_SSL"));
    // A blank host is a settings fault, not a network one: say what to fill
    // in rather than try a connection that cannot be made.
    if (punto.servidor.empty())
        return parar(Parada::Conexion,
                     "La cuenta de correo no tiene servidor SMTP: complete el servidor del usuario "
                     "(eMail_Server / email_ServerOtro) o la configuración \"eMail_OtroServer\", y "
                     "vuelva a intentarlo",
                     vb::Critical);
    correo_ = ComponenteDisponible();
    if (!correo_)
        return parar(Parada::Conexion,
                     "No se encuentra la biblioteca PyEmail.DLL o la misma no esta registrada "
                     "correctamente, verifiquelo y vuelva a intentarlo",
                     vb::Critical);
    bool conectado = false;
    {
        const AvisoEspera espera(*correo_, !silencioso_, "Conectando con el servidor de correo...", esperando_);
        conectado =
            correo_->Conectar(punto.servidor, cuenta.UsuarioCorreo, cuenta.ClaveCorreo, punto.puerto, punto.seguro);
    }
    if (!conectado)
        return parar(Parada::Conexion,
                     "No se ha podido autenticar en el server SMTP con los parametros indicados\r\n"
                     "Verifique los puertos habituales son: 587 465 25 verifique tambien usuario y "
                     "contraseña\r\ny vuelva a intentarlo",
                     vb::Critical);
    return true;
}

bool RutaCorreo::llenar(const Mensaje &mensaje)
{
    ComponenteCorreo &correo = *correo_;
    const CuentaCorreo &cuenta = mensaje.cuenta;
    punteroEspera();

    if (!correo.Crear())
        return parar(Parada::Correo,
                     "No se ha podido crear el correo con los parametros indicados, verifiquelo y vuelva "
                     "a intentarlo",
                     vb::Critical);

    if (mensaje.responderA.empty()) {
        parar(Parada::Remitente, "Por favor escriba el Email De, y vuelva a intentar", vb::Information);
        PunteroNormal();
        return false;
    }
    correo.Remitente(mensaje.remitente);
    correo.ResponderA(mensaje.responderA);

    // Recipients go in one by one, each piece as written (the component
    // trims it by the address rule). An empty place of the list (";;", a
    // final ";") names nobody; any other piece the component does not take
    // stops the sending, so that no mail goes out told as sent without it.
    const std::vector<std::string> &para = mensaje.destinatarios;
    const bool varios = para.size() > 1;
    for (const std::string &direccion : para.empty() ? std::vector<std::string>{std::string()} : para) {
        const bool nadie = mail::trimmedAddress(direccion).empty();
        if (correo.AgregarDestinatario(direccion) || (varios && nadie))
            continue;
        parar(Parada::Destinatarios,
              "No se ha podido agregar los destinatarios el correo con los parametros indicados, "
              "verifiquelo y vuelva a intentarlo",
              vb::Critical, !nadie);
        PunteroNormal();
        return false;
    }

    correo.Motivo(capitalizado(mensaje.asunto));

    // The HTML body goes without the accents of the five vowels.
    std::string cuerpoHtml = mensaje.html;
    const char *acentos[][2] = {{"á", "a"}, {"é", "e"}, {"í", "i"}, {"ó", "o"}, {"ú", "u"}};
    for (const auto &par : acentos)
        cuerpoHtml = rt::Replace(cuerpoHtml, par[0], par[1], 1, -1, rt::CompareMode::Text);

    const Dll_Funciones funciones;
    const std::string proveedor = rt::Trim(LeerAjustesEnvios().SmtpProveedor);
    const bool publica = rt::SameText(cuenta.ServidorCorreo, "Otro") ||
                         (!proveedor.empty() && rt::SameText(cuenta.ServidorCorreo, proveedor));
    if (mensaje.cuerpoVisible) {
        correo.MensajeTexto(funciones.LimpiaTexto(mensaje.texto));
        correo.MensajeHTML(funciones.LimpiaTexto(cuerpoHtml));
    } else if (!publica) {
        correo.MensajeTexto(mensaje.texto);
        correo.MensajeHTML(mensaje.texto);
    } else {
        const std::string link = publicar_ ? publicar_(adjuntosRecortados(mensaje.adjuntos)) : std::string();
        if (!rt::Trim(link).empty()) {
            correo.MensajeTexto("Adjunto link con la informacion: " + link);
            correo.MensajeHTML("Adjunto link con la informacion: " + link);
        } else {
            correo.MensajeTexto(funciones.LimpiaTexto(mensaje.texto));
            correo.MensajeHTML(funciones.LimpiaTexto(cuerpoHtml));
        }
    }

    // Each attachment must be taken; a blank place of the list is none.
    const std::vector<std::string> adjuntos =
        mensaje.adjuntos.size() > 1 ? adjuntosRecortados(mensaje.adjuntos) : mensaje.adjuntos;
    for (std::size_t i = 0; i < adjuntos.size(); ++i) {
        if (rt::Trim(adjuntos[i]).empty())
            continue;
        // A file of a database the program has open travels in no mail.
        if (const std::optional<std::string> rechazo = platform::heldFileRefusal(adjuntos[i]))
            return parar(Parada::Adjunto, *rechazo + " No se envió el correo.", vb::Critical, true);
        if (correo.Adjuntar(adjuntos[i]))
            continue;
        if (adjuntos.size() == 1)
            return parar(Parada::Adjunto,
                         "No se ha podido Adjuntar al correo con los parametros indicados, verifiquelo y "
                         "vuelva a intentarlo",
                         vb::Critical, true);
        return parar(Parada::Adjunto, AvisoAdjuntoFaltante(adjuntos, i), vb::Critical, true);
    }
    return true;
}

Desenlace RutaCorreo::enviar(const Mensaje &)
{
    // The server may take minutes over its answer to the message: the
    // operator sees that the program waits for it, and may give up.
    const AvisoEspera espera(*correo_, !silencioso_, "Enviando el correo...", esperando_);
    bool enviado = false;
    try {
        enviado = correo_->Enviar();
    } catch (const rt::Error &) {
        rechazados_ = correo_->Rechazados();
        throw;
    }
    rechazados_ = correo_->Rechazados();
    desenlace_.estado = enviado ? Desenlace::Estado::Enviado : Desenlace::Estado::Fallido;
    desenlace_.rechazados = rechazados_;
    return desenlace_;
}

// The message went to the other recipients; the operator learns which
// addresses the server would not take.
void RutaCorreo::concluir()
{
    if (!rechazados_.empty() && !silencioso_)
        ui::dialogs().msgBox("El servidor de correo rechazó " +
                                 std::string(rechazados_.size() == 1 ? "la dirección: " : "las direcciones: ") +
                                 ListaDirecciones(rechazados_),
                             vb::Exclamation | vb::OKOnly, TituloAviso);
}

} // namespace envios
