// The WhatsApp side of the send window: the switch between the two methods,
// the uploads and the message prepared from the e-mail texts, and the send
// (through the WhatsApp route, ruta_whatsapp.h), copy and exit buttons of
// the WhatsApp frame.
#include "sending/frm_enviar.h"

#include "forms/caja_texto.h"
#include "forms/caja_texto_qt.h"
#include "forms/twips.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "sending/ajustes_envios.h"
#include "sending/mensaje.h"
#include "sending/mensaje_whatsapp.h"
#include "sending/ruta_whatsapp.h"

#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

#include <exception>

namespace envios {

namespace {

constexpr const char *CrLf = "\r\n";

} // namespace

void FrmEnviar::Image1_Click()
{
    ventana().optMetodoEnvio[1]->setChecked(true);
    optMetodoEnvio_Click(1);
}

void FrmEnviar::Image2_Click()
{
    ventana().optMetodoEnvio[0]->setChecked(true);
    optMetodoEnvio_Click(0);
}

void FrmEnviar::optMetodoEnvio_Click(int Index)
{
    VentanaEnviar &v = ventana();
    if (Index != 1) {
        v.setWindowTitle(QStringLiteral("Formulario Envio de eMail"));
        v.resize(v.width(), forms::Px(VentanaEnviar::AltoVentana));
        v.frameWhatsapp->hide();
        v.Frame5->show();
        v.Frame3->show();
        v.Frame4->show();
        return;
    }
    linkDocumento_.clear();
    v.frameWhatsapp->show();
    v.Frame5->hide();
    v.Frame3->hide();
    v.Frame4->hide();
    v.resize(v.width(), forms::Px(VentanaEnviar::AltoVentana));
    v.setWindowTitle(QStringLiteral("Formulario Envio de Whatsapp"));
    v.frmEspera->show();
    v.frmEspera->raise();
    v.frmEspera->repaint(); // seen before the uploads hold the window
    if (!rt::Trim(TextoAdjuntos(envio_.mensaje.adjuntos)).empty())
        SubirAdjuntos();
    v.frmEspera->hide();
    setMensajeWhatsapp(ArmarMensajeWhatsapp(campo("Mensaje").Text(), campo("Asunto").Text(), linkDocumento_));
}

void FrmEnviar::SubirAdjuntos()
{
    const std::string sello = SelloFecha(rt::DateTime::now());
    const std::vector<std::string> partes = envio_.mensaje.adjuntos;
    const std::optional<ModGlobal::ClaveComprobante> comprobante = envio_.mensaje.comprobante;
    if (partes.size() == 1) {
        const std::string archivo = partes.front();
        if (comprobante && !comprobante->TC().empty())
            Subir(archivo, comprobante->TC() + comprobante->Texto(), "PDF");
        else if (rt::InStr(rt::UCase(archivo), ".PDF") > 0)
            Subir(archivo, sello, "PDF");
        else
            Subir(archivo, sello, "HTML");
        return;
    }
    // The links are listed from the last part to the first. Each part keeps
    // its own kind, so that a style sheet is known by its ".css" link and
    // left out of the message.
    std::string lista;
    for (std::size_t i = 0; i < partes.size(); ++i) {
        linkDocumento_.clear();
        std::string carpeta, nombre, extension;
        Dll_Funciones().SeparaRuta(partes[i], carpeta, nombre, extension);
        Subir(partes[i], sello + "_" + std::to_string(i), extension.empty() ? "PDF" : extension);
        if (rt::InStr(rt::UCase(linkDocumento_), ".CSS") == 0)
            lista = linkDocumento_ + CrLf + lista;
    }
    linkDocumento_ = CrLf + lista + CrLf;
}

void FrmEnviar::Subir(std::string Archivo, std::string Nombre, std::string Ext)
{
    bool mantenerNombre = false, esContrato = false, esPresupuesto = false;
    uploadAdjuntoWeb(Archivo, Nombre, Ext, mantenerNombre, esContrato, esPresupuesto);
}

std::string FrmEnviar::MensajeWhatsapp()
{
    return forms::CajaTextoMultilinea(*ventana().txtMensajeWhatsapp).Text();
}

void FrmEnviar::setMensajeWhatsapp(const std::string &Texto)
{
    forms::CajaTextoMultilinea(*ventana().txtMensajeWhatsapp).setText(Texto);
}

void FrmEnviar::cmdEnviarWhatsapp_Click()
{
    // No second send while the Outlook companion runs (its wait lets the
    // window's events through).
    if (esperandoCompanero_)
        return;
    RutaWhatsapp ruta;
    enviarPor(ruta, ArmarMensaje(true));
    if (ruta.desenlace().estado == Desenlace::Estado::Enviado)
        pSalir = true;
}

void FrmEnviar::CmdCopiar_Click()
{
    try {
        VentanaEnviar &v = ventana();
        QClipboard *portapapeles = QGuiApplication::clipboard();
        portapapeles->clear();
        portapapeles->setText(QString::fromStdString(MensajeWhatsapp()));
        v.lblAviso->show();
        v.temporizadorAviso->start();
    } catch (const std::exception &) {
        // The copy is a convenience: a failure leaves the message where it is.
    }
}

void FrmEnviar::cmdSalir_Click()
{
    pSalir = true;
    cerradoDesdeWhatsapp_ = true;
    EnvioManual = false;
    Unload();
}

} // namespace envios
