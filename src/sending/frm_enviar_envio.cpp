// The send action of the send window: the steps every e-mail sending shares
// (addresses checked, last message and contact stored), the choice between
// the SMTP route and the Outlook companion, and the error handler of both.
#include "sending/frm_enviar.h"

#include "data/executable_name.h"
#include "data/login_values.h"
#include "forms/caja_texto.h"
#include "forms/dll_texto.h"
#include "forms/matriz_textos.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/mail/mail_address.h"
#include "platform/mail/mail_errors.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/format.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_funciones.h"
#include "sending/email_aux.h"
#include "sending/mensaje.h"
#include "sending/registro_envio.h"
#include "sending/ruta_correo.h"
#include "services/config_store.h"
#include "services/date_services.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

#include <exception>
#include <optional>

namespace envios {

void FrmEnviar::cmdSend_Click()
{
    // From here to the last step of the sending, whatever ends it.
    struct Marca
    {
        FrmEnviar &f;
        explicit Marca(FrmEnviar &envio) : f(envio) { ++f.enviando_; }
        ~Marca()
        {
            if (--f.enviando_ > 0)
                return;
            std::vector<std::function<void()>> esperan;
            esperan.swap(f.alTerminarEnvio_);
            for (const std::function<void()> &alTerminar : esperan)
                alTerminar();
        }
        Marca(const Marca &) = delete;
        Marca &operator=(const Marca &) = delete;
    } marca(*this);

    rt::StepRunner run([](const rt::Error &) { return vb::Ignore; });
    run([&] { envioAutomatico_ = ventana().ChkAutomatico->checkState() != Qt::Unchecked ? 1 : 0; });
    bool sinAsunto = false;
    run([&] { sinAsunto = rt::Trim(campo("Asunto").Text()).empty(); });
    if (sinAsunto) {
        run([&] {
            ui::dialogs().msgBox("Debe informar el asunto del mensaje", vb::Information | vb::OKOnly,
                                 "Aviso al operador!");
        });
        run([&] { enfocar("Asunto"); });
        return;
    }
    seEnvio = false;
    intentoEnvio_ = true;
    run([&] { EnviarPyMail(); });
}

void FrmEnviar::AlTerminarEnvio(std::function<void()> alTerminar)
{
    if (Enviando())
        alTerminarEnvio_.push_back(std::move(alTerminar));
    else
        alTerminar();
}

std::unique_ptr<ComponenteCorreo> FrmEnviar::getPyMail()
{
    return ComponenteDisponible();
}

bool FrmEnviar::EnviarPyMail()
{
    try {
        enviarCorreo();
    } catch (const rt::Error &e) {
        ErrorEnvio(e);
    } catch (const std::exception &e) {
        constexpr std::int32_t ErrorInterno = 51;
        ErrorEnvio(rt::Error(ErrorInterno, e.what()));
    }
    return false;
}

// The reply-to address and every recipient, as the route will hand them to
// the component or the companion program. An address read from a contact or
// typed into a field goes into the SMTP envelope as it is, so anything that
// is not one address stops the sending here, before a contact is stored or
// anything goes out.
void FrmEnviar::revisarDirecciones()
{
    std::vector<std::string> direcciones = Destinatarios();
    const std::string de = campo("De").Text();
    direcciones.push_back(rt::InStr(de, "@") > 0 ? de : ModGlobal::Cfg("email_de"));
    const std::string mala = mail::firstBadAddress(direcciones);
    if (!mala.empty())
        throw rt::Error(mail::BadAddress, mail::shownAddress(mala), "FrmEnviar");
}

void FrmEnviar::enviarCorreo()
{
    revisarDirecciones();
    const std::string programa = rt::Trim(data::executableName());
    ModGlobal::GrabaDfg("UM_" + rt::Trim(data::loginValues().gUsuarioLogeado) + programa, rt::Variant(std::string()),
                        campo("Mensaje").Text(), false, "DATOS", true, false);
    {
        std::string mail, cuenta, nombre;
        GrabarContacto(mail, cuenta, nombre);
    }
    PuertoCorreo = rt::Variant(rt::Trim(ModGlobal::Cfg("email_puerto")));
    const auto puerto = static_cast<std::int32_t>(Dll_Funciones().ValorEntero(PuertoCorreo.toString()));

    if (rt::SameText(rt::Trim(ModGlobal::Cfg("eMail_Outlook")), "SI")) {
        EnviarDesdeOutLook();
        cierreEnvio();
        return;
    }
    RutaCorreo ruta(
        puerto, pSilencioso, [this](const std::vector<std::string> &piezas) { return PublicarAdjuntos(piezas); },
        &esperandoCompanero_);
    const Mensaje mensaje = ArmarMensaje();
    bool enviado = false;
    try {
        // No second sending while this one goes.
        enviado = enviarPor(ruta, mensaje, [this] {
            ventana().cmdSend->setEnabled(false);
            ventana().lstStatus->clear();
        });
    } catch (const rt::Error &) {
        rechazados_ = ruta.rechazados();
        throw;
    }
    // A sending that went, and a message the component could not make or
    // whose attachment it would not take, close the window; a missing sender
    // sends the user back to "De"; anything else leaves it as it was.
    switch (enviado ? RutaCorreo::Parada::Ninguna : ruta.parada()) {
    case RutaCorreo::Parada::Ninguna:
    case RutaCorreo::Parada::Correo:
    case RutaCorreo::Parada::Adjunto:
        cierreEnvio();
        break;
    case RutaCorreo::Parada::Remitente:
        enfocar("De");
        break;
    case RutaCorreo::Parada::Conexion:
    case RutaCorreo::Parada::Destinatarios:
        break;
    }
}

// Publishes the first two attachments; the second one's link is what the
// message carries. A link left by an earlier upload must not travel with
// this message, so it is cleared first. Fewer than two publish nothing.
std::string FrmEnviar::PublicarAdjuntos(const std::vector<std::string> &piezas)
{
    linkDocumento_.clear();
    if (piezas.size() < 2)
        return linkDocumento_;
    // An upload that reaches past the end of a list ends the sub-step, and
    // the route goes on after it; any other error ends the route.
    try {
        std::string segunda = piezas[1];
        std::string carpeta, nombre, ext;
        Dll_Funciones().SeparaRuta(segunda, carpeta, nombre, ext);
        std::string corto = rt::Left(nombre, rt::InStr(nombre, ".") - 1);
        bool si = true, no = false, no2 = false;
        uploadAdjuntoWeb(segunda, corto, ext, si, no, no2);
        std::string primera = piezas[0];
        std::string fecha = rt::formatDate(rt::Date(), "yyyymmdd");
        std::string extension = rt::Mid(primera, rt::InStr(primera, ".") + 1);
        bool n1 = false, n2 = false, n3 = false;
        uploadAdjuntoWeb(primera, fecha, extension, n1, n2, n3);
    } catch (const rt::Error &e) {
        if (e.number() != rt::errnum::SubscriptOutOfRange)
            throw;
    }
    return linkDocumento_;
}

void FrmEnviar::cierreEnvio()
{
    EnvioManual = false;
    ventana().cmdSend->setEnabled(true);
    pSalir = true;
    // The user's own account address is his, not the program's: stored as
    // the program-wide sender it would show in every other user's "De".
    const std::string de = rt::Trim(campo("De").Text());
    const bool delUsuario = rt::SameText(de, rt::Trim(cuenta_.DireccionRemitente));
    if (!envio_.automatico && !de.empty() && !delUsuario && rt::Trim(ModGlobal::Cfg("email_de")).empty())
        ModGlobal::GrabaDfg("email_de", rt::Variant(campo("De").Text()), {}, false, "DATOS", true, false);
    PunteroNormal();
    Unload();
}

void FrmEnviar::ErrorEnvio(const rt::Error &error)
{
    std::string texto = error.description();
    std::string titulo = " No se enviar el correo. ";
    bool siempre = false;
    bool incierto = false;
    switch (error.number()) {
    case 3749:
        texto = "Los datos de cuenta no son correctos. Por favor verifique la configuracion de su Cuenta";
        titulo = "Aviso al Operador";
        break;
    case mail::CannotConnect:
        texto = " No hay conexión a internet. Proceso cancelado.";
        titulo = "Error al enviar correo";
        break;
    case mail::MissingData:
        texto = "Faltan Datos. Verifique su Configuracion";
        if (!rechazados_.empty())
            texto += "\r\nEl servidor de correo rechazó: " + ListaDirecciones(rechazados_);
        titulo = "Error al enviar correo";
        siempre = true;
        break;
    case mail::BadAddress:
        texto =
            "La dirección de correo \"" + error.description() + "\" no es válida. Verifíquela y vuelva a intentarlo";
        titulo = "Error al enviar correo";
        siempre = true;
        break;
    case mail::MaybeDelivered:
        // Said apart from a lost connection: a resend may be a second copy.
        texto = "El servidor de correo recibió el mensaje completo pero no confirmó su entrega a tiempo: "
                "el correo puede haber sido enviado. Verifique con el destinatario antes de enviarlo otra vez.";
        titulo = "Aviso al operador";
        incierto = true;
        break;
    case mail::DroppedAfterMessage:
        // What the server did, and that it may still have taken it.
        texto = "El servidor de correo cortó la conexión después de recibir el mensaje, sin responder si lo "
                "aceptaba: el correo puede haber sido enviado o no. Verifique con el destinatario antes de "
                "enviarlo otra vez.";
        titulo = "Aviso al operador";
        incierto = true;
        break;
    case mail::DroppedInMessage:
        texto = "El servidor de correo cortó la conexión mientras recibía el mensaje: el correo no fue enviado. "
                "Vuelva a intentarlo.";
        titulo = "Error al enviar correo";
        break;
    case mail::Cancelled:
        texto = "Envío cancelado: el correo no fue enviado.";
        titulo = "Aviso al operador";
        break;
    case mail::CancelledAfterMessage:
        texto = "Envío cancelado cuando el mensaje completo ya había salido hacia el servidor de correo, antes "
                "de su respuesta: el correo puede haber sido enviado. Verifique con el destinatario antes de "
                "enviarlo otra vez.";
        titulo = "Aviso al operador";
        incierto = true;
        break;
    case mail::NeedsSmtpUtf8:
        texto = "El servidor de correo no acepta direcciones con letras acentuadas o eñes antes de la arroba: \"" +
                error.description() + "\". Use otra dirección para ese destinatario y vuelva a intentarlo";
        titulo = "Error al enviar correo";
        siempre = true;
        break;
    case mail::LoginRefused:
        texto = "La direccion de correo y/o la contraseña\r\nno son correctas.";
        titulo = " No se envió el correo ";
        break;
    default:
        break;
    }
    rechazados_.clear();
    // A message that may have gone out leaves its row, as an automatic
    // sending leaves it without a box; so does a sending the operator
    // cancelled on the notice, which ended there. The row is written once
    // the box is answered, which may be minutes later: it carries the time
    // the sending ended.
    const bool conFila = (incierto || error.number() == mail::Cancelled) && cargada();
    std::optional<DatosEnvio> fila;
    if (conFila) {
        fila = DatosDe(ArmarMensaje(false), rechazados_);
        try {
            fila->FechaHora = ModGlobal::FechaServidor();
        } catch (const rt::Error &) {
            // Read again as the row is written, where its own error box tells.
        }
    }
    if (avisa() || siempre)
        ui::dialogs().msgBox(texto, vb::Critical | vb::OKOnly, titulo);
    PunteroNormal();
    if (fila)
        envios::RegistrarEnvio(*fila, true, texto, "", false);
    // The window stays open: it must be usable again.
    if (cargada())
        ventana().cmdSend->setEnabled(true);
}

void FrmEnviar::enfocar(const std::string &nombre)
{
    forms::MatrizTextos &textos = txtfields();
    const int indice = Dll_Texto::shared().ClsID(nombre, textos);
    for (QWidget *w : ventana().findChildren<QWidget *>("txtfields"))
        if (w->property("Index").toInt() == indice)
            w->setFocus();
}

} // namespace envios
