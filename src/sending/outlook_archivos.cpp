/*
 * File and process helpers for the Outlook companion route. Names are built in the workstation's
 * temporary folder from a timestamp and a random number. The body and the log are written through
 * writeOwnFile and appendOwnFile, and texts are read back with their UTF-8 mark stripped. The
 * companion's standard output and error are drained line by line into text whose lines end in CR
 * LF.
 */
#include "sending/outlook_archivos.h"

#include "platform/errors/error.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/format.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/random.h"
#include "platform/runtime/variant.h"
#include "platform/utility/dll_equipo.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/env_temp_folder.h"
#include "platform/utility/named_files.h"
#include "platform/utility/own_files.h"
#include "platform/utility/text_encoding.h"

#include <QProcess>

#include <iterator>
#include <optional>

namespace envios::outlook {

namespace {

// These are the three bytes of the UTF-8 byte-order mark; SaveUtf8 writes them and LeerUtf8 strips
// exactly these three.
constexpr const char *MarcaUtf8 = "\xEF\xBB\xBF";

std::string ahora(const char *formato)
{
    return rt::Format(rt::Variant(rt::Now()), formato);
}

void leerCanal(QProcess &proceso, QProcess::ProcessChannel canal, std::string &destino)
{
    // setReadChannel chooses which stream canReadLine, readLine and readAll act on, so each call
    // drains one channel.
    proceso.setReadChannel(canal);
    const auto agregar = [&destino](QByteArray linea) {
        // The LF is dropped first and then the CR, so lines ending in LF and in CR LF both come
        // out ending in CR LF.
        if (linea.endsWith('\n'))
            linea.chop(1);
        if (linea.endsWith('\r'))
            linea.chop(1);
        destino += platform::toUtf8(linea.toStdString()) + "\r\n";
    };
    while (proceso.canReadLine())
        agregar(proceso.readLine());
    // A line the program never ended is whole only once it has exited.
    if (proceso.state() == QProcess::NotRunning && proceso.bytesAvailable() > 0)
        agregar(proceso.readAll());
}

} // namespace

std::string GetWindowsTempFolder()
{
    // BarraFinal makes sure the folder ends with a separator before names are appended to it.
    const std::string carpeta = Dll_Funciones().BarraFinal(Dll_Equipo().CarpetaTemporal());
    platform::checkTemporaryFolder(carpeta);
    return carpeta;
}

std::string TempFilePath(const std::string &prefijo, const std::string &Ext)
{
    // The test checks whether Ext starts with "."; for example, "txt" becomes ".txt" and ".log"
    // stays as it is.
    const std::string extension = Ext.rfind('.', 0) == 0 ? Ext : "." + Ext;
    // The random fraction is scaled and rounded, so the number runs from 0 to 1000000 and two
    // names made in the same second rarely collide.
    const auto numero = static_cast<long long>(rt::Round(static_cast<double>(rt::Rnd()) * 1000000.0));
    return GetWindowsTempFolder() + prefijo + "_" + ahora("yyyymmdd_hhnnss") + "_" + std::to_string(numero) + extension;
}

// The body and the log are the user's working files: made 0600 whatever the
// folder lets others do, never written through a link.
void SaveUtf8(const std::string &FilePath, const std::string &txt)
{
    if (!platform::writeOwnFile(FilePath, MarcaUtf8 + txt))
        throw rt::Error(3004, "Write to file failed.", "ADODB.Stream");
}

std::string LeerUtf8(const std::string &path)
{
    std::optional<std::string> leido = platform::readNamedFile(path);
    // The error numbers and the "ADODB.Stream" source match those raised by SaveUtf8.
    if (!leido)
        throw rt::Error(3002, "File could not be opened.", "ADODB.Stream");
    std::string texto = std::move(*leido);
    // The mark is stripped only when it starts the file.
    if (texto.rfind(MarcaUtf8, 0) == 0)
        texto.erase(0, 3);
    return platform::toUtf8(texto);
}

void AppendLogFile(const std::string &logPath, const std::string &s)
{
    if (!platform::appendOwnFile(logPath, ahora("yyyy-mm-dd hh:nn:ss") + " | " + s + "\r\n"))
        throw rt::Error(75, "Path/File access error", "trelvox");
}

void LeerSalidaProceso(QProcess &proceso, std::string &out, std::string &err)
{
    // Standard output is read before standard error on every call.
    leerCanal(proceso, QProcess::StandardOutput, out);
    leerCanal(proceso, QProcess::StandardError, err);
}

} // namespace envios::outlook
