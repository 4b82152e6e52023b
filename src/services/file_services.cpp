#include "services/file_services.h"

#include "platform/runtime/strings.h"
#include "platform/utility/dll_equipo.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/held_files.h"
#include "platform/utility/named_files.h"
#include "platform/utility/program_folder.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace ModGlobal {

namespace fs = std::filesystem;

namespace {

bool abreParaLeer(const std::string &ruta)
{
    const std::string local = platform::toLocalPath(ruta);
    if (local.empty())
        return false;
    const platform::NamedFile archivo(local, O_RDONLY);
    // A database's file the program holds is there and readable (its
    // library has it open): refused here, as opening it would drop the
    // library's locks at the close.
    if (!archivo.isOpen())
        return !archivo.error().database.empty();
    // A folder opens on this system but never did as a file.
    return !S_ISDIR(archivo.status().st_mode);
}

std::string sinComillas(const std::string &ruta)
{
    std::string limpia;
    for (char c : ruta)
        if (c != '"')
            limpia += c;
    return limpia;
}

// A unique file beside `destino`, created empty; "" when none can be made.
// A name near the system's 255 bytes has no room for the suffix: its
// temporary file then goes by the suffix alone, in the same folder.
std::string temporalJunto(const std::string &destino)
{
    constexpr const char *Sufijo = ".copia-XXXXXX";
    const fs::path ruta(destino);
    std::string plantilla = ruta.filename().string().size() + std::char_traits<char>::length(Sufijo) > NAME_MAX
                                ? (ruta.parent_path() / Sufijo).string()
                                : destino + Sufijo;
    const int fd = mkstemp(plantilla.data());
    if (fd < 0)
        return {};
    close(fd);
    return plantilla;
}

// Every byte of `origen` into `destino`; false on any read or write error
// (a stream would take a read error for the end of the file).
bool copiarBytes(const std::string &origen, const std::string &destino)
{
    platform::NamedFile entrada(origen, O_RDONLY);
    if (!entrada.isOpen())
        return false;
    platform::NamedFile salida(destino, O_WRONLY | O_TRUNC);
    if (!salida.isOpen())
        return false;
    char bloque[65536];
    for (;;) {
        const std::ptrdiff_t leidos = entrada.read(bloque, sizeof bloque);
        if (leidos < 0)
            return false;
        if (leidos == 0)
            break;
        if (!salida.write(bloque, static_cast<std::size_t>(leidos)))
            return false;
    }
    return salida.close();
}

} // namespace

bool ExisteArchivo(const std::string &Ruta)
{
    return abreParaLeer(Ruta);
}

bool ExisteArchivoSinComillas(const std::string &Ruta)
{
    return abreParaLeer(sinComillas(Ruta));
}

bool CopiarArchivo(const std::string &Origen, const std::string &Destino)
{
    if (!ExisteArchivoSinComillas(Origen))
        return false;
    const std::string origen = platform::toLocalPath(Origen);
    const std::string destino = platform::toLocalPath(Destino);
    // The source is opened as given: a quoted path passes the test above and fails here.
    if (!abreParaLeer(Origen))
        return false;
    // Renamed over its name at the end: a database's file there would be
    // replaced under the workstations that have it open. (A held source is
    // refused by its read.)
    if (!platform::heldDatabaseOf(destino).empty())
        return false;
    const std::string temporal = temporalJunto(destino);
    if (temporal.empty())
        return false;
    std::error_code ec;
    // The copy gets the permissions a plain new file would get, or those of
    // the file it replaces (the temporary file is private to its owner).
    const fs::file_status previo = fs::status(destino, ec);
    if (fs::exists(previo)) {
        fs::permissions(temporal, previo.permissions(), ec);
    } else {
        const mode_t mascara = umask(0);
        umask(mascara);
        fs::permissions(temporal, static_cast<fs::perms>(0666 & ~mascara), ec);
    }
    if (!copiarBytes(origen, temporal)) {
        fs::remove(temporal, ec);
        return false;
    }
    fs::rename(temporal, destino, ec);
    if (ec) {
        fs::remove(temporal, ec);
        return false;
    }
    return true;
}

std::string RutaAbsoluta(const std::string &Ruta)
{
    if (rt::Len(Ruta) <= 2)
        return {};
    const Dll_Funciones f;
    const bool esArchivo = rt::InStr(2, Ruta, ".") > 0;
    const bool absoluta = Ruta.rfind("\\\\", 0) == 0 || Ruta.front() == '/' || rt::Mid(Ruta, 2, 1) == ":";
    const std::string ruta = platform::toLocalPath(Ruta);
    const std::string base = absoluta ? std::string() : f.BarraFinal(platform::programFolder());
    return esArchivo ? base + ruta : f.BarraFinal(base + ruta);
}

void EjecutarArchivo(const std::string &Archivo, bool Opcion)
{
    std::string texto = Archivo;
    if (texto.find('"') == std::string::npos && texto.find(' ') != std::string::npos)
        texto = "\"" + texto + "\"";
    const int modo = Opcion ? 6 : 1;
    long resultado = 0;
    Dll_Equipo().AbrirArchivo(0, {}, texto, {}, {}, modo, resultado);
}

} // namespace ModGlobal
