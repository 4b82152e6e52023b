// The e-mail route of the send window: the server of the account, the
// component filled from the window's fields, the upload sub-step of a
// message published as a link, and the sending itself.
#include "sending/ruta_correo.h"

#include "forms/caja_texto.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/mail/mail_address.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/format.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/notice_display.h"
#include "platform/utility/dll_funciones.h"
#include "sending/email_aux.h"
#include "sending/frm_enviar.h"
#include "sending/outlook_texto.h"
#include "services/config_store.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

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

// A sub-step that reaches past the end of a list ends there, and the route
// goes on after it; any other error ends the route.
template <class F> void subpaso(F &&f)
{
    try {
        f();
    } catch (const rt::Error &e) {
        if (e.number() != rt::errnum::SubscriptOutOfRange)
            throw;
    }
}

void punteroEspera()
{
    if (!QApplication::overrideCursor())
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

QPlainTextEdit &cajaMensaje(VentanaEnviar &v)
{
    return *v.Frame3->findChild<QPlainTextEdit *>("txtfields");
}

// The notice window while the message goes out, closed however the
// sending ends.
class AvisoEspera
{
public:
    explicit AvisoEspera(bool mostrar) : mostrar_(mostrar)
    {
        if (!mostrar_)
            return;
        bool cancelado = false;
        ui::noticeDisplay().CartelInicio("Envío de correo", false);
        ui::noticeDisplay().CartelMostrar(cancelado, rt::Variant(std::string("Enviando el correo...")),
                                          rt::Variant(std::string("Esperando la respuesta del servidor de correo")),
                                          rt::Variant(std::string("Aguarde por favor")));
    }
    ~AvisoEspera()
    {
        if (mostrar_)
            ui::noticeDisplay().CartelCerrar();
    }
    AvisoEspera(const AvisoEspera &) = delete;
    AvisoEspera &operator=(const AvisoEspera &) = delete;

private:
    bool mostrar_;
};

void aviso(const FrmEnviar &ventana, const std::string &texto, int estilo)
{
    if (!ventana.pSilencioso)
        ui::dialogs().msgBox(texto, estilo | vb::OKOnly, TituloAviso);
}

} // namespace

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

RutaCorreo::RutaCorreo(FrmEnviar &ventana, std::int32_t puerto) : ventana_(ventana), puerto_(puerto) {}

bool RutaCorreo::preparar()
{
    return conectar() && llenar();
}

bool RutaCorreo::conectar()
{
    const CuentaCorreo &cuenta = ventana_.cuentaCorreo();
    PuntoSmtp punto = ElegirPuntoSmtp(cuenta, puerto_, LeerAjustesEnvios(), ModGlobal::Cfg("eMail_SSL"));
    // A blank host is a settings fault, not a network one: say what to fill
    // in rather than try a connection that cannot be made.
    if (punto.servidor.empty()) {
        aviso(ventana_,
              "La cuenta de correo no tiene servidor SMTP: complete el servidor del usuario "
              "(eMail_Server / email_ServerOtro) o la configuración \"eMail_OtroServer\", y "
              "vuelva a intentarlo",
              vb::Critical);
        return false;
    }
    correo_ = ventana_.getPyMail();
    if (!correo_) {
        aviso(ventana_,
              "No se encuentra la biblioteca PyEmail.DLL o la misma no esta registrada "
              "correctamente, verifiquelo y vuelva a intentarlo",
              vb::Critical);
        return false;
    }
    if (!correo_->Conectar(punto.servidor, cuenta.UsuarioCorreo, cuenta.ClaveCorreo, punto.puerto, punto.seguro)) {
        aviso(ventana_,
              "No se ha podido autenticar en el server SMTP con los parametros indicados\r\n"
              "Verifique los puertos habituales son: 587 465 25 verifique tambien usuario y "
              "contraseña\r\ny vuelva a intentarlo",
              vb::Critical);
        return false;
    }
    return true;
}

bool RutaCorreo::llenar()
{
    ComponenteCorreo &correo = *correo_;
    const CuentaCorreo &cuenta = ventana_.cuentaCorreo();
    VentanaEnviar &v = ventana_.ventana();
    v.cmdSend->setEnabled(false);
    v.lstStatus->clear();
    punteroEspera();

    if (!correo.Crear()) {
        aviso(ventana_,
              "No se ha podido crear el correo con los parametros indicados, verifiquelo y vuelva "
              "a intentarlo",
              vb::Critical);
        ventana_.cierreEnvio();
        return false;
    }

    // The sender is always the account; what the user typed, or the stored
    // address, is where the answers go. Without a program-wide sender the
    // account's own address (the user's row first) answers, since "De" may
    // show the account's display name.
    const std::string de = ventana_.campo("De").Text();
    std::string respuesta = rt::Trim(ModGlobal::Cfg("email_de"));
    if (respuesta.empty())
        respuesta = rt::Trim(cuenta.DireccionRemitente);
    if (rt::InStr(de, "@") > 0) {
        correo.Remitente(cuenta.UsuarioCorreo);
        correo.ResponderA(de);
    } else if (!respuesta.empty()) {
        correo.Remitente(cuenta.UsuarioCorreo);
        correo.ResponderA(respuesta);
    } else {
        aviso(ventana_, "Por favor escriba el Email De, y vuelva a intentar", vb::Information);
        ventana_.enfocar("De");
        v.cmdSend->setEnabled(true);
        PunteroNormal();
        return false;
    }

    // Several recipients go in one by one, a refused one not stopping the
    // others; a single one (or none) must be taken.
    const std::vector<std::string> para = ventana_.Destinatarios();
    if (para.size() > 1) {
        for (const std::string &direccion : para)
            correo.AgregarDestinatario(direccion);
    } else if (!correo.AgregarDestinatario(para.empty() ? std::string() : para.front())) {
        aviso(ventana_,
              "No se ha podido agregar los destinatarios el correo con los parametros indicados, "
              "verifiquelo y vuelva a intentarlo",
              vb::Critical);
        v.cmdSend->setEnabled(true);
        PunteroNormal();
        return false;
    }

    correo.Motivo(capitalizado(ventana_.campo("Asunto").Text()));

    std::string mensaje = ventana_.campo("Mensaje").Text();
    std::string cuerpoHtml;
    {
        std::string texto = mensaje;
        cuerpoHtml = eMailAux::TextoAHtml(texto);
        const char *acentos[][2] = {{"á", "a"}, {"é", "e"}, {"í", "i"}, {"ó", "o"}, {"ú", "u"}};
        for (const auto &par : acentos)
            cuerpoHtml = rt::Replace(cuerpoHtml, par[0], par[1], 1, -1, rt::CompareMode::Text);
    }

    const Dll_Funciones funciones;
    const std::string proveedor = rt::Trim(LeerAjustesEnvios().SmtpProveedor);
    const bool publica = rt::SameText(cuenta.ServidorCorreo, "Otro") ||
                         (!proveedor.empty() && rt::SameText(cuenta.ServidorCorreo, proveedor));
    if (!cajaMensaje(v).isHidden()) {
        correo.MensajeTexto(funciones.LimpiaTexto(mensaje));
        correo.MensajeHTML(funciones.LimpiaTexto(cuerpoHtml));
    } else if (!publica) {
        correo.MensajeTexto(mensaje);
        correo.MensajeHTML(mensaje);
    } else {
        subirAdjuntos();
        const std::string link = ventana_.LinkDocumento();
        if (!rt::Trim(link).empty()) {
            correo.MensajeTexto("Adjunto link con la informacion: " + link);
            correo.MensajeHTML("Adjunto link con la informacion: " + link);
        } else {
            correo.MensajeTexto(funciones.LimpiaTexto(mensaje));
            correo.MensajeHTML(funciones.LimpiaTexto(cuerpoHtml));
        }
    }

    const std::string adjuntos = rt::Trim(v.txtAttach->text().toStdString());
    if (!adjuntos.empty()) {
        if (rt::InStr(adjuntos, ";") > 0) {
            for (const std::string &ruta : rt::Split(adjuntos, ";"))
                correo.Adjuntar(ruta);
        } else if (!correo.Adjuntar(v.txtAttach->text().toStdString())) {
            aviso(ventana_,
                  "No se ha podido Adjuntar al correo con los parametros indicados, verifiquelo y "
                  "vuelva a intentarlo",
                  vb::Critical);
            ventana_.cierreEnvio();
            return false;
        }
    }
    return true;
}

void RutaCorreo::enviar()
{
    // The server may take minutes over its answer to the message: the
    // operator sees that the program waits for it.
    AvisoEspera espera(!ventana_.pSilencioso);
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
}

// The message went to the other recipients; the operator learns which
// addresses the server would not take.
void RutaCorreo::concluir()
{
    if (!rechazados_.empty() && !ventana_.pSilencioso)
        ui::dialogs().msgBox("El servidor de correo rechazó " +
                                 std::string(rechazados_.size() == 1 ? "la dirección: " : "las direcciones: ") +
                                 ListaDirecciones(rechazados_),
                             vb::Exclamation | vb::OKOnly, TituloAviso);
    ventana_.cierreEnvio();
}

// Publishes the first two attachments; the second one's link is what the
// message carries. A link left by an earlier upload must not travel with
// this message, so it is cleared first.
void RutaCorreo::subirAdjuntos()
{
    ventana_.LinkDocumento().clear();
    subpaso([&] {
        const std::vector<std::string> piezas =
            rt::Split(rt::Trim(ventana_.ventana().txtAttach->text().toStdString()), ";");
        if (piezas.size() < 2)
            throw rt::Error::runtime(rt::errnum::SubscriptOutOfRange);
        std::string segunda = piezas[1];
        std::string carpeta, nombre, ext;
        Dll_Funciones().SeparaRuta(segunda, carpeta, nombre, ext);
        std::string corto = rt::Left(nombre, rt::InStr(nombre, ".") - 1);
        bool si = true, no = false, no2 = false;
        ventana_.uploadAdjuntoWeb(segunda, corto, ext, si, no, no2);
        std::string primera = piezas[0];
        std::string fecha = rt::formatDate(rt::Date(), "yyyymmdd");
        std::string extension = rt::Mid(primera, rt::InStr(primera, ".") + 1);
        bool n1 = false, n2 = false, n3 = false;
        ventana_.uploadAdjuntoWeb(primera, fecha, extension, n1, n2, n3);
    });
}

} // namespace envios
