/*
 * Keeps the installed attachment publisher in a function-local owner and hands out either it or a
 * default whose methods attempt no upload, find no file, return an empty variant and give the
 * sending back unchanged. setPublicacionAdjuntos swaps a new owner in and returns the previous one
 * to the caller.
 */
#include "sending/publicacion_adjuntos.h"

namespace envios {

namespace {

// A function-local static is built on its first call, so installing a publisher at start-up does
// not depend on the order in which static objects of different files are initialized.
std::unique_ptr<PublicacionAdjuntos> &instalada()
{
    static std::unique_ptr<PublicacionAdjuntos> p;
    return p;
}

} // namespace

std::optional<std::string> PublicacionAdjuntos::uploadAdjuntoWeb(bool, std::string &, std::string &, std::string &,
                                                                 bool &, bool &, bool &)
{
    return std::nullopt;
}

bool PublicacionAdjuntos::ExisteArchivoHTTPS(const std::string &)
{
    return false;
}

rt::Variant PublicacionAdjuntos::crearArchivo(const std::string &, const std::string &, bool)
{
    return {};
}

Envio PublicacionAdjuntos::ObtenerLink(const Envio &envio, const Ventana &, std::string &, std::string &, std::string &,
                                       bool &, std::string &, std::string &)
{
    return envio;
}

PublicacionAdjuntos &publicacionAdjuntos()
{
    static PublicacionAdjuntos ninguna;
    // A reference taken here outlives a later install only while the caller of
    // setPublicacionAdjuntos keeps the returned previous publisher.
    return instalada() ? *instalada() : ninguna;
}

std::unique_ptr<PublicacionAdjuntos> setPublicacionAdjuntos(std::unique_ptr<PublicacionAdjuntos> p)
{
    std::swap(instalada(), p);
    return p;
}

} // namespace envios
