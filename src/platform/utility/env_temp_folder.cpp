/*
 * Finds the program's temporary working folder and judges whether it can hold the working files,
 * with the wording shown to the operator. temporaryFolderProblem checks, in order, that the path
 * is UTF-8, that it leaves room under the path limit, and that each of its names is short enough.
 * It returns the first problem as one sentence naming the folder through shownFolder, and
 * checkTemporaryFolder raises that sentence as error 75. folderNotMadeReason turns an errno into a
 * reason phrase.
 */
#include "platform/utility/env_temp_folder.h"

#include "platform/errors/error.h"
#include "platform/runtime/strings.h"
#include "platform/utility/dll_equipo.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/own_files.h"
#include "platform/utility/program_folder.h"
#include "platform/utility/text_encoding.h"

#include <cerrno>
#include <climits>
#include <cstdio>

namespace platform {

std::string envTemporaryFolder()
{
    // TMP, when TEMP sends the modules there, may name a shared folder too.
    return Dll_Funciones().BarraFinal(ownWorkingFolder(toLocalPath(rt::Trim(Dll_Equipo().CarpetaTemporalModulos()))));
}

namespace {

// The longest path the program writes below its temporary folder: its own
// folder, "E-MAILS/ENVIOS/", a date and a time, and a file name.
constexpr std::size_t RoomForWorkingFiles = 128;

} // namespace

std::string shownFolder(const std::string &folder)
{
    std::string out;
    for (std::size_t i = 0; i < folder.size(); ++i) {
        std::size_t length = 1;
        const auto c = static_cast<unsigned char>(folder[i]);
        // A lead byte sets the sequence length: 0xC0 to 0xDF two bytes, 0xE0 to 0xEF three, 0xF0
        // and above four.
        if (c >= 0xC0)
            length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        // A lone continuation byte (0x80 to 0xBF), or a lead whose sequence is not valid UTF-8, is
        // written as one escape for that byte only, so a stray 0xE9 becomes "\xE9" and the next
        // byte is looked at afresh.
        if (c >= 0x80 && (c < 0xC0 || !isValidUtf8(folder.substr(i, length)))) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
            continue;
        }
        out += folder.substr(i, length);
        // A valid sequence is copied whole and the rest of its bytes are skipped.
        i += length - 1;
    }
    constexpr std::size_t Shown = 120;
    // Past 120 bytes only the first 60 and the last 60 are kept around "...".
    if (out.size() > Shown)
        out = out.substr(0, Shown / 2) + "..." + out.substr(out.size() - Shown / 2);
    return out;
}

std::string folderNotMadeReason(int error)
{
    switch (error) {
    case EROFS:
        return "el disco que la contiene es de solo lectura";
    case EACCES:
        return "la carpeta que la contiene es de solo lectura para este usuario (no tiene permiso de escritura)";
    case ENOSPC:
        return "no queda espacio libre en el disco";
    case EDQUOT:
        return "el usuario no tiene más espacio en el disco (su cuota está agotada)";
    case ENOTDIR:
        return "hay un archivo en su lugar, o en el de una carpeta de su ruta";
    case EEXIST:
        return "ya hay otras con ese nombre";
    case EPERM:
        return "ella o la carpeta que la contiene es de otro usuario, o otros usuarios pueden escribir en ella";
    case ENOENT:
        return "la carpeta que la contiene no existe";
    case ELOOP:
        return "hay un enlace en su lugar";
    case EMLINK:
        return "la carpeta que la contiene no admite más carpetas";
    case EIO:
        return "el disco dio un error de lectura o escritura";
    default:
        // Any errno without a phrase is reported by its number.
        return "el sistema dio el error número " + std::to_string(error);
    }
}

std::string temporaryFolderProblem(const std::string &folder)
{
    const std::string start = "La carpeta temporal \"" + shownFolder(folder) + "\" (TEMP o TMP) no puede usarse: ";
    const std::string end = ". Indique otra carpeta en TEMP o TMP y vuelva a intentarlo.";
    if (!isValidUtf8(folder))
        return start + "su nombre tiene caracteres que no son UTF-8" + end;
    // The folder is refused when its length plus the 128 bytes kept for the working files passes
    // PATH_MAX.
    if (folder.size() + RoomForWorkingFiles > PATH_MAX)
        return start + "su ruta tiene " + std::to_string(folder.size()) +
               " bytes y los archivos de trabajo no caben en el límite de " + std::to_string(PATH_MAX) +
               " bytes del sistema" + end;
    std::size_t from = 0;
    // Each name between '/' separators is measured; empty names from leading, doubled or trailing
    // slashes have length 0 and pass.
    while (from < folder.size()) {
        std::size_t to = folder.find('/', from);
        if (to == std::string::npos)
            to = folder.size();
        if (to - from > NAME_MAX)
            return start + "uno de sus nombres tiene " + std::to_string(to - from) + " bytes, más que los " +
                   std::to_string(NAME_MAX) + " que admite el sistema" + end;
        from = to + 1;
    }
    // An empty text means the folder can be used.
    return {};
}

void checkTemporaryFolder(const std::string &folder)
{
    const std::string problem = temporaryFolderProblem(folder);
    if (!problem.empty())
        throw rt::Error(75, problem, "trelvox");
}

} // namespace platform
