// eMailAux: the sending module's helpers: temporary names for exported
// reports, the conversion of a saved report into the attachment's format,
// the text routines of HTML mail and the style sheet of the special mail.
// What the send window leaves for its callers (the last message, how it was
// left, the chosen addresses) is the window's own: FrmEnviar::MensajeAlCerrar,
// FrmEnviar::EnvioAutomatico and its sending (envios::Envio).
#pragma once

#include <string>
#include <vector>

namespace eMailAux {

// The style sheet EstilosHTML wrote last.
extern std::string gArchivoEstilos;

// A path for a new temporary file. An extension without its "." gets one
// (the caller's variable too). The folder is TMP when TEMP is set, else the
// workstation's temporary folder (also when TMP is blank); with an empty
// prefix the name is the current time's hhnnss. A file of that path is
// deleted first. Never raises: a step that fails is skipped.
std::string NombreArchivoTemporal(const std::string &Prefijo, std::string &Extension);
std::string NombreArchivoTemporal(const std::string &Prefijo, const std::string &Extension);

// The folder of one sending's exports: the temporary folder,
// "E-MAILS/ENVIOS/", today's short date with "-" for "/", and the time with
// "." for ":" (the regional forms, never the host's), ended by "/". Its path
// is built first and made after, so that a sending whose folder could not be
// made (the operator answered Ignore) still has its path, and knows that the
// folder is not its own: nothing of it may be written there, nor anywhere
// else (an empty path used to send every file into the working folder).
class CarpetaEnvio
{
public:
    // No folder yet: nothing may be written.
    CarpetaEnvio() = default;
    // The path of a new sending's folder for this moment; nothing is made.
    static CarpetaEnvio Armar();
    // Makes the folder: each level when missing, a plain folder of the
    // user's (later files must go in), and the time's level new for this
    // sending, "_2", "_3"... after the time when a sending of the same
    // second has its own: what the sending finds in it is what it wrote.
    // The temporary folder is looked up again (the user's own folder in a
    // shared one may be had only once the operator mended it), the date and
    // time stay as built. Raises 75 naming the folder that could not be made
    // and the system's reason (read-only, no space left, a file in its
    // place...); the path then stays, and the folder is not this sending's.
    void Crear();
    // Both: a new sending's folder, made; its path.
    static std::string Nueva();

    // The path, ended by "/"; empty before it was built.
    const std::string &Ruta() const { return ruta_; }
    // Whether Crear made it for this sending: only then may it write there.
    bool Propia() const { return propia_; }

private:
    // The temporary folder as it is now, and the path under it.
    void situar();
    std::string base_, fecha_, hora_, ruta_;
    bool propia_ = false;
};
// The base name of a sending's files: the current time as hhnnss.
std::string NombreArchivoEnvio();
// The report engine's type code of an attachment format
// (report::exportCodeOfFormat).
long TipoExportacion(const std::string &Formato);

// Converts the saved report `ArchivoReporte` into `ArchivoDestino` in the
// format of `Formato` (report::exportcode: 31 PDF, 22 HTML, 15 RTF, 25 the
// spreadsheet, 7 a saved report). A missing source shows the
// not-found box and writes nothing. ConvertirReporte ignores every other
// error; ExportarArchivo asks the operator (Abort, Retry, Ignore).
void ConvertirReporte(const std::string &ArchivoReporte, const std::string &ArchivoDestino, long Formato);
void ExportarArchivo(const std::string &ArchivoReporte, const std::string &ArchivoDestino, long Formato);

// Every carriage return of `Texto` becomes "<BR>" (line feeds stay), in the
// caller's variable too; returns the text inside <HTML><BODY>.
std::string TextoAHtml(std::string &Texto);

// "#RRGGBB" of a colour number (red in its low byte). Raises Type mismatch
// for a text that is no number.
std::string ColorHex(const std::string &Color);

// Writes "Style_CtrlDIFF.css" into `Carpeta` (another name stamped with the
// date and time when that file cannot be written) with a row style per
// classification that has a colour, and names it in gArchivoEstilos. Any
// other failure ends it without a message.
void EstilosHTML(const std::string &Carpeta);

} // namespace eMailAux
