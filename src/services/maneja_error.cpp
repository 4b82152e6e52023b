// The common error dialog and its log line.
#include "services/maneja_error.h"

#include "platform/errors/error.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/env_temp_folder.h"
#include "platform/utility/own_files.h"
#include "platform/utility/program_folder.h"

#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace ModGlobal {

namespace {

constexpr long EstiloPorDefecto = 18; // Abort, Retry, Ignore with the critical icon

std::string palabraRespuesta(int respuesta)
{
    switch (respuesta) {
    case 4:
        return "Reintentar";
    case 5:
        return "Ignorar";
    case 3:
        return "Abortar";
    case 2:
        return "Cancelar";
    case 6:
        return "Si";
    case 7:
        return "No";
    default:
        return {};
    }
}

std::string dosCifras(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// The date and time of the line, month first and on the 24-hour clock,
// whatever the regional settings say.
std::string marcaDeTiempo()
{
    const rt::DateParts p = rt::Now().parts();
    return dosCifras(p.month) + "-" + dosCifras(p.day) + "-" + std::to_string(p.year) + " " + dosCifras(p.hour) + ":" +
           dosCifras(p.minute) + ":" + dosCifras(p.second);
}

// Closes the log whatever happens to the dialog in between.
struct ArchivoAbierto
{
    std::FILE *f = nullptr;
    ~ArchivoAbierto()
    {
        if (f)
            std::fclose(f);
    }
};

} // namespace

std::string ArchivoLogErrores()
{
    return platform::findFileNoCase(platform::envTemporaryFolder(), "KVERR.LOG");
}

int ManejaError(const rt::Error &error, std::optional<long> botones, const std::optional<std::string> &rutina)
{
    // Copies first: nothing below may change what is reported.
    const std::int32_t numero = error.number();
    const std::string descripcion = error.description();
    const std::string origen = error.source();

    ArchivoAbierto log;
    try {
        // Appended in the user's own folder, never through a link.
        const int fd = platform::openOwnFile(ArchivoLogErrores(), O_WRONLY | O_APPEND | O_CREAT);
        if (fd >= 0 && !(log.f = ::fdopen(fd, "ab")))
            ::close(fd);
    } catch (const std::exception &) {
        // No log this time; the operator still gets the box.
    }

    const std::string mensaje =
        "Ha ocurrido el Siguiente Error (" + std::to_string(numero) + ") " + rt::Trim(descripcion);
    const std::string parteRutina = rutina ? " - " + *rutina : std::string();
    const std::string titulo = origen + parteRutina + " Aviso al operador!!! - 2 ";
    const long estilo = botones ? *botones : EstiloPorDefecto;

    if (numero == 0)
        return 0;

    const int respuesta = ui::dialogs().msgBox(mensaje, static_cast<int>(estilo), titulo);

    if (log.f) {
        const std::string linea = marcaDeTiempo() + " Rutina: " + rt::Trim(parteRutina) + " Mensaje " +
                                  rt::Trim(mensaje) + " Respondio : " + palabraRespuesta(respuesta) + "\r\n";
        std::fwrite(linea.data(), 1, linea.size(), log.f);
    }
    return respuesta;
}

int ManejaError(const rt::Error &error, const std::string &rutina)
{
    return ManejaError(error, std::nullopt, rutina);
}

} // namespace ModGlobal
