// The send window's side of its HTTPS upload and URL text routines: the
// window's members of those names forward to whatever is installed here,
// which the program installs at start-up from the file-transfer layer.
// Until then a call raises "ActiveX component can't create object", as the
// original did when its HTTP component was missing.
#pragma once

#include "platform/runtime/variant.h"

#include <memory>
#include <string>

namespace envios {

class EnvioHTTPS
{
public:
    virtual ~EnvioHTTPS() = default;
    virtual bool SubirArchivoHTTPS(const std::string &sURL, const std::string &sRutaArchivo,
                                   const std::string &sRutaDestino) = 0;
    virtual std::string URLEncode(const std::string &str) = 0;
    virtual std::string GetStringFile(std::string &Value, bool Force) = 0;
    virtual rt::Variant NombreArchivoDeURL(const std::string &direccion) = 0;
};

// The installed routines; raises error 429 when none is.
EnvioHTTPS &envioHTTPS();
// Installs `e`; returns the previous one.
std::unique_ptr<EnvioHTTPS> setEnvioHTTPS(std::unique_ptr<EnvioHTTPS> e);

} // namespace envios
