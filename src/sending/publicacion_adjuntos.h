// The send window's side of publishing attachments on the suite's web site:
// the window's upload, existence check, command-file writer and document
// link are members of FrmEnviar whose work is done by whatever is installed
// here (the transfer layer, at start-up). The publisher never sees the
// window: it is given the window's sending (envios::Envio) and what the
// window knows beside it, and answers what changes (the link, the sending
// as it goes on), which the window takes in. Until the program installs the
// real one, the default does nothing: the link stays as it was, nothing is
// written and nothing is shown.
#pragma once

#include "platform/runtime/variant.h"
#include "sending/envio.h"

#include <memory>
#include <optional>
#include <string>

namespace envios {

class PublicacionAdjuntos
{
public:
    // What the window tells the document link beside its sending.
    struct Ventana
    {
        std::string idContacto;         // the recipient's contact, "0" when none
        std::string usaLinkPresupuesto; // the "GeneralinkPrespuesto" setting the window loaded
        bool silencioso = false;        // no box may be shown
    };

    virtual ~PublicacionAdjuntos() = default;
    // The link of the published file, or the failure text; nothing when no
    // upload was tried (the window's link then stays as it was).
    virtual std::optional<std::string> uploadAdjuntoWeb(bool silencioso, std::string &archivoOriginal,
                                                        std::string &nombreArchivo, std::string &Ext,
                                                        bool &MantenerNombre, bool &EsContrato, bool &EsPresupuesto);
    virtual bool ExisteArchivoHTTPS(const std::string &sURL);
    virtual rt::Variant crearArchivo(const std::string &ruta, const std::string &dato, bool NoAgrega);
    // The sending as it goes on after the document link of `envio`.
    virtual Envio ObtenerLink(const Envio &envio, const Ventana &ventana, std::string &Suc, std::string &Nro,
                              std::string &Letra, bool &CambiarLink, std::string &Archivo, std::string &ArchivoAdjunto);
};

PublicacionAdjuntos &publicacionAdjuntos();
// Installs `p`; returns the previous one (nullptr for the default).
std::unique_ptr<PublicacionAdjuntos> setPublicacionAdjuntos(std::unique_ptr<PublicacionAdjuntos> p);

} // namespace envios
