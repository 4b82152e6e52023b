// The send window's sending: handed to it whole by its producers, shown in
// its fields, written into as the user edits them, and read by the send,
// the log and the publishing as one message.
#include "sending/frm_enviar.h"

#include "forms/caja_texto.h"
#include "forms/twips.h"
#include "platform/runtime/strings.h"
#include "sending/email_aux.h"
#include "sending/mensaje.h"
#include "services/config_store.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBrowser>

namespace envios {

namespace {

// The fields the user edits, by their DataField.
constexpr const char *CamposTexto[] = {"De", "Para", "Asunto", "Mensaje"};

// The message's text of a field (const or not, as the message is).
template <class M> auto &textoDe(M &m, const std::string &campo)
{
    if (campo == "De")
        return m.de;
    if (campo == "Para")
        return m.para;
    if (campo == "Asunto")
        return m.asunto;
    return m.texto;
}

} // namespace

Mensaje FrmEnviar::ArmarMensaje(bool whatsapp)
{
    VentanaEnviar &v = ventana();
    const Mensaje &enviado = envio_.mensaje;
    Mensaje m;
    m.comprobante = enviado.comprobante;
    m.cuentaCliente = enviado.cuentaCliente;
    m.cuenta = cuenta_;
    if (whatsapp) {
        m.para = v.txtParaWhatsapp->text().toStdString();
        m.texto = MensajeWhatsapp();
        return m;
    }
    m.de = enviado.de;
    m.para = enviado.para;
    m.destinatarios = Destinatarios();
    m.asunto = enviado.asunto;
    m.texto = enviado.texto;
    std::string texto = m.texto;
    m.html = eMailAux::TextoAHtml(texto);
    m.cuerpoVisible = !v.Frame3->findChild<QPlainTextEdit *>("txtfields")->isHidden();
    m.adjuntos = enviado.adjuntos;
    // The sender is always the account; what the user typed, or the stored
    // address, is where the answers go. Without a program-wide sender the
    // account's own address (the user's row first) answers, since "De" may
    // show the account's display name.
    m.remitente = cuenta_.UsuarioCorreo;
    if (rt::InStr(m.de, "@") > 0) {
        m.responderA = m.de;
    } else {
        m.responderA = rt::Trim(ModGlobal::Cfg("email_de"));
        if (m.responderA.empty())
            m.responderA = rt::Trim(cuenta_.DireccionRemitente);
    }
    return m;
}

void FrmEnviar::Preparar(const Envio &envio)
{
    envio_ = envio;
    if (ventana_)
        mostrarEnvio();
}

void FrmEnviar::mostrarEnvio()
{
    // Each field written fires the edit handler, which reads every field
    // back into the sending: the fields are written from a copy.
    const Envio envio = envio_;
    for (const char *nombre : CamposTexto) {
        forms::CajaTexto &caja = campo(nombre);
        const std::string &texto = textoDe(envio.mensaje, nombre);
        if (caja.Text() != texto)
            caja.setText(texto);
    }
    const QString adjuntos = QString::fromStdString(TextoAdjuntos(envio.mensaje.adjuntos));
    if (ventana_->txtAttach->text() != adjuntos)
        ventana_->txtAttach->setText(adjuntos);
    envio_ = envio;
}

void FrmEnviar::camposEditados()
{
    if (!ventana_)
        return;
    for (const char *nombre : CamposTexto)
        textoDe(envio_.mensaje, nombre) = campo(nombre).Text();
    // The list is read back from the field only when the user wrote into
    // it: a list handed whole, or files chosen by the browse button, keep
    // each name as it is even when it holds a ";".
    const std::string adjuntos = ventana_->txtAttach->text().toStdString();
    if (adjuntos != TextoAdjuntos(envio_.mensaje.adjuntos))
        envio_.mensaje.adjuntos = ListaAdjuntos(adjuntos);
}

void FrmEnviar::EnviarReporte(const Envio &envio, const std::string &titulo)
{
    // The load sees the report's page and a window shown before sending,
    // with blank fields; then the report's texts take the place of the
    // load's default message and sender, blank ones included.
    if (!ventana_) {
        Envio carga;
        carga.paginaWeb = envio.paginaWeb;
        envio_ = carga;
    }
    VentanaEnviar &v = ventana();
    Preparar(envio);
    v.WebBrowser1->hide();
    v.setWindowTitle(QString::fromStdString(titulo));
    QPlainTextEdit *mensaje = v.Frame3->findChild<QPlainTextEdit *>("txtfields");
    mensaje->resize(mensaje->width(), forms::Px(VentanaEnviar::AltoMensaje));
    v.ChkAutomatico->setChecked(envio.automatico);
    if (!envio.automatico) {
        Show();
        return;
    }
    v.show();
    cmdSend_Click();
}

} // namespace envios
