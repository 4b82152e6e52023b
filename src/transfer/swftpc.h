// SWFTPc: one scripted FTP job from start to end. The job is given its ten
// values (DOWNLOAD, SERVER, USUARIO, PASSWORD, PUERTO, ARCHIVO, DIRWEB,
// DIRDESTINO, PROXY, PROXYPASS) whole, as a `Trabajo`, or as a text of
// "KEY=value;" pairs for a caller that hands one; the job connects (falling back to
// the setting "ServidorAlternativo" of section "TransferenciaFTP" in
// "zo000do.ini"), creates and enters DIRWEB, then uploads, downloads or
// deletes as ARCHIVO and DOWNLOAD say, showing its progress in the
// notification window. A run-time error asks the operator ("Atencion":
// Abort, Retry, Ignore): Retry runs the failing step again, Ignore goes on,
// Abort leaves at once with the window open.
#pragma once

#include "transfer/c_ftp.h"

#include <functional>
#include <string>

class VentanasTransferencia;

namespace SWFTPc {

// The values of one job, each taken as it is: no character of one can be
// read as another key, so a password holding ";" or "ARCHIVO=TODOS", or a
// host named "ftp.archivos.com.ar", is only that value.
struct Trabajo
{
    std::string DOWNLOAD, SERVER, USUARIO, PASSWORD, PUERTO, ARCHIVO, DIRWEB, DIRDESTINO, PROXY, PROXYPASS;
    // Not of the text form: the command file's lines are new names (the
    // upload's stamped names). Each is claimed on the server as it is
    // stored (cFTP::FTPUploadFileNuevo), so that two workstations storing
    // one name at once cannot both have it, and a file already there is
    // never replaced: a name taken is stored as the next free "_2", "_3"...
    // before its extension (transferencia::ConSufijo).
    bool NUEVOS = false;
    // Told each line stored and the name it was stored under.
    std::function<void(const std::string &linea, const std::string &guardadoComo)> alGuardar;
    // Told, once the attempts at a line of the command file (or at a file
    // of an upload of every file) ended, each part of its file that they
    // left on the server (cFTP::ParteDejada after each): under the first
    // stamped name when the retry stored the file under "_2" too, since
    // nothing stored the file whole under that name afterwards.
    std::function<void(const std::string &linea, const cFTP::Parte &parte)> alQuedarParte;
};

// A part told on a line of its own, in the notification as in the
// upload's link text: "** PARTE  <name>: " and what it is, with the
// server's words, or why the server could not be asked.
std::string LineaParte(const cFTP::Parte &parte);

// `estado` becomes true at the start and false once a command-file line has
// been uploaded. An empty `carpetaComandos` becomes the program folder with a
// final separator. The command file is read as UTF-8, each line as it is.
void EjecutarFTP(const Trabajo &trabajo, bool &estado, std::string &carpetaComandos, VentanasTransferencia &ventanas,
                 const std::function<void()> &ceder);
// The text form, for a caller that hands one: each value read by ValorClave
// (an error asks the operator, as any error of the run does). A blank text
// shows frmMainFTP (not modal) instead of running a job.
void EjecutarFTP(const std::string &parametros, bool &estado, std::string &carpetaComandos,
                 VentanasTransferencia &ventanas, const std::function<void()> &ceder);

// The value of `clave` in the job text `texto`. A key is read only where an
// item starts (at the start of the text or right after a ";", blanks before
// it passed over), never inside a value: the first item that starts with
// the key (letter case ignored) counts, the character after the key is
// skipped (the "="), and the value runs up to the next ";". So "PROXY" still
// reads the start of a "PROXYPASS" item when no "PROXY" item comes before
// it, and a value of the text form cannot hold a ";". A key found without a
// ";" after it raises error 5; positions beyond 32767 raise 6.
std::string ValorClave(const std::string &texto, const std::string &clave);

// A listed name that may be written inside the local folder: one name
// (transferencia::FallaDeNombre), so nothing lands outside it.
bool NombreLocalSeguro(const std::string &nombre);

} // namespace SWFTPc
