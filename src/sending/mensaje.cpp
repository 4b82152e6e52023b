#include "sending/mensaje.h"

#include "platform/runtime/strings.h"

namespace envios {

std::string DestinatariosUnidos(const Mensaje &mensaje)
{
    return rt::Join(mensaje.destinatarios, ";");
}

std::vector<std::string> ListaAdjuntos(const std::string &texto)
{
    return rt::Split(texto, ";");
}

std::string TextoAdjuntos(const std::vector<std::string> &adjuntos)
{
    return rt::Join(adjuntos, ";");
}

std::optional<ModGlobal::ClaveComprobante> ComprobanteDe(const std::string &TC, const std::string &id)
{
    if (TC.empty() && id.empty())
        return std::nullopt;
    return ModGlobal::ClaveComprobante::Leer(TC, id);
}

} // namespace envios
