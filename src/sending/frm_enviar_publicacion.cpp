// The send window's publishing members: each hands its work to the
// installed publisher (publicacion_adjuntos.h) over the window's sending,
// and takes in what it answers.
#include "sending/frm_enviar.h"

#include "platform/runtime/strings.h"
#include "sending/publicacion_adjuntos.h"

#include <QTextBrowser>

namespace envios {

// The window's members hand their work to the installed publisher.
std::string FrmEnviar::uploadAdjuntoWeb(std::string &archivoOriginal, std::string &nombreArchivo, std::string &Ext,
                                        bool &MantenerNombre, bool &EsContrato, bool &EsPresupuesto)
{
    if (const auto link = publicacionAdjuntos().uploadAdjuntoWeb(pSilencioso, archivoOriginal, nombreArchivo, Ext,
                                                                 MantenerNombre, EsContrato, EsPresupuesto))
        linkDocumento_ = *link;
    return {};
}

bool FrmEnviar::ExisteArchivoHTTPS(const std::string &sURL)
{
    return publicacionAdjuntos().ExisteArchivoHTTPS(sURL);
}

rt::Variant FrmEnviar::crearArchivo(const std::string &ruta, const std::string &dato, bool NoAgrega)
{
    return publicacionAdjuntos().crearArchivo(ruta, dato, NoAgrega);
}

void FrmEnviar::ObtenerLink(std::string &Suc, std::string &Nro, std::string &Letra, bool &CambiarLink,
                            std::string &Archivo, std::string &ArchivoAdjunto)
{
    // Errors are not trapped here: they reach the caller's own handling.
    ventana();
    const PublicacionAdjuntos::Ventana datos{rt::Trim(std::to_string(ObtenerIdContacto(envio_.mensaje.para))),
                                             usaLinkPresupuesto_, pSilencioso};
    const Envio siguiente =
        publicacionAdjuntos().ObtenerLink(envio_, datos, Suc, Nro, Letra, CambiarLink, Archivo, ArchivoAdjunto);
    // A published voucher is the message itself: the page beside it goes.
    if (!CambiarLink && ventana_)
        ventana_->WebBrowser1->setVisible(false);
    Preparar(siguiente);
}

} // namespace envios
