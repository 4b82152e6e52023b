#include "transfer/subida_https.h"

#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/http/http_client.h"
#include "platform/runtime/timer.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/named_files.h"
#include "platform/utility/text_encoding.h"
#include "transfer/cuenta_subida.h"
#include "transfer/texto_url.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <optional>

namespace FrmEnviarHTTPS {

namespace {

constexpr const char *CRLF = "\r\n";
// The number the request object gave a request that got no answer.
constexpr std::int32_t SinRespuesta = -2147012867;

void avisar(const std::string &texto)
{
    ui::dialogs().msgBox(texto, vb::OKOnly + vb::Critical, "Error");
}

std::string leerArchivo(const std::string &ruta)
{
    platform::NamedFileError falla;
    std::optional<std::string> bytes = platform::readNamedFile(ruta, &falla);
    if (!bytes)
        throw rt::Error(rt::errnum::FileNotFound,
                        "No se pudo leer el archivo " + ruta + ": " + platform::describe(falla, ruta));
    return std::move(*bytes);
}

} // namespace

std::string LimiteMultipart(float timer)
{
    // The runtime multiplied in single precision and rounded half to even.
    const float milisegundos = timer * 1000.0f;
    const auto numero = static_cast<std::uint32_t>(std::nearbyint(milisegundos));
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(numero));
    return std::string(27, '-') + hex;
}

std::string CuerpoMultipart(const std::string &limite, const std::string &nombreArchivo, const std::string &bytes)
{
    // A name the workstation could hold never has these; a local name that
    // does must not end the quoted value or start a header line of its own,
    // so they go as browsers send them.
    std::string nombre;
    for (char c : nombreArchivo) {
        if (c == '"')
            nombre += "%22";
        else if (c == '\r')
            nombre += "%0D";
        else if (c == '\n')
            nombre += "%0A";
        else
            nombre += c;
    }
    const std::string cabeza = "--" + limite + CRLF + "Content-Disposition: form-data; name=\"archivo\"; filename=\"" +
                               nombre + "\"" + CRLF + "Content-Type: application/octet-stream" + CRLF + CRLF;
    const std::string cierre = std::string(CRLF) + "--" + limite + "--" + CRLF;
    return platform::utf8ToWindows1252(cabeza) + bytes + platform::utf8ToWindows1252(cierre);
}

bool SubirArchivoHTTPS(const std::string &sURL, const std::string &sRutaArchivo, const std::string &sRutaDestino,
                       const std::string &certificados)
{
    std::error_code falla;
    if (!std::filesystem::is_regular_file(sRutaArchivo, falla)) {
        avisar("Error: El archivo especificado no existe: " + sRutaArchivo);
        return false;
    }
    try {
        const std::string bytes = leerArchivo(sRutaArchivo);
        // The original kept the file in an array, which cannot be empty.
        if (bytes.empty())
            throw rt::Error::runtime(rt::errnum::SubscriptOutOfRange);
        const std::string limite = LimiteMultipart(ModGlobal::Timer());
        const std::string nombre = std::filesystem::path(sRutaArchivo).filename().string();

        http::Request pedido = http::postRequest(
            sURL + "?ruta_destino=" + FrmEnviarURL::URLEncode(sRutaDestino), CuerpoMultipart(limite, nombre, bytes),
            {{"Content-Type", "multipart/form-data; boundary=" + limite}, {"Cache-Control", "no-cache"}}, certificados);
        // A large file takes its time, but an operator waits for it: the
        // connection must come soon, a stalled transfer ends after half a
        // minute, and the whole upload within five. The server's answer is a
        // status and a short text.
        pedido.connectTimeout = std::chrono::seconds(15);
        pedido.totalTimeout = std::chrono::minutes(5);
        pedido.stallTimeout = std::chrono::seconds(30);
        pedido.maxBodyBytes = 16 * 1024;

        const http::Response respuesta = http::send(pedido);
        if (!respuesta.answered())
            throw rt::Error(SinRespuesta, respuesta.text);
        if (respuesta.status == 200)
            return true;
        avisar("Error en la subida: " + std::to_string(respuesta.status) + " - " + platform::toUtf8(respuesta.body));
        return false;
    } catch (const rt::Error &e) {
        avisar("Se produjo un error: " + e.description());
        return false;
    }
}

} // namespace FrmEnviarHTTPS

bool FrmEnviarRutasHTTPS::SubirArchivoHTTPS(const std::string &sURL, const std::string &sRutaArchivo,
                                            const std::string &sRutaDestino)
{
    return FrmEnviarHTTPS::SubirArchivoHTTPS(sURL, sRutaArchivo, sRutaDestino, CuentaSubida::leer().CertificadosCA);
}

std::string FrmEnviarRutasHTTPS::URLEncode(const std::string &str)
{
    return FrmEnviarURL::URLEncode(str);
}

std::string FrmEnviarRutasHTTPS::GetStringFile(std::string &Value, bool Force)
{
    return FrmEnviarURL::GetStringFile(Value, Force);
}

rt::Variant FrmEnviarRutasHTTPS::NombreArchivoDeURL(const std::string &direccion)
{
    return FrmEnviarURL::NombreArchivoDeURL(direccion);
}
