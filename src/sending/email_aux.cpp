#include "sending/email_aux.h"

#include "platform/runtime/strings.h"
#include "platform/utility/dll_equipo.h"
#include "platform/utility/dll_funciones.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace eMailAux {

namespace {

std::string horaMinutoSegundo()
{
    const std::time_t ahora = std::time(nullptr);
    std::tm partes{};
    localtime_r(&ahora, &partes);
    char texto[8];
    std::strftime(texto, sizeof texto, "%H%M%S", &partes);
    return texto;
}

} // namespace

std::string NombreArchivoTemporal(const std::string &Prefijo, const std::string &Extension)
{
    std::string extension = Extension;
    if (!extension.empty() && extension.front() != '.')
        extension = "." + extension;

    const std::string carpeta = Dll_Funciones().BarraFinal(Dll_Equipo().CarpetaTemporalModulos());

    const std::string nombre = (Prefijo.empty() ? horaMinutoSegundo() : Prefijo) + extension;
    const std::string ruta = carpeta + nombre;
    std::error_code ec;
    std::filesystem::remove(ruta, ec);
    return ruta;
}

} // namespace eMailAux
