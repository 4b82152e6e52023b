#include "startup/lbm_common.h"

#include "platform/errors/error.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/named_files.h"
#include "platform/utility/text_encoding.h"
#include "startup/archivo_bases.h"

#include <fcntl.h>
#include <iterator>
#include <optional>

namespace LBM_Common {

namespace {

// The text after the last CR LF of the file; empty for a missing file.
std::string ultimoTramo(const std::string &ruta)
{
    const std::optional<std::string> leido = platform::readNamedFile(ruta);
    if (!leido)
        return {};
    const std::string &texto = *leido;
    const std::size_t salto = texto.rfind("\r\n");
    return salto == std::string::npos ? texto : texto.substr(salto + 2);
}

// The file has no escapes, but its reader takes a field that opens with a
// double quote up to the closing one: a value with a comma goes between
// quotes, so that it stays one field instead of shifting every field after
// it. A quote inside such a value cannot be kept and is dropped.
std::string campo(const std::string &valor)
{
    if (valor.find(',') == std::string::npos && (valor.empty() || valor.front() != '"'))
        return valor;
    std::string limpio;
    for (char c : valor)
        if (c != '"')
            limpio += c;
    return '"' + limpio + '"';
}

} // namespace

rt::Variant AgregarBaseRegistrada(const std::string &clave, const std::string &base, const std::string &usuario,
                                  const std::string &password, const std::string &servidor, const std::string &sufijo,
                                  const bool &marcaOracle)
{
    std::string campoServidor = rt::Trim((marcaOracle ? "#" : "") + servidor);
    if (!sufijo.empty())
        campoServidor += "/" + sufijo + ":";

    const std::string ruta = ArchivoBases::Ruta();
    // A last line without its break would join the new record; a lone CR
    // ends it. A file that ends in a line break of any kind needs none, or the
    // reader would see an empty field there.
    const std::string tramo = ultimoTramo(ruta);
    const bool sinSalto = !rt::Trim(tramo).empty() && tramo.back() != '\r' && tramo.back() != '\n';

    const std::string guardada = Dll_Funciones().CodificaClave(password);
    std::string linea = sinSalto ? "\r" : "";
    linea += campo(rt::Trim(clave)) + "," + campo(rt::Trim(base)) + "," + campo(rt::Trim(usuario)) + "," +
             campo(rt::Trim(guardada)) + "," + campo(campoServidor) + "\r\n";

    platform::NamedFile archivo(ruta, O_WRONLY | O_CREAT | O_APPEND);
    if (!archivo.isOpen())
        throw rt::Error(75, "Path/File access error", "trelvox");
    const std::string bytes = platform::utf8ToWindows1252(linea);
    if (!archivo.write(bytes.data(), bytes.size()) || !archivo.close())
        throw rt::Error(57, "Device I/O error", "trelvox");
    return {};
}

} // namespace LBM_Common
