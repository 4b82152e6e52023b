// The send window's HTTPS upload: one local file sent to a web endpoint as a
// multipart form ("archivo"), the destination folder named in the query
// ("?ruta_destino="). Success is an answer of exactly 200; every other
// outcome is shown to the operator (critical icon, title "Error") and
// answers False.
//
// The server's certificate and host name are always verified, against the
// system's store or the certificate file the upload settings name
// (`CuentaSubida::CertificadosCA`); an
// untrusted server ends as any other failure of the request.
#pragma once

#include "sending/envio_https.h"

#include <string>

namespace FrmEnviarHTTPS {

// "---------------------------" and the milliseconds since midnight of
// `timer` (seconds since midnight) in upper-case hexadecimal.
std::string LimiteMultipart(float timer);

// The whole body: head part (Windows-1252), the file's bytes, closing part.
std::string CuerpoMultipart(const std::string &limite, const std::string &nombreArchivo, const std::string &bytes);

// `certificados`: a PEM file to trust; empty for the system's store.
bool SubirArchivoHTTPS(const std::string &sURL, const std::string &sRutaArchivo, const std::string &sRutaDestino,
                       const std::string &certificados);

} // namespace FrmEnviarHTTPS

// The send window's routines of this file and of texto_url.h; the program
// installs them with envios::setEnvioHTTPS at start-up.
class FrmEnviarRutasHTTPS : public envios::EnvioHTTPS
{
public:
    bool SubirArchivoHTTPS(const std::string &sURL, const std::string &sRutaArchivo,
                           const std::string &sRutaDestino) override;
    std::string URLEncode(const std::string &str) override;
    std::string GetStringFile(std::string &Value, bool Force) override;
    rt::Variant NombreArchivoDeURL(const std::string &direccion) override;
};
