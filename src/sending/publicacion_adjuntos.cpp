#include "sending/publicacion_adjuntos.h"

namespace envios {

namespace {

std::unique_ptr<PublicacionAdjuntos> &instalada()
{
    static std::unique_ptr<PublicacionAdjuntos> p;
    return p;
}

} // namespace

std::string PublicacionAdjuntos::uploadAdjuntoWeb(DocumentoVentana &, std::string &, std::string &, std::string &,
                                                  std::int16_t &, std::int16_t &, std::int16_t &)
{
    return {};
}

void PublicacionAdjuntos::ObtenerLink(DocumentoVentana &, std::string &, std::string &, std::string &, bool &,
                                      std::string &, std::string &)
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

} // namespace envios
