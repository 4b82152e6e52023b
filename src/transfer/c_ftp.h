// cFTP: the program's FTP client. One object keeps at most one connection
// (one FtpSession) between calls. Failures answer False, -1/-2, "" or no
// list, and leave "<routine> error code: <n> Message: <text>" as the last
// error text, with codes in WinInet's numbering: the server refused 12003
// (the text is then its reply, every line), host not found 12007, cannot connect
// 12029, timed out 12002, not connected 6, anything else 12004.
//
// The client keeps its own absolute current folder (libcurl has none that
// lasts): relative names and ".." are resolved against it. A value holding
// CR, LF or NUL (a name, the host, the user, the password) is refused before
// anything is sent, code 123.
//
// Block transfers move 255 bytes per block and, after each one, run the
// yield hook, update the progress window and raise FileTransferProgress.
#pragma once

#include "platform/ftp/ftp_session.h"
#include "platform/runtime/variant.h"
#include "transfer/c_dir_list.h"
#include "transfer/listado_ftp.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class VentanasTransferencia;

class cFTP
{
public:
    // The hook runs after every block; the program passes
    // ModGlobal::ServirEventosPendientes (repaints, no user input).
    cFTP(VentanasTransferencia &ventanas, std::function<void()> ceder);
    ~cFTP();
    cFTP(cFTP &&) noexcept;

    // Held only: no connection uses them.
    rt::Variant pProxyName;
    rt::Variant pProxyPass;
    bool OcultarMsg = false;
    // How long an answer or a transfer may stay idle before the call fails
    // as timed out; taken by the next OpenConnection.
    std::chrono::seconds EsperaInactiva{60};

    // FileTransferProgress(lCurrentBytes, lTotalBytes).
    std::function<void(std::int32_t &lCurrentBytes, std::int32_t &lTotalBytes)> FileTransferProgress;

    // The folder list of the last listing; an empty one when none is held.
    cDirList &Directory();
    const std::string &GetLastErrorMessage() const { return ultimoError_; }
    // What kind of failure the last failing call met (a refused login, a
    // server that does not answer...), so that a window can tell them apart.
    ftp::Failure UltimaFalla() const { return ultimaFalla_; }

    void CloseConnection();
    bool SimpleFTPPutFile(const std::string &sLocal, const std::string &sRemote);
    bool RenameFTPFile(const std::string &sExisting, const std::string &sNewName);
    bool CreateFTPDirectory(const std::string &sDirectory);
    bool RemoveFTPDirectory(const std::string &sDirectory);
    bool DeleteFTPFile(const std::string &sRemote);
    // Logs in at once, closing an old connection first. The port converts as
    // CInt: a text that is no number raises 13, above 32767 raises 6.
    bool OpenConnection(const std::string &sServer, const std::string &sUser, const std::string &sPassword,
                        const rt::Variant &sPort);
    // A failure after the STOR went out adds to the last error text that
    // the server may hold part of the file under that name (and why it
    // could not be asked about the name, where it could not), unless the
    // server says the name is gone (ParteDejada).
    bool FTPUploadFile(const std::string &sLocal, const std::string &sRemote);
    // Stores `sRemote` as FTPUploadFile does, only as a new file: it is
    // stored only when no answer of the server says the name is there (an
    // entry of the folder's listing, SIZE or MDTM of the name) and the
    // listing, whole, shows no other client's claim of it, while this
    // client's claim is there (reserva_nombre.h), so no file is replaced and
    // no two clients store one name. A name another client is storing is
    // looked at again for a few seconds. Ocupado: the name is taken, by an
    // entry or by another client storing it (nothing is recorded); Fallo:
    // recorded as FTPUploadFile records, also when the listing fails, is cut
    // short or does not show the claim just stored (nothing then says
    // whether the name is free). A file whose STOR broke is removed from
    // the name it claimed (logging in again if the server ended the
    // session); a removal that failed is added to the last error text (the
    // server's refusal, or why it could not be asked), unless the server
    // says the name is gone (ParteDejada).
    enum class Nuevo { Guardado, Ocupado, Fallo };
    Nuevo FTPUploadFileNuevo(const std::string &sLocal, const std::string &sRemote);
    std::string MuestraMB(std::int32_t sum, std::int32_t size) const;
    bool FTPDownloadFile(const std::string &sLocal, const std::string &sRemote);
    bool SimpleFTPGetFile(const std::string &sLocal, const std::string &sRemote);
    std::string GetFTPDirectory();
    bool SetFTPDirectory(const std::string &sDir);
    void FtpCreaArbolDirectorios(const rt::Variant &sDir);
    // -1 for a missing file (nothing recorded), -2 for any other failure.
    std::int32_t GetFTPFileSize(const std::string &sFile);
    // The folder list when the listing ran to its end, else nullptr; the
    // entries found are in Directory() either way. A listing the server
    // cut short (listado_ftp::Recortado) did not run to its end: it gives
    // no list, records why under "InternetFindNextFile", and
    // ListadoRecortado() keeps the server's words.
    cDirList *GetDirectoryListing(const std::string &sFilter);
    // The server's words on the cut when the last GetDirectoryListing was
    // cut short ("226 Output truncated to 10000 matches"), else nothing.
    const std::optional<std::string> &ListadoRecortado() const { return recorte_; }
    void SetTransferASCII() { sesion_.setBinary(false); }
    void SetTransferBinary() { sesion_.setBinary(true); }
    void SetModeActive() { pasivo_ = false; }
    void SetModePassive() { pasivo_ = true; }

    bool Conectado() const { return sesion_.connected(); }
    // Part of a file an upload call left on the server: the name it was
    // sent under (as given, trimmed) and the server's words on it. `propia`:
    // a name this client claimed, whose removal the server answered with a
    // refusal while its answers on the name say it is there (the part is
    // there, the server said so). Otherwise the server may hold part of the
    // file, or what it had there: a kept name whose STOR broke, or a
    // claimed name whose removal was refused where the server's answers
    // cannot say. `preguntado` false: the server could not be asked (its
    // removal never answered, the connection gone, a new login refused), and
    // `palabras` says why.
    struct Parte
    {
        std::string nombre;
        std::string palabras;
        bool propia = false;
        bool preguntado = true;
        bool operator==(const Parte &) const = default;
    };
    // What the last upload call left, when it failed after its STOR went
    // out and the server does not say that the name is gone: any of its
    // answers on the exact name (MDTM or SIZE answering 213, an entry of the
    // folder's listing) says the name is there, and only SIZE's 550 or a
    // whole listing without the name says it is not; where nothing answers,
    // the name may hold part. Each call answers for itself: a caller that
    // tries a file again keeps what its tries left (the job does, for a
    // line and its retry).
    const std::optional<Parte> &ParteDejada() const { return parte_; }
    bool ParteEnServidor() const { return parte_.has_value(); }

private:
    void RegistrarErrorFTP(std::int32_t codigo, const std::string &rutina, const std::string &texto);
    // FTPUploadFile's transfer; `empezado`, on a failure, whether it came
    // after the STOR went out unrefused (the server may hold part of the file).
    bool subir(const std::string &sLocal, const std::string &sRemote, bool &empezado);
    // DELE of a file or claim this client stored under a name it claimed,
    // logging in again where the server ended the session. `contestado`:
    // whether the server answered that DELE (done or refused), rather than
    // the connection failing or a new login being refused.
    ftp::Result borrarPropio(const std::string &ruta, bool *contestado = nullptr);
    // What the server says of the absolute path `ruta` by its answers on the
    // exact name (ParteDejada): gone, there, or it cannot say; asked aside:
    // the last error text stays the caller's. `sinPreguntar` says why, when
    // the server could not be asked at all (the connection gone).
    enum class Queda { No, Si, NoSeSabe };
    Queda quedaEn(const std::string &ruta, std::string &sinPreguntar);
    // What a claimed name's broken store left once its removal failed with
    // `quitado` (`contestado` as borrarPropio gives it): told as ParteDejada
    // and after `motivo` in the last error text, unless the server says the
    // name is gone.
    void contarParte(const std::string &remoto, const std::string &ruta, const std::string &motivo,
                     const ftp::Result &quitado, bool contestado);
    // The server's line of a failure, else the FTP layer's text, ending in ".".
    static std::string textoDe(const ftp::Result &resultado);
    void registrar(const ftp::Result &resultado, const std::string &rutina);
    // The absolute path of `nombre`; false (recorded under `rutina`) for a name with CR, LF or NUL.
    bool resolver(const std::string &nombre, const std::string &rutina, std::string &ruta);
    bool comandos(const std::vector<std::string> &lineas, const std::string &rutina);
    bool listar(const std::string &comando, std::string &texto, ftp::Result &resultado);
    // The names in the absolute folder `carpeta`, exactly as the server
    // lists them (MLSD, else NLST), and whether the listing came whole;
    // false, recorded, when it lists none.
    bool nombresEn(const std::string &carpeta, std::vector<std::string> &nombres, bool &entera);
    // A short random pause before a claimed name is looked at again.
    void pausaReserva();

    VentanasTransferencia &ventanas_;
    std::function<void()> ceder_;
    ftp::FtpSession sesion_;
    bool pasivo_ = false;
    std::string carpeta_;
    // Learned from the server in this session: MLSD refused (NLST is asked
    // at once), and the cap of its listings ("226 Output truncated to <n>").
    bool sinMlsd_ = false;
    listado_ftp::Tope topeListado_;
    // Whether a new name's claims may be listed alone (reserva::BastanLasReservas):
    // not asked yet, no, yes.
    enum class Patron { Sin, No, Si } patron_ = Patron::Sin;
    // The claims of a new name listed alone (NLST of "<prefix>*" in `carpeta`).
    bool reservasEn(const std::string &carpeta, const std::string &prefijo, std::vector<std::string> &nombres,
                    bool &entera);
    std::string ultimoError_;
    ftp::Failure ultimaFalla_ = ftp::Failure::None;
    std::unique_ptr<cDirList> lista_;
    std::optional<Parte> parte_;
    std::optional<std::string> recorte_;
};
