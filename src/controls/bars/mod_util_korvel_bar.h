// ModUtilKorvelBar: where a bar finds its palette and caption font. The
// palette lives in "zo000do.ini", in sections named after the user, the
// database and the computer; the module also reads "@DbName" from the
// program's command line. The command line carries the password too: nothing
// here logs or shows it.
#pragma once

#include <cstdint>
#include <string>

namespace ModUtilKorvelBar {

// The folder path trimmed, with "/" appended unless it is empty or already
// ends in a separator; backslashes read as separators.
std::string CompletarBarra(const std::string &ruta);

// The workstation's user (USERNAME, else the login name), "DEFAULT" when empty.
std::string UsuarioActual();
// "@DbName" of the command line, else QDX_DBNAME, GDBNAME, DBNAME; "DEFAULT".
std::string BaseDatosActual();
// The computer name (COMPUTERNAME, else the host name); may be empty.
std::string EquipoActual();

// The program's command line (the text after the program name), as start-up
// reads it. Start-up hands it over; until then the process arguments serve.
void setLineaComandos(const std::string &linea);
std::string lineaComandos();
std::string LeerParametroLinea(const std::string &clave);

std::string RutaArchivoIni(const std::string &nombre);
// The value, or the default when the file, section or key is missing or the
// value is empty.
std::string LeerIni(const std::string &archivo, const std::string &seccion, const std::string &clave,
                    const std::string &defecto);
// The section's "Styles" as 0 to 99, or -1. A value outside 16 bits raises
// the overflow error.
std::int16_t LeerNumeroEstilo(const std::string &archivo, const std::string &seccion);
std::string PrimeraSeccionEstilos(const std::string &archivo);
std::string BuscarSeccionEstilos(const std::string &archivo, const std::string &usuario, const std::string &base);
// The palette number 1 to 5 configured for the user and database.
std::int16_t EstiloBarra(const std::string &usuario, const std::string &base);
// Stored style 0..4 to palette 1..5; anything else to 2.
std::int16_t EstiloAPaleta(std::int16_t estilo);

} // namespace ModUtilKorvelBar
