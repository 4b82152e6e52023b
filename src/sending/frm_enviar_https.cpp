// The send window's HTTPS upload and URL text routines: their work lives in
// the file-transfer layer, installed through envio_https.h.
#include "sending/envio_https.h"
#include "sending/frm_enviar.h"

namespace envios {

bool FrmEnviar::SubirArchivoHTTPS(const std::string &sURL, const std::string &sRutaArchivo,
                                  const std::string &sRutaDestino)
{
    return envioHTTPS().SubirArchivoHTTPS(sURL, sRutaArchivo, sRutaDestino);
}

std::string FrmEnviar::URLEncode(const std::string &str)
{
    return envioHTTPS().URLEncode(str);
}

std::string FrmEnviar::GetStringFile(std::string &Value, bool Force)
{
    return envioHTTPS().GetStringFile(Value, Force);
}

rt::Variant FrmEnviar::NombreArchivoDeURL(const std::string &direccion)
{
    return envioHTTPS().NombreArchivoDeURL(direccion);
}

} // namespace envios
