// The send window's side of publishing attachments on the suite's web site:
// the window asks for an upload or for the document's link, and whatever is
// installed does the transfer. Until the program installs the real one, the
// default does nothing: the link stays as it was and nothing is shown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace envios {

// The window's values an upload or a link reads and may change.
struct DocumentoVentana
{
    std::string TC, idcomprobante, Cuenta;
    bool pSilencioso = false;
    std::string *Mensaje = nullptr;       // the "Mensaje" field's text
    std::string *Adjuntos = nullptr;      // the attachment box's text
    std::string *LinkDocumento = nullptr; // the link (or failure text) of the last upload
};

class PublicacionAdjuntos
{
public:
    virtual ~PublicacionAdjuntos() = default;
    virtual std::string uploadAdjuntoWeb(DocumentoVentana &ventana, std::string &archivoOriginal,
                                         std::string &nombreArchivo, std::string &Ext, std::int16_t &MantenerNombre,
                                         std::int16_t &EsContrato, std::int16_t &EsPresupuesto);
    virtual void ObtenerLink(DocumentoVentana &ventana, std::string &Suc, std::string &Nro, std::string &Letra,
                             bool &CambiarLink, std::string &Archivo, std::string &ArchivoAdjunto);
};

PublicacionAdjuntos &publicacionAdjuntos();
// Installs `p`; returns the previous one (nullptr for the default).
std::unique_ptr<PublicacionAdjuntos> setPublicacionAdjuntos(std::unique_ptr<PublicacionAdjuntos> p);

} // namespace envios
