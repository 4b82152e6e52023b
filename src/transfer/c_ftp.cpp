/*
 * Carries out an FTP client's file work over one ftp::FtpSession. Remote names are resolved
 * against a folder tracked on this side, and each failure is turned into a WinInet-style number
 * and kept as the last error text. Uploads and downloads move data in 255-byte blocks, calling
 * ceder_ and reporting progress to the transfer windows and the optional callback.
 * FTPUploadFileNuevo stores a name only after a reserva::Reserva decides it may: it stores an
 * empty claim file beside the target and lists the folder to see other clients' claims. A store
 * that breaks is removed, or noted in parte_. OpenConnection closes any earlier session before
 * logging in, and CloseConnection clears the tracked folder and the per-session findings about
 * MLSD and pattern listings.
 */
#include "transfer/c_ftp.h"

#include "platform/errors/error.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/runtime/strings.h"
#include "platform/utility/named_files.h"
#include "services/maneja_error.h"
#include "transfer/listado_ftp.h"
#include "transfer/mod_ftp.h"
#include "transfer/reserva_nombre.h"
#include "transfer/ventanas_transferencia.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <random>
#include <thread>
#include <tuple>
#include <utility>

namespace {

// Size of the read and write blocks and of the progress steps. A 1000-byte file has 3 whole blocks
// (765 bytes) reported one by one; the 235-byte tail is reported only at the end.
constexpr std::size_t Bloque = 255;

// WinInet's numbers, which the last error text carries.
constexpr std::int32_t ServidorRechazo = 12003;
constexpr std::int32_t NombreNoResuelto = 12007;
constexpr std::int32_t SinConexion = 12029;
constexpr std::int32_t TiempoAgotado = 12002;
constexpr std::int32_t OtroError = 12004;
constexpr std::int32_t ManejadorInvalido = 6;
constexpr std::int32_t NombreInvalido = 123;

// Turns the session's failure kind into the number placed in the error text; any kind not listed
// here, such as Other, becomes 12004.
std::int32_t codigoDe(ftp::Failure falla)
{
    switch (falla) {
    case ftp::Failure::Refused:
        return ServidorRechazo;
    case ftp::Failure::HostNotFound:
        return NombreNoResuelto;
    case ftp::Failure::CannotConnect:
        return SinConexion;
    case ftp::Failure::TimedOut:
        return TiempoAgotado;
    case ftp::Failure::NotConnected:
        return ManejadorInvalido;
    case ftp::Failure::BadValue:
        return NombreInvalido;
    default:
        return OtroError;
    }
}

// How long a name another client is storing is waited for before the
// next name is taken, and the pause between two looks.
constexpr auto EsperaReserva = std::chrono::seconds(3);
constexpr int PausaMinimaMs = 20;
constexpr int PausaMaximaMs = 100;

// A local file to read whole: a regular file that opens, never a file of a
// database the program has open (`motivo` then says so).
bool abrirLocal(const std::string &ruta, std::optional<platform::NamedFile> &archivo, std::int64_t &largo, int &error,
                std::string &motivo)
{
    // The error code is filled on every failure, so callers always have a number to record. A
    // directory gives EISDIR; any other path that is not a regular file gives ENOENT.
    std::error_code falla;
    if (!std::filesystem::is_regular_file(ruta, falla)) {
        error = std::filesystem::is_directory(ruta, falla) ? EISDIR : ENOENT;
        motivo = std::strerror(error);
        return false;
    }
    archivo.emplace(ruta, O_RDONLY);
    if (!archivo->isOpen()) {
        // A failed open that carries no error number is still reported as EACCES, never as 0.
        error = archivo->error().code ? archivo->error().code : EACCES;
        motivo = platform::describe(archivo->error(), ruta);
        return false;
    }
    largo = archivo->size();
    // A negative size from the named file is treated as an I/O failure.
    if (largo < 0) {
        error = EIO;
        motivo = std::strerror(error);
        return false;
    }
    return true;
}

} // namespace

cFTP::cFTP(VentanasTransferencia &ventanas, std::function<void()> ceder) : ventanas_(ventanas), ceder_(std::move(ceder))
{
}

cFTP::~cFTP() = default;
cFTP::cFTP(cFTP &&) noexcept = default;

// Created on first use only. GetDirectoryListing resets lista_, so it ends with no list at all
// when no entry was added.
cDirList &cFTP::Directory()
{
    if (!lista_)
        lista_ = std::make_unique<cDirList>();
    return *lista_;
}

void cFTP::RegistrarErrorFTP(std::int32_t codigo, const std::string &rutina, const std::string &texto)
{
    // Example: code 12007, routine "InternetConnect" and text "x" give "InternetConnect error
    // code: 12007 Message: x".
    ultimoError_ = rutina + " error code: " + std::to_string(codigo) + " Message: " + texto;
}

void cFTP::registrar(const ftp::Result &resultado, const std::string &rutina)
{
    // The failure kind is kept apart from the text so that quedaEn can save and restore the two
    // together.
    ultimaFalla_ = resultado.failure;
    const std::int32_t codigo = codigoDe(resultado.failure);
    // Only a refusal that came with the server's reply text takes this path. A refusal with an
    // empty reply falls through to the numbered text.
    if (codigo == ServidorRechazo && !resultado.reply.empty()) {
        // The server's own answer replaces the whole text.
        ultimoError_ = resultado.reply;
        // The reply goes to the message window only when OcultarMsg is not set.
        if (!OcultarMsg)
            ventanas_.FrmMsgLblArchivo(resultado.reply);
        return;
    }
    const std::string texto =
        resultado.failure == ftp::Failure::NotConnected ? "The handle is invalid." : resultado.text;
    RegistrarErrorFTP(codigo, rutina, texto);
}

bool cFTP::resolver(const std::string &nombre, const std::string &rutina, std::string &ruta)
{
    // A name that would break the command line is refused before any path is built, so no command
    // carrying it is ever sent.
    if (ftp::breaksLine(nombre)) {
        registrar(ftp::refusedValue("file name"), rutina);
        return false;
    }
    std::vector<std::string> partes;
    // A relative name starts from the segments of the tracked folder; a name beginning with '/'
    // starts from the root.
    if (nombre.empty() || nombre.front() != '/') {
        for (const auto &parte : rt::Split(carpeta_, "/"))
            if (!parte.empty())
                partes.push_back(parte);
    }
    for (const auto &parte : rt::Split(nombre, "/")) {
        if (parte.empty() || parte == ".")
            continue;
        // ".." drops one segment but never climbs above the root. With folder /a, "../../b"
        // resolves to /b.
        if (parte == "..") {
            if (!partes.empty())
                partes.pop_back();
            continue;
        }
        partes.push_back(parte);
    }
    ruta.clear();
    for (const auto &parte : partes)
        ruta += "/" + parte;
    // When no segment is left, as with "/" or "." at the root, the result is the root itself.
    if (ruta.empty())
        ruta = "/";
    return true;
}

bool cFTP::comandos(const std::vector<std::string> &lineas, const std::string &rutina)
{
    // The lines go to the session as one group. The result is recorded only on failure, so a
    // success leaves the earlier error text in place.
    const ftp::Result resultado = sesion_.commands(lineas);
    if (!resultado.ok())
        registrar(resultado, rutina);
    return resultado.ok();
}

void cFTP::CloseConnection()
{
    // Forgets what was learned about the session, so a new login asks again whether MLSD and
    // pattern listings work.
    sesion_.close();
    carpeta_.clear();
    sinMlsd_ = false;
    topeListado_ = {};
    patron_ = Patron::Sin;
}

bool cFTP::OpenConnection(const std::string &sServer, const std::string &sUser, const std::string &sPassword,
                          const rt::Variant &sPort)
{
    // Any earlier session is closed first, even when the new login then fails.
    CloseConnection();
    const std::int16_t puerto = rt::CInt(sPort);
    ftp::Settings datos;
    datos.host = sServer;
    datos.port = puerto;
    datos.user = sUser;
    datos.password = sPassword;
    // The passive mode and idle timeout come from the object's own settings, not from the
    // arguments.
    datos.passive = pasivo_;
    datos.idleTimeout = EsperaInactiva;
    const ftp::Result resultado = sesion_.login(datos);
    if (!resultado.ok()) {
        registrar(resultado, "InternetConnect");
        return false;
    }
    // The folder the server logged in to becomes the base for relative names.
    carpeta_ = sesion_.entryPath();
    return true;
}

bool cFTP::RenameFTPFile(const std::string &sExisting, const std::string &sNewName)
{
    std::string desde, hacia;
    if (!resolver(sExisting, "RenameFTPFile", desde) || !resolver(sNewName, "RenameFTPFile", hacia))
        return false;
    // Both names are resolved before anything is sent, and RNFR and RNTO go to the session as one
    // group.
    return comandos({"RNFR " + desde, "RNTO " + hacia}, "RenameFTPFile");
}

bool cFTP::CreateFTPDirectory(const std::string &sDirectory)
{
    std::string ruta;
    return resolver(sDirectory, "CreateFTPDirectory", ruta) && comandos({"MKD " + ruta}, "CreateFTPDirectory");
}

bool cFTP::RemoveFTPDirectory(const std::string &sDirectory)
{
    std::string ruta;
    return resolver(sDirectory, "RemoveFTPDirectory", ruta) && comandos({"RMD " + ruta}, "RemoveFTPDirectory");
}

bool cFTP::DeleteFTPFile(const std::string &sRemote)
{
    std::string ruta;
    return resolver(sRemote, "DeleteFTPFile", ruta) && comandos({"DELE " + ruta}, "DeleteFTPFile");
}

std::string cFTP::GetFTPDirectory()
{
    // With no session, the last error is set from the reason it is not open and an empty text is
    // returned. Otherwise the folder is the one tracked on this side, not asked of the server.
    if (!sesion_.connected()) {
        registrar(sesion_.whyNotConnected(), "FtpGetCurrentDirectory");
        return {};
    }
    return carpeta_;
}

bool cFTP::SetFTPDirectory(const std::string &sDir)
{
    std::string ruta;
    if (!resolver(sDir, "FtpSetCurrentDirectory", ruta) || !comandos({"CWD " + ruta}, "FtpSetCurrentDirectory"))
        return false;
    // The tracked folder changes only after the server has accepted the CWD.
    carpeta_ = ruta;
    return true;
}

void cFTP::FtpCreaArbolDirectorios(const rt::Variant &sDir)
{
    const std::string carpeta = sDir.toString();
    // A direct try that records nothing: when the whole path exists, each level is only entered.
    std::string ruta;
    bool existe = false;
    // This goes through sesion_.commands directly rather than comandos, so a path that does not
    // exist yet leaves the last error untouched.
    if (!ftp::breaksLine(carpeta) && resolver(carpeta, "FtpSetCurrentDirectory", ruta))
        existe = sesion_.commands({"CWD " + ruta}).ok();
    if (existe)
        carpeta_ = ruta;

    std::string hastaAqui;
    std::int16_t nivel = 0;
    // Each non-blank segment, trimmed, extends an absolute path from the root. "a / b" walks /a
    // and then /a/b, whatever folder the call began in.
    for (const auto &parte : rt::Split(carpeta, "/")) {
        if (rt::Trim(parte).empty())
            continue;
        ++nivel;
        hastaAqui += "/" + rt::Trim(parte);
        if (existe) {
            SetFTPDirectory(hastaAqui);
            continue;
        }
        // Enter, create, then enter again. When the level already exists the create fails and is
        // recorded, and the last CWD still lands in the level.
        SetFTPDirectory(hastaAqui);
        CreateFTPDirectory(rt::Trim(hastaAqui));
        SetFTPDirectory(hastaAqui);
    }
}

// Returns -2 when the name is refused or no size can be had (with the error recorded), -1 when the
// server answers 550 for the name (nothing recorded), and otherwise the size.
std::int32_t cFTP::GetFTPFileSize(const std::string &sFile)
{
    std::string ruta;
    if (!resolver(sFile, "FtpFindFirstFile", ruta))
        return -2;
    std::int64_t largo = -1;
    const ftp::Result resultado = sesion_.size(ruta, largo);
    if (resultado.failure == ftp::Failure::Refused && resultado.replyCode == 550)
        return -1;
    if (!resultado.ok() || largo < 0) {
        registrar(resultado, "FtpFindFirstFile");
        return -2;
    }
    // Only the low 32 bits are kept, read as a signed value: a size of 4294967301 returns 5.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(largo & 0xFFFFFFFF));
}

// Byte counts are shown in units of 1024*1024. A sum of 1048576 and a size of 3145728 give the
// formatted figures for 1 and 3 joined by " de ", then " MB". A formatting exception gives an
// empty label.
std::string cFTP::MuestraMB(std::int32_t sum, std::int32_t size) const
{
    try {
        const char *patron = "###,###,###,###.#0";
        return rt::Format(static_cast<double>(sum) / 1024 / 1024, patron) + " de " +
               rt::Format(static_cast<double>(size) / 1024 / 1024, patron) + " MB";
    } catch (const std::exception &) {
        return {};
    }
}

bool cFTP::FTPUploadFile(const std::string &sLocal, const std::string &sRemote)
{
    bool empezado = false;
    // parte_ is cleared first, so after the call it describes only this upload.
    parte_.reset();
    if (subir(sLocal, sRemote, empezado))
        return true;
    // A kept name is stored over whatever was there: what the server keeps
    // of a transfer that broke is no longer the file it had. A server that
    // drops what it took (a store kept aside until it ends) says the name
    // is gone, and then nothing is there to tell.
    const std::string remoto = rt::Trim(sRemote);
    std::string ruta;
    // Only a store the server began can have left something under the name. A failure before that
    // returns with the upload's own error text and no part.
    if (!empezado || !resolver(remoto, "FtpOpenFile:PutFile", ruta))
        return false;
    std::string sinPreguntar;
    // When the server says the name is absent, nothing was left and parte_ stays empty. A definite
    // yes and an unanswered question both record a part.
    if (quedaEn(ruta, sinPreguntar) == Queda::No)
        return false;
    // An unanswered question gives the shorter Parte carrying that question's reason; otherwise
    // the Parte carries the upload's error text.
    parte_ = sinPreguntar.empty() ? Parte{remoto, ultimoError_, false} : Parte{remoto, sinPreguntar, false, false};
    ultimoError_ += " The server may hold part of the file under " + remoto + ".";
    if (!sinPreguntar.empty())
        ultimoError_ += " It could not be asked: " + sinPreguntar;
    return false;
}

bool cFTP::subir(const std::string &sLocal, const std::string &sRemote, bool &empezado)
{
    // empezado tells the callers whether the server began the store, which decides whether a part
    // may have been left.
    empezado = false;
    const std::string local = rt::Trim(sLocal);
    const std::string remoto = rt::Trim(sRemote);
    // Blank local or remote names fail without recording any error.
    if (local.empty() || remoto.empty())
        return false;
    std::string ruta;
    if (!resolver(remoto, "FtpOpenFile:PutFile", ruta))
        return false;
    // The local file first: a file that cannot be read sends nothing, so no
    // good remote file is replaced by an empty one.
    std::optional<platform::NamedFile> archivo;
    std::int64_t largo = 0;
    int error = 0;
    std::string motivo;
    if (!abrirLocal(local, archivo, largo, error, motivo)) {
        RegistrarErrorFTP(error, "FTPUploadFile", motivo);
        return false;
    }
    if (!sesion_.connected()) {
        registrar(sesion_.whyNotConnected(), "FtpOpenFile:PutFile");
        return false;
    }
    std::int32_t total = static_cast<std::int32_t>(largo);
    // The bar is set up only when OcultarMsg is set, the reverse of the reply message in
    // registrar, which shows only when it is not.
    if (OcultarMsg) {
        ventanas_.PbMax(static_cast<float>(total));
        ventanas_.PbMin(0);
        ventanas_.PbValue(0);
    }
    // bloques counts whole 255-byte blocks; only those advance the progress, and the tail is
    // reported once at the end.
    const std::int32_t bloques = total / static_cast<std::int32_t>(Bloque);
    std::int32_t entregados = 0;
    std::int32_t hechos = 0;
    int errorLectura = 0;
    const ftp::Result resultado = sesion_.upload(ruta, largo, [&](char *buffer, std::size_t lugar) -> std::size_t {
        const std::size_t quedan = static_cast<std::size_t>(total - entregados);
        // Each call hands at most one block, the room given and what remains. With 600 bytes and
        // room for 16384, the calls hand 255, 255 and 90, then 0, which ends the read.
        const std::size_t n = std::min({Bloque, lugar, quedan});
        if (n == 0)
            return 0;
        // A short read aborts the transfer and keeps the file's error code (EIO when it has none)
        // for the message.
        if (archivo->read(buffer, n) != static_cast<std::ptrdiff_t>(n)) {
            errorLectura = archivo->error().code ? archivo->error().code : EIO;
            return ftp::FtpSession::AbortRead;
        }
        entregados += static_cast<std::int32_t>(n);
        if (n == Bloque && hechos < bloques) {
            ++hechos;
            if (ceder_)
                ceder_();
            // The count reported is whole blocks times 255: after the second full block, 510.
            std::int32_t enviados = hechos * static_cast<std::int32_t>(Bloque);
            if (OcultarMsg) {
                ventanas_.PbValue(static_cast<float>(enviados));
                ventanas_.LblProgreso(MuestraMB(enviados, total));
            }
            if (FileTransferProgress)
                FileTransferProgress(enviados, total);
        }
        return n;
    });
    // The error text names the stage that failed: a local read fault, a refusal before any byte
    // was handed (the store itself refused), a break among the whole blocks, or a break in the
    // tail.
    if (!resultado.ok()) {
        empezado = resultado.storeBegan;
        if (errorLectura != 0)
            RegistrarErrorFTP(errorLectura, "FTPUploadFile", std::strerror(errorLectura));
        else if (entregados == 0 && resultado.failure == ftp::Failure::Refused)
            registrar(resultado, "FtpOpenFile:PutFile");
        else
            registrar(resultado, hechos < bloques ? "InternetWriteFile" : "InternetWriteFile2");
        return false;
    }
    // After success, the bytes actually handed are reported as both the count and the total.
    std::int32_t enviados = entregados;
    total = enviados;
    if (FileTransferProgress)
        FileTransferProgress(enviados, total);
    ventanas_.LblProgreso(MuestraMB(enviados, total));
    return true;
}

// Lists a folder's bare names: MLSD unless this session has already found the server lacks it,
// NLST otherwise. entera says whether listado_ftp::Recortado found, from the replies and
// topeListado_, that the listing ran to its end.
bool cFTP::nombresEn(const std::string &carpeta, std::vector<std::string> &nombres, bool &entera)
{
    nombres.clear();
    std::string texto;
    ftp::Result resultado;
    if (!sinMlsd_) {
        resultado = sesion_.list(carpeta, "MLSD", texto);
        if (resultado.ok()) {
            for (const auto &entrada : listado_ftp::LeerMlsd(texto))
                nombres.push_back(entrada.nombre);
            entera = !listado_ftp::Recortado(sesion_.replies(), nombres.size(), topeListado_).has_value();
            return true;
        }
        // No MLSD there: not asked again in this session.
        sinMlsd_ =
            resultado.failure == ftp::Failure::Refused && resultado.replyCode >= 500 && resultado.replyCode <= 504;
    }
    if (sinMlsd_) {
        // NLST gives the bare names, which LIST's lines would only suggest.
        resultado = sesion_.list(carpeta, "NLST", texto);
        if (resultado.ok()) {
            nombres = listado_ftp::LeerNlst(texto);
            entera = !listado_ftp::Recortado(sesion_.replies(), nombres.size(), topeListado_).has_value();
            return true;
        }
    }
    // A failure of MLSD other than a 500–504 refusal is recorded here without trying NLST.
    registrar(resultado, "FtpFindFirstFile");
    return false;
}

bool cFTP::reservasEn(const std::string &carpeta, const std::string &prefijo, std::vector<std::string> &nombres,
                      bool &entera)
{
    nombres.clear();
    std::string texto;
    // Lists only names that begin with the claim prefix, through a wildcard NLST. At the root the
    // path is "/prefix*", so there is never a double slash. Nothing is recorded on failure; the
    // caller decides what that means.
    const ftp::Result resultado = sesion_.list((carpeta == "/" ? "" : carpeta) + "/" + prefijo + "*", "NLST", texto);
    if (!resultado.ok())
        return false;
    nombres = listado_ftp::LeerNlst(texto);
    entera = !listado_ftp::Recortado(sesion_.replies(), nombres.size(), topeListado_).has_value();
    return true;
}

std::string cFTP::textoDe(const ftp::Result &resultado)
{
    // Prefers the server's reply over the session's text and always ends it with a full stop: "550
    // No such file" becomes "550 No such file.".
    std::string texto = resultado.reply.empty() ? resultado.text : resultado.reply;
    if (texto.empty() || texto.back() != '.')
        texto += '.';
    return texto;
}

cFTP::Queda cFTP::quedaEn(const std::string &ruta, std::string &sinPreguntar)
{
    // Saved before any question is asked, because nombresEn records its own failures.
    const auto recordada = std::pair(ultimoError_, ultimaFalla_);
    sinPreguntar.clear();
    const auto respuesta = [&] {
        bool existe = false;
        if (const ftp::Result dicho = sesion_.exists(ruta, existe); !dicho.ok()) {
            // Refusals are answers and leave the call ok: nothing answered.
            sinPreguntar = textoDe(dicho);
            return Queda::NoSeSabe;
        }
        // The answers are tried in order: the exact check, the name found in the folder's listing,
        // a complete listing that lacks it, and finally SIZE.
        if (existe)
            return Queda::Si;
        const std::size_t barra = ruta.rfind('/');
        // The parent folder: "/f" gives "/" and "/a/f" gives "/a"; the name compared is what
        // follows the last slash.
        const std::string carpeta = barra == 0 ? "/" : ruta.substr(0, barra);
        std::vector<std::string> nombres;
        bool entera = false;
        const bool listada = nombresEn(carpeta, nombres, entera);
        if (listada && std::find(nombres.begin(), nombres.end(), ruta.substr(barra + 1)) != nombres.end())
            return Queda::Si;
        // A listing that was cut short cannot prove the name absent, so only a complete one
        // answers No.
        if (listada && entera)
            return Queda::No;
        // The listing cannot say: SIZE of the very name, refused as missing, can.
        std::int64_t largo = -1;
        const ftp::Result tamano = sesion_.size(ruta, largo);
        if (tamano.failure == ftp::Failure::Refused && tamano.replyCode == 550)
            return Queda::No;
        // A SIZE not understood leaves the call answered, with no size.
        return tamano.ok() && largo >= 0 ? Queda::Si : Queda::NoSeSabe;
    };
    const Queda queda = respuesta();
    // A listing refused meanwhile is no failure of the caller's.
    std::tie(ultimoError_, ultimaFalla_) = recordada;
    return queda;
}

ftp::Result cFTP::borrarPropio(const std::string &ruta, bool *contestado)
{
    ftp::Result borrado = sesion_.commands({"DELE " + ruta});
    // Checked after the first DELE. If the server ended the session and a host is known from an
    // earlier login, the client logs in once more with the same settings and retries.
    if (!sesion_.connected() && !sesion_.settings().host.empty()) {
        // The server ended the session (a 421, the connection closed): a
        // file this client left under a name it claimed is still its own
        // to remove.
        const ftp::Settings datos = sesion_.settings();
        borrado = sesion_.login(datos);
        if (borrado.ok())
            borrado = sesion_.commands({"DELE " + ruta});
    }
    // Answered: done, or refused on a session still open. A new login
    // refused, or a session the server ended, answered nothing of the name.
    if (contestado)
        *contestado = borrado.ok() || (borrado.failure == ftp::Failure::Refused && sesion_.connected());
    return borrado;
}

void cFTP::contarParte(const std::string &remoto, const std::string &ruta, const std::string &motivo,
                       const ftp::Result &quitado, bool contestado)
{
    std::string sinPreguntar;
    // Asked first: when the name is gone there is no part, and neither parte_ nor the error text
    // changes.
    const Queda queda = quedaEn(ruta, sinPreguntar);
    if (queda == Queda::No)
        return;
    // A removal never answered says why first: nothing was asked of the server.
    if (!contestado)
        sinPreguntar = textoDe(quitado);
    if (!sinPreguntar.empty()) {
        parte_ = Parte{remoto, sinPreguntar, false, false};
        ultimoError_ = motivo + " The server may hold part of the file under " + remoto +
                       ". It could not be asked: " + sinPreguntar;
        return;
    }
    // The server refused the removal: the part is there when its answers say so.
    parte_ = Parte{remoto, textoDe(quitado), queda == Queda::Si};
    // The error text keeps the upload's failure (motivo) first, then adds the server's refusal of
    // the removal.
    ultimoError_ = motivo + " The part sent could not be removed from " + remoto + ": " + textoDe(quitado);
}

void cFTP::pausaReserva()
{
    // A single generator, seeded once from random_device, draws every pause length.
    static std::mt19937 azar{std::random_device{}()};
    const auto hasta = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(std::uniform_int_distribution<>(PausaMinimaMs, PausaMaximaMs)(azar));
    // The pause is spent in 5 ms sleeps with ceder_ called before each; a 20–100 ms pause takes
    // about 4 to 20 of them.
    while (std::chrono::steady_clock::now() < hasta) {
        if (ceder_)
            ceder_();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

cFTP::Nuevo cFTP::FTPUploadFileNuevo(const std::string &sLocal, const std::string &sRemote)
{
    parte_.reset();
    const std::string remoto = rt::Trim(sRemote);
    std::string ruta;
    // Blank names or a remote path that cannot be resolved fail before the server is asked
    // anything.
    if (rt::Trim(sLocal).empty() || remoto.empty() || !resolver(remoto, "FtpOpenFile:PutFile", ruta))
        return Nuevo::Fallo;
    if (!sesion_.connected()) {
        registrar(sesion_.whyNotConnected(), "FtpOpenFile:PutFile");
        return Nuevo::Fallo;
    }
    const std::size_t barra = ruta.rfind('/');
    const std::string carpeta = barra == 0 ? "/" : ruta.substr(0, barra);
    const std::string nombre = ruta.substr(barra + 1);
    // The decision is the claim's own (reserva_nombre.h); here the server is
    // asked what it says and told what was decided.
    reserva::Reserva reserva(nombre);
    const std::string prefijo = reserva::Prefijo(nombre);
    // The claim file sits in the target's own folder, under the name reserva::Reserva gives it.
    const std::string rutaPropia = (carpeta == "/" ? "" : carpeta) + "/" + reserva.Propia();
    // retenida is true while this client's claim file is on the server. soltar deletes the file
    // once and clears the flag, so every exit can call it safely twice.
    bool retenida = false;
    const auto soltar = [&] {
        if (retenida)
            borrarPropio(rutaPropia);
        retenida = false;
    };
    // Removes the claim first, then records the failed question under the routine name
    // FtpFindFirstFile.
    const auto fallar = [&](const ftp::Result &resultado) {
        soltar();
        registrar(resultado, "FtpFindFirstFile");
        return Nuevo::Fallo;
    };
    // Removes the claim, sets the failure kind to Other and writes the 12004 text saying the
    // name's state cannot be known.
    const auto noSeSabe = [&](const std::string &porque) {
        soltar();
        ultimaFalla_ = ftp::Failure::Other;
        RegistrarErrorFTP(OtroError, "FtpFindFirstFile", porque + ": whether " + nombre + " is free cannot be known.");
        return Nuevo::Fallo;
    };
    // Each round passes Ver whether the deadline has passed; what follows from that is the claim's
    // own decision.
    const auto limite = std::chrono::steady_clock::now() + EsperaReserva;
    for (;;) {
        // The view is built afresh each round, so nothing seen in an earlier round carries over.
        reserva::Vista vista;
        if (reserva.PideExacta()) {
            if (const ftp::Result dicho = sesion_.exists(ruta, vista.existe); !dicho.ok())
                return fallar(dicho);
            vista.preguntada = true;
        }
        if (!vista.existe && reserva.PideListado()) {
            if (patron_ == Patron::Sin && retenida) {
                // Asked once a session: whether the server lists a pattern and answers on a file it holds.
                bool exactaDePropia = false;
                const bool listadas = reservasEn(carpeta, prefijo, vista.nombres, vista.entera);
                const ftp::Result dicho = sesion_.exists(rutaPropia, exactaDePropia);
                if (!dicho.ok())
                    return fallar(dicho);
                // The pattern listing is trusted only when it worked and BastanLasReservas finds
                // it agrees with the exact check on this client's own claim.
                patron_ = listadas && reserva::BastanLasReservas(vista.nombres, reserva.Propia(), exactaDePropia)
                              ? Patron::Si
                              : Patron::No;
                vista.listada = patron_ == Patron::Si;
            } else if (patron_ == Patron::Si) {
                vista.listada = reservasEn(carpeta, prefijo, vista.nombres, vista.entera);
                if (!vista.listada) {
                    // Listed before, not now: the folder's listing says it.
                    patron_ = Patron::No;
                }
            }
            // Without a trusted pattern listing the whole folder is listed. A failure there is
            // already recorded by nombresEn, so only the claim is removed.
            if (!vista.listada) {
                if (!nombresEn(carpeta, vista.nombres, vista.entera)) {
                    soltar();
                    return Nuevo::Fallo;
                }
                vista.listada = true;
            }
        }
        switch (reserva.Ver(vista, std::chrono::steady_clock::now() >= limite)) {
        case reserva::Paso::Reclamar: {
            // The claim is an empty file stored under the claim name; after it the loop looks
            // again at once, with no pause.
            const ftp::Result guardada =
                sesion_.upload(rutaPropia, 0, [](char *, std::size_t) { return std::size_t{0}; });
            if (!guardada.ok()) {
                registrar(guardada, "FtpOpenFile:PutFile");
                return Nuevo::Fallo;
            }
            retenida = true;
            continue;
        }
        case reserva::Paso::MirarOtraVez:
            continue;
        case reserva::Paso::Guardar: {
            // Held: whoever claims the name now sees this claim, and then the file.
            bool empezado = false;
            // The plain upload runs while the claim is held.
            const bool guardado = subir(sLocal, remoto, empezado);
            if (!guardado && empezado) {
                // Whatever the server holds under the name is the part this
                // client sent: the claim still keeps every other client off
                // it, so it goes before the claim does. A refused removal is
                // no part on its own: a server that keeps a store aside
                // until it ends has dropped it, and the name is gone.
                const std::string motivo = ultimoError_;
                bool contestado = false;
                const ftp::Result quitado = borrarPropio(ruta, &contestado);
                if (!quitado.ok())
                    contarParte(remoto, ruta, motivo, quitado, contestado);
            }
            // The claim is removed only after any part under the target name has been dealt with.
            soltar();
            return guardado ? Nuevo::Guardado : Nuevo::Fallo;
        }
        // Ceder removes the claim and Esperar keeps it; both fall through to the pause and another
        // round.
        case reserva::Paso::Ceder:
            soltar();
            break;
        case reserva::Paso::Esperar:
            break;
        case reserva::Paso::Ocupado:
            soltar();
            return Nuevo::Ocupado;
        case reserva::Paso::SinVer:
            return noSeSabe("The folder's listing does not show the files stored in it");
        case reserva::Paso::Recortado:
            return noSeSabe("The folder's listing was cut short");
        }
        // Another client is storing the name: its file soon takes it, or its claim goes.
        pausaReserva();
    }
}

bool cFTP::FTPDownloadFile(const std::string &sLocal, const std::string &sRemote)
{
    const std::string local = rt::Trim(sLocal);
    const std::string remoto = rt::Trim(sRemote);
    if (local.empty() || remoto.empty())
        return false;
    std::string ruta;
    if (!resolver(remoto, "FtpOpenFile:GetFile", ruta))
        return false;
    // A size below 1 stops the download before the local file is touched. An empty remote file, a
    // missing one (-1) and an unknown size (-2) all return false.
    std::int32_t tamano = GetFTPFileSize(remoto);
    if (tamano < 1)
        return false;
    if (OcultarMsg) {
        ventanas_.PbMax(static_cast<float>(tamano));
        ventanas_.PbMin(0);
        ventanas_.PbValue(0);
    }
    const std::int32_t bloques = tamano / static_cast<std::int32_t>(Bloque);
    // Opened as a named file: a database's file the program has open is
    // neither written over nor, on a failure, removed.
    std::optional<platform::NamedFile> archivo;
    bool abierto = false;
    std::string pendiente;
    std::int32_t recibidos = 0;
    std::int32_t hechos = 0;
    bool completo = false;
    bool fallaEscritura = false;

    // Once a write fails, fallaEscritura stays set and the download callback returns false, which
    // ends the transfer.
    auto escribir = [&](const char *datos, std::size_t n) {
        if (!archivo->write(datos, n))
            fallaEscritura = true;
        return !fallaEscritura;
    };

    // A thrown rt::Error in a step goes to ModGlobal::ManejaError with the routine name
    // "ftpdownloadfile".
    rt::StepRunner paso([](const rt::Error &e) { return ModGlobal::ManejaError(e, "ftpdownloadfile"); });
    paso([&] {
        // Truncated first: a longer old file keeps no stale tail.
        archivo.reset();
        archivo.emplace(local, O_WRONLY | O_CREAT | O_TRUNC);
        // A file that does not open throws error 75 with a description of the path.
        if (!archivo->isOpen())
            throw rt::Error(75, "Path/File access error: " + platform::describe(archivo->error(), local));
        // abierto records that this call created or truncated the file; only then may a failure
        // remove it.
        abierto = true;
    });
    paso([&] {
        pendiente.clear();
        recibidos = 0;
        hechos = 0;
        fallaEscritura = false;
        const ftp::Result resultado = sesion_.download(ruta, [&](const char *datos, std::size_t n) {
            pendiente.append(datos, n);
            // libcurl hands what arrived; the blocks are re-cut at 255 bytes.
            while (pendiente.size() >= Bloque && hechos < bloques) {
                if (!escribir(pendiente.data(), Bloque))
                    return false;
                pendiente.erase(0, Bloque);
                ++hechos;
                if (ceder_)
                    ceder_();
                recibidos += static_cast<std::int32_t>(Bloque);
                if (FileTransferProgress)
                    FileTransferProgress(recibidos, tamano);
                if (OcultarMsg)
                    ventanas_.PbValue(static_cast<float>(recibidos));
            }
            return true;
        });
        // A write failure throws error 61, even though the session also reports failure, because
        // the callback's false is what ended the transfer.
        if (fallaEscritura)
            throw rt::Error(61, "Disk full or write error: " + local);
        if (!resultado.ok()) {
            // A refusal before any byte arrived means the server refused to open the file.
            if (recibidos == 0 && pendiente.empty() && resultado.failure == ftp::Failure::Refused)
                registrar(resultado, "FtpOpenFile:GetFile");
            else
                registrar(resultado, hechos < bloques ? "InternetReadFile" : "InternetReadFile2");
            // On a transfer failure the step returns without throwing. completo stays false, so
            // the file is removed below.
            return;
        }
        if (!pendiente.empty() && !escribir(pendiente.data(), pendiente.size()))
            throw rt::Error(61, "Disk full or write error: " + local);
        recibidos += static_cast<std::int32_t>(pendiente.size());
        // The final report gives the bytes actually received as both the count and the total.
        tamano = recibidos;
        if (FileTransferProgress)
            FileTransferProgress(recibidos, tamano);
        completo = true;
    });
    // A failing close also counts as incomplete, so a file that may not be fully written is
    // removed.
    if (archivo && !archivo->close())
        completo = false;
    if (!completo && abierto) {
        // A transfer that did not end leaves no half file that looks whole.
        std::error_code ignorado;
        std::filesystem::remove(local, ignorado);
    }
    return completo;
}

bool cFTP::SimpleFTPPutFile(const std::string &sLocal, const std::string &sRemote)
{
    std::string ruta;
    if (!resolver(sRemote, "SimpleFtpPutFile", ruta))
        return false;
    std::optional<platform::NamedFile> archivo;
    std::int64_t largo = 0;
    int error = 0;
    std::string motivo;
    if (!abrirLocal(sLocal, archivo, largo, error, motivo)) {
        RegistrarErrorFTP(error, "SimpleFtpPutFile", motivo);
        return false;
    }
    // Unlike subir, this reads as much as the session has room for each time and reports no
    // progress; a negative read aborts the transfer.
    const ftp::Result resultado = sesion_.upload(ruta, largo, [&](char *buffer, std::size_t lugar) -> std::size_t {
        const std::ptrdiff_t leidos = archivo->read(buffer, lugar);
        if (leidos < 0)
            return ftp::FtpSession::AbortRead;
        return static_cast<std::size_t>(leidos);
    });
    if (!resultado.ok())
        registrar(resultado, "SimpleFtpPutFile");
    return resultado.ok();
}

bool cFTP::SimpleFTPGetFile(const std::string &sLocal, const std::string &sRemote)
{
    std::string ruta;
    if (!resolver(sRemote, "SimpleFtpGetFile", ruta))
        return false;
    if (!sesion_.connected()) {
        registrar(sesion_.whyNotConnected(), "SimpleFtpGetFile");
        return false;
    }
    // The local file is opened and truncated only after the connection check. A failed download
    // closes it and then removes it.
    platform::NamedFile archivo(sLocal, O_WRONLY | O_CREAT | O_TRUNC);
    if (!archivo.isOpen()) {
        const int error = archivo.error().code ? archivo.error().code : EACCES;
        RegistrarErrorFTP(error, "SimpleFtpGetFile", platform::describe(archivo.error(), sLocal));
        return false;
    }
    const ftp::Result resultado =
        sesion_.download(ruta, [&](const char *datos, std::size_t n) { return archivo.write(datos, n); });
    archivo.close();
    if (!resultado.ok()) {
        registrar(resultado, "SimpleFtpGetFile");
        std::error_code ignorado;
        std::filesystem::remove(sLocal, ignorado);
    }
    return resultado.ok();
}

bool cFTP::listar(const std::string &comando, std::string &texto, ftp::Result &resultado)
{
    // Lists the tracked folder, or the root when no folder is tracked.
    resultado = sesion_.list(carpeta_.empty() ? "/" : carpeta_, comando, texto);
    return resultado.ok();
}

cDirList *cFTP::GetDirectoryListing(const std::string &sFilter)
{
    // The previous list and cut-short note are dropped before anything is asked, so any failure
    // leaves no list.
    lista_.reset();
    recorte_.reset();
    std::string texto;
    ftp::Result resultado;
    std::vector<listado_ftp::Entrada> entradas;
    if (listar("MLSD", texto, resultado)) {
        entradas = listado_ftp::LeerMlsd(texto);
    } else if (resultado.failure == ftp::Failure::Refused && resultado.replyCode >= 500 && resultado.replyCode <= 504) {
        // MLSD is not understood there: the "ls -l" or DOS listing.
        if (!listar("LIST", texto, resultado)) {
            registrar(resultado, "FtpFindFirstFile");
            return nullptr;
        }
        // Servers write those times in universal time: today is the universal date.
        const auto hoy = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
        entradas = listado_ftp::LeerList(texto, std::chrono::year_month_day{hoy});
    } else {
        registrar(resultado, "FtpFindFirstFile");
        return nullptr;
    }
    for (const auto &entrada : entradas) {
        // Entries outside sFilter are skipped. Folders get attribute bit 16 (Directory) and
        // everything else 128 (Normal).
        if (!listado_ftp::CoincideFiltro(entrada.nombre, sFilter))
            continue;
        // entrada.tiempo is split into its low and high 32-bit halves for FechaArchivoFTP, and the
        // one time fills the creation, access and write times. The size keeps only its low 32
        // bits.
        const auto tiempo = modFTP::FechaArchivoFTP(static_cast<std::uint32_t>(entrada.tiempo & 0xFFFFFFFF),
                                                    static_cast<std::uint32_t>(entrada.tiempo >> 32));
        Directory().Add(entrada.carpeta ? 16 : 128, tiempo, tiempo, tiempo,
                        static_cast<std::int32_t>(static_cast<std::uint32_t>(entrada.tamano & 0xFFFFFFFF)),
                        entrada.nombre);
    }
    // A listing the server cut short did not run to its end, whatever it
    // held: taken for the folder, its missing names would be missed for good.
    recorte_ = listado_ftp::Recortado(sesion_.replies(), entradas.size(), topeListado_);
    if (recorte_) {
        ultimaFalla_ = ftp::Failure::Other;
        // The entries already added are discarded with the list, since the function returns no
        // list here.
        RegistrarErrorFTP(OtroError, "InternetFindNextFile", "The folder's listing was cut short: " + *recorte_);
        return nullptr;
    }
    // Nothing matched: no list, as an empty folder gives.
    return lista_ ? lista_.get() : nullptr;
}
