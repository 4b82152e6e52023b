/*
 * Holds the installed routines in a function-local static; envioHTTPS raises error 429 until
 * setEnvioHTTPS swaps an object in, handing back the previous one.
 */
#include "sending/envio_https.h"

#include "platform/errors/error.h"

namespace envios {

namespace {

std::unique_ptr<EnvioHTTPS> &instalado()
{
    static std::unique_ptr<EnvioHTTPS> e;
    return e;
}

} // namespace

EnvioHTTPS &envioHTTPS()
{
    if (!instalado())
        throw rt::Error(429, "ActiveX component can't create object");
    return *instalado();
}

std::unique_ptr<EnvioHTTPS> setEnvioHTTPS(std::unique_ptr<EnvioHTTPS> e)
{
    std::swap(instalado(), e);
    return e;
}

} // namespace envios
