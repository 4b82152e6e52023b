// The send window's side of publishing attachments on the suite's web site:
// the window's upload, existence check, command-file writer and document
// link are members of FrmEnviar whose work is done by whatever is installed
// here (the transfer layer, at start-up). They read and write the window's
// own state through the window object they are given. Until the program
// installs the real one, the default does nothing: the link stays as it was,
// nothing is written and nothing is shown.
#pragma once

#include "platform/runtime/variant.h"

#include <memory>
#include <string>

namespace envios {

class FrmEnviar;

class PublicacionAdjuntos
{
public:
    virtual ~PublicacionAdjuntos() = default;
    virtual std::string uploadAdjuntoWeb(FrmEnviar &ventana, std::string &archivoOriginal, std::string &nombreArchivo,
                                         std::string &Ext, bool &MantenerNombre, bool &EsContrato, bool &EsPresupuesto);
    virtual bool ExisteArchivoHTTPS(FrmEnviar &ventana, const std::string &sURL);
    virtual rt::Variant crearArchivo(FrmEnviar &ventana, const std::string &ruta, const std::string &dato,
                                     bool NoAgrega);
    virtual void ObtenerLink(FrmEnviar &ventana, std::string &Suc, std::string &Nro, std::string &Letra,
                             bool &CambiarLink, std::string &Archivo, std::string &ArchivoAdjunto);
};

PublicacionAdjuntos &publicacionAdjuntos();
// Installs `p`; returns the previous one (nullptr for the default).
std::unique_ptr<PublicacionAdjuntos> setPublicacionAdjuntos(std::unique_ptr<PublicacionAdjuntos> p);

} // namespace envios
