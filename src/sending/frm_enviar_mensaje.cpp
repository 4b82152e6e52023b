// The send window's message: made from its fields in one place, and its
// fields filled from one.
#include "sending/frm_enviar.h"

#include "forms/caja_texto.h"
#include "platform/runtime/strings.h"
#include "sending/email_aux.h"
#include "sending/mensaje.h"
#include "services/config_store.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace envios {

Mensaje FrmEnviar::ArmarMensaje(bool whatsapp)
{
    VentanaEnviar &v = ventana();
    Mensaje m;
    m.comprobante = ComprobanteDe(TC, idcomprobante);
    m.cuentaCliente = Cuenta;
    m.cuenta = cuenta_;
    if (whatsapp) {
        m.para = v.txtParaWhatsapp->text().toStdString();
        m.texto = MensajeWhatsapp();
        return m;
    }
    m.de = campo("De").Text();
    m.para = campo("Para").Text();
    m.destinatarios = Destinatarios();
    m.asunto = campo("Asunto").Text();
    m.texto = campo("Mensaje").Text();
    std::string texto = m.texto;
    m.html = eMailAux::TextoAHtml(texto);
    m.cuerpoVisible = !v.Frame3->findChild<QPlainTextEdit *>("txtfields")->isHidden();
    m.adjuntos = ListaAdjuntos(v.txtAttach->text().toStdString());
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

void FrmEnviar::EditarMensaje(const Mensaje &mensaje)
{
    TC = mensaje.comprobante ? mensaje.comprobante->TC() : std::string();
    idcomprobante = mensaje.comprobante ? mensaje.comprobante->Texto() : std::string();
    Cuenta = mensaje.cuentaCliente;
    campo("De").setText(mensaje.de);
    campo("Para").setText(mensaje.para);
    campo("Asunto").setText(mensaje.asunto);
    campo("Mensaje").setText(mensaje.texto);
    archAdjunto = TextoAdjuntos(mensaje.adjuntos);
    ventana().txtAttach->setText(QString::fromStdString(archAdjunto));
}

} // namespace envios
