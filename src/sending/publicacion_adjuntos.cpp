#include "sending/publicacion_adjuntos.h"

#include "sending/frm_enviar.h"

namespace envios {

namespace {

std::unique_ptr<PublicacionAdjuntos> &instalada()
{
    static std::unique_ptr<PublicacionAdjuntos> p;
    return p;
}

} // namespace

std::string PublicacionAdjuntos::uploadAdjuntoWeb(FrmEnviar &, std::string &, std::string &, std::string &, bool &,
                                                  bool &, bool &)
{
    return {};
}

bool PublicacionAdjuntos::ExisteArchivoHTTPS(FrmEnviar &, const std::string &)
{
    return false;
}

rt::Variant PublicacionAdjuntos::crearArchivo(FrmEnviar &, const std::string &, const std::string &, bool)
{
    return {};
}

void PublicacionAdjuntos::ObtenerLink(FrmEnviar &, std::string &, std::string &, std::string &, bool &, std::string &,
                                      std::string &)
{
}

PublicacionAdjuntos &publicacionAdjuntos()
{
    static PublicacionAdjuntos ninguna;
    return instalada() ? *instalada() : ninguna;
}

std::unique_ptr<PublicacionAdjuntos> setPublicacionAdjuntos(std::unique_ptr<PublicacionAdjuntos> p)
{
    std::swap(instalada(), p);
    return p;
}

// The window's members hand their work to the installed publisher.
std::string FrmEnviar::uploadAdjuntoWeb(std::string &archivoOriginal, std::string &nombreArchivo, std::string &Ext,
                                        bool &MantenerNombre, bool &EsContrato, bool &EsPresupuesto)
{
    return publicacionAdjuntos().uploadAdjuntoWeb(*this, archivoOriginal, nombreArchivo, Ext, MantenerNombre,
                                                  EsContrato, EsPresupuesto);
}

bool FrmEnviar::ExisteArchivoHTTPS(const std::string &sURL)
{
    return publicacionAdjuntos().ExisteArchivoHTTPS(*this, sURL);
}

rt::Variant FrmEnviar::crearArchivo(const std::string &ruta, const std::string &dato, bool NoAgrega)
{
    return publicacionAdjuntos().crearArchivo(*this, ruta, dato, NoAgrega);
}

void FrmEnviar::ObtenerLink(std::string &Suc, std::string &Nro, std::string &Letra, bool &CambiarLink,
                            std::string &Archivo, std::string &ArchivoAdjunto)
{
    publicacionAdjuntos().ObtenerLink(*this, Suc, Nro, Letra, CambiarLink, Archivo, ArchivoAdjunto);
}

} // namespace envios
