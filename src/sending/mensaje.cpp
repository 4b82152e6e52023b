/*
 * Small helpers over Mensaje: they join recipients and attachments with ";", cut an attachment
 * text at each ";", rebuild a file name that such a cut split, and build the optional voucher key.
 */
#include "sending/mensaje.h"

#include "platform/runtime/strings.h"

#include <filesystem>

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

std::string ArchivoPartido(const std::vector<std::string> &adjuntos, std::size_t desde)
{
    // at() throws std::out_of_range when desde lies past the end of the list.
    std::string unidos = adjuntos.at(desde);
    for (std::size_t i = desde + 1; i < adjuntos.size(); ++i) {
        unidos += ";" + adjuntos[i];
        std::error_code error;
        // The error_code overload makes a path that cannot be checked count as no file instead of
        // throwing. For example, "C:/a;b.pdf" split into "C:/a" and "b.pdf" comes back whole if
        // that file exists.
        if (std::filesystem::is_regular_file(rt::Trim(unidos), error))
            return unidos;
    }
    return {};
}

std::optional<ModGlobal::ClaveComprobante> ComprobanteDe(const std::string &TC, const std::string &id)
{
    // Only both being empty gives no voucher; when just one is empty, Leer is still called.
    if (TC.empty() && id.empty())
        return std::nullopt;
    return ModGlobal::ClaveComprobante::Leer(TC, id);
}

} // namespace envios
