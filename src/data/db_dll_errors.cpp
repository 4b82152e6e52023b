// DB_Dll: the object's error dialog and its log. The log is one UTF-8 line
// per error shown, ending CR LF, in "KVERR.LOG" beside the program (or the
// file gLogErr names); a log that cannot be written never disturbs the caller.
#include "data/db_dll.h"

#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/named_files.h"
#include "platform/utility/program_folder.h"

#include <ctime>
#include <fcntl.h>

namespace {

std::string palabraRespuesta(int respuesta)
{
    switch (respuesta) {
    case vb::Retry:
        return "Reintentar";
    case vb::Ignore:
        return "Ignorar";
    case vb::Abort:
        return "Abortar";
    case vb::Cancel:
        return "Cancelar";
    case vb::Yes:
        return "Sí";
    case vb::No:
        return "No";
    default:
        return {};
    }
}

// Month first, as the log has always been written: "12-31-2024 23:59:58".
std::string fechaHora()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%m-%d-%Y %H:%M:%S", &local);
    return buffer;
}

} // namespace

rt::Variant DB_Dll::ArchivoErrores() const
{
    return rt::Variant(gLogErr);
}

void DB_Dll::setArchivoErrores(const rt::Variant &vNewValue)
{
    gLogErr = vNewValue.toString();
}

int DB_Dll::TratamientoErrores(const rt::Error &CodErr, std::optional<int> Botones,
                               const std::optional<std::string> &Rutina)
{
    if (CodErr.number() == 0)
        return 0;
    const std::string archivo = gLogErr.empty() ? platform::findFileNoCase(platform::programFolder(), "KVERR.LOG")
                                                : platform::toLocalPath(gLogErr);
    const std::string mensaje =
        "Ha ocurrido el Siguiente Error (" + std::to_string(CodErr.number()) + ") " + rt::Trim(CodErr.description());
    const std::string rutina = Rutina ? " - " + *Rutina : std::string();
    const std::string titulo = CodErr.source() + rutina + " Aviso al operador!!! - 5 ";

    const int respuesta = ui::dialogs().msgBox(mensaje, Botones.value_or(vb::AbortRetryIgnore + vb::Critical), titulo);

    platform::NamedFile log(archivo, O_WRONLY | O_CREAT | O_APPEND);
    if (log.isOpen()) {
        const std::string linea = fechaHora() + " Rutina: " + rt::Trim(rutina) + " Mensaje " + rt::Trim(mensaje) +
                                  " Respondió : " + palabraRespuesta(respuesta) + "\r\n";
        log.write(linea.data(), linea.size());
    }
    return respuesta;
}
