// SWFTPc: one scripted FTP job from start to end. The job text is a list of
// "KEY=value;" pairs (DOWNLOAD, SERVER, USUARIO, PASSWORD, PUERTO, ARCHIVO,
// DIRWEB, DIRDESTINO, PROXY, PROXYPASS); the job connects (falling back to
// the setting "ServidorAlternativo" of section "TransferenciaFTP" in
// "zo000do.ini"), creates and enters DIRWEB, then uploads, downloads or
// deletes as ARCHIVO and DOWNLOAD say, showing its progress in the
// notification window. A run-time error asks the operator ("Atencion":
// Abort, Retry, Ignore): Retry runs the failing step again, Ignore goes on,
// Abort leaves at once with the window open.
#pragma once

#include <functional>
#include <string>

class VentanasTransferencia;

namespace SWFTPc {

// `estado` becomes true at the start and false once a command-file line has
// been uploaded. An empty `carpetaComandos` becomes the program folder with a
// final separator. A blank job text shows frmMainFTP (not modal) instead.
void EjecutarFTP(const std::string &parametros, bool &estado, std::string &carpetaComandos,
                 VentanasTransferencia &ventanas, const std::function<void()> &ceder);

// The value of `clave` in `texto` by the job's lookup rule: the first
// occurrence anywhere (letter case ignored), the character after it skipped,
// up to the first ";" after it. A key found without a ";" after it raises
// error 5; positions beyond 32767 raise 6.
std::string ValorClave(const std::string &texto, const std::string &clave);

// A listed name that may be written inside the local folder: not "." or
// "..", and without "/", "\", CR, LF or NUL.
bool NombreLocalSeguro(const std::string &nombre);

} // namespace SWFTPc
