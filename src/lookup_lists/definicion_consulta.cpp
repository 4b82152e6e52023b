#include "lookup_lists/definicion_consulta.h"

#include "platform/runtime/strings.h"
#include "platform/utility/named_files.h"
#include "platform/utility/program_folder.h"
#include "platform/utility/text_encoding.h"

#include <filesystem>
#include <sstream>

namespace {

constexpr std::size_t kLargoRegistro = 1202;

std::string campo(const std::string &registro, std::size_t desde, std::size_t largo)
{
    return rt::RTrim(platform::latin1ToUtf8(registro.substr(desde, largo)));
}

std::string rutaLocal(const std::string &archivo)
{
    const std::filesystem::path ruta(platform::toLocalPath(archivo));
    std::error_code ec;
    if (std::filesystem::is_regular_file(ruta, ec))
        return ruta.string();
    return platform::findFileNoCase(ruta.parent_path().string(), ruta.filename().string());
}

} // namespace

std::optional<DefinicionConsulta> BuscarDefinicionConsulta(const std::string &archivo, const std::string &tabla)
{
    if (archivo.empty())
        return std::nullopt;
    const std::optional<std::string> texto = platform::readNamedFile(rutaLocal(archivo));
    if (!texto)
        return std::nullopt;
    std::istringstream entrada(*texto);
    std::string registro(kLargoRegistro, '\0');
    while (entrada.read(registro.data(), static_cast<std::streamsize>(kLargoRegistro))) {
        DefinicionConsulta d;
        d.Tabla = campo(registro, 100, 100);
        if (rt::StrComp(rt::Trim(d.Tabla), rt::Trim(tabla), rt::CompareMode::Text) != 0)
            continue;
        d.Titulo = campo(registro, 0, 100);
        for (const std::string &c : rt::Split(campo(registro, 200, 500), "|"))
            if (!rt::Trim(c).empty())
                d.Campos.push_back(rt::Trim(c));
        d.Filtro = campo(registro, 700, 500);
        return d;
    }
    return std::nullopt;
}
