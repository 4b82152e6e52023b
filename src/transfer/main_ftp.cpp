/*
 * Keeps the manual FTP window's control state as plain fields and runs each event against the
 * owned client `mFTP`. Events run inside `atrapar`, which turns a raised `rt::Error` into a box.
 * Each change to the server ends with `ListarDirectorio`, which rebuilds `lv` from the client's
 * folder list; `entrada` maps a row back to that list by name. `Form_Load` must come first: it
 * loads the saved credentials and sets passive, binary transfers.
 */
#include "transfer/main_ftp.h"

#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/date_text.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/format.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/timer.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/named_files.h"

#include <QSettings>

#include <filesystem>
#include <optional>

namespace {

// The text of the first row of every listing. `entrada` and the delete event treat it as no entry;
// double-clicking it is passed to `SetFTPDirectory` to go up a folder.
constexpr const char *Padre = "..";

// The settings the window keeps between runs, per user.
struct Registro
{
    // Every read or write builds a fresh `Registro`. `beginGroup` places its keys under
    // "Settings", and a missing key reads as an empty string.
    QSettings ajustes{QSettings::NativeFormat, QSettings::UserScope, "VUVIRIdazeda"};
    Registro() { ajustes.beginGroup("Settings"); }
    std::string leer(const char *clave) { return ajustes.value(clave, QString()).toString().toStdString(); }
    void grabar(const char *clave, const std::string &valor) { ajustes.setValue(clave, QString::fromStdString(valor)); }
};

// Why the window is not connected, in words that say what to do: a wrong
// user or password is the operator's to mend, a server that does not answer
// is not. The text starts as it always did.
std::string MotivoSinConexion(ftp::Failure falla, const std::string &servidor, const std::string &respuesta)
{
    // For example, Refused with "421 Too many users" takes the first branch and quotes the server.
    // A reply starting with 530 gets the user-or-password text.
    switch (falla) {
    case ftp::Failure::Refused:
        // 530 is the refused login; any other answer (a server at its
        // user limit, "421 ...") says why in the server's own words.
        if (respuesta.rfind("530", 0) != 0)
            return "No se pudo conectar: el servidor " + servidor + " respondió \"" + respuesta + "\".";
        return "No se pudo conectar: el servidor rechazó el usuario o la contraseña. Verifíquelos y vuelva a "
               "intentar.";
    case ftp::Failure::HostNotFound:
        return "No se pudo conectar: no se encuentra el servidor " + servidor + ". Verifique su nombre.";
    case ftp::Failure::CannotConnect:
    case ftp::Failure::TimedOut:
        return "No se pudo conectar: el servidor " + servidor +
               " no responde (está apagado, sin red o con el puerto cerrado). Intente más tarde.";
    // Any other failure gets only the bare opening words.
    default:
        return "No se pudo conectar";
    }
}

// Seconds elapsed since `desde`, formatted with two decimals and grouped thousands by the pattern.
std::string segundos(float desde)
{
    return rt::Format(rt::Variant(static_cast<double>(ModGlobal::SegundosTranscurridos(desde))), "###,##0.00");
}

} // namespace

// `ceder` goes to the client, which runs it during transfers. The client's progress callback is
// routed to `mFTP_FileTransferProgress`, which updates the bar fields and then calls `progreso_`.
MainFTP::MainFTP(VentanasTransferencia &ventanas, std::function<void()> ceder, std::function<void()> progreso)
    : mFTP(ventanas, std::move(ceder)), progreso_(std::move(progreso))
{
    mFTP.OcultarMsg = false;
    mFTP.FileTransferProgress = [this](std::int32_t &actual, std::int32_t &total) {
        mFTP_FileTransferProgress(actual, total);
    };
}

// Nine flags, each written as its letter or " - ", in the order A C D H N O R S T. For example,
// Archive and ReadOnly alone give " A " + five " - " + " R " + two " - ".
std::string MainFTP::Atributos(const cDirItem &item)
{
    const std::pair<bool, const char *> marcas[] = {
        {item.Archive, " A "},  {item.Compressed, " C "}, {item.Directory, " D "},
        {item.Hidden, " H "},   {item.Normal, " N "},     {item.Offline, " O "},
        {item.ReadOnly, " R "}, {item.System, " S "},     {item.Temporary, " T "},
    };
    std::string texto;
    for (const auto &[puesta, letra] : marcas)
        texto += puesta ? letra : " - ";
    return texto;
}

// Missing keys leave the boxes empty. The stored password passes through `DecodificaClave` before
// it fills `txtPassword`.
void MainFTP::leerRegistro()
{
    Registro registro;
    txtServer = registro.leer("Server");
    txtUser = registro.leer("User");
    txtPassword = Dll_Funciones().DecodificaClave(registro.leer("Password"));
}

// Called only after a successful connect, so the saved values are ones that connected.
void MainFTP::grabarRegistro()
{
    Registro registro;
    registro.grabar("Server", txtServer);
    registro.grabar("User", txtUser);
    registro.grabar("Password", Dll_Funciones().CodificaClave(txtPassword));
}

// Passive mode and binary type are the defaults; the option events can change them later.
void MainFTP::Form_Load()
{
    leerRegistro();
    mFTP.SetModePassive();
    mFTP.SetTransferBinary();
    Caption = "No Conectado.";
}

void MainFTP::Form_Unload()
{
    mFTP.CloseConnection();
}

// Only `rt::Error` is caught, and other exceptions propagate. The bar is hidden because the error
// may have cut a transfer short. Work after the throw, such as the listing at the end of
// `transferir`, is skipped.
void MainFTP::atrapar(const std::function<void()> &trabajo)
{
    try {
        trabajo();
    } catch (const rt::Error &e) {
        pbVisible = false;
        ui::dialogs().msgBox(e.description(), vb::Critical);
    }
}

// A local file of a database the program has open is neither sent nor
// written over: the box says why, and nothing is transferred.
void MainFTP::rechazarSiEsDeLaBase(const std::string &local)
{
    // The error (number 75) reaches `atrapar` before `transferir` runs, so no transfer starts and
    // the bar never shows.
    if (const std::optional<std::string> rechazo = platform::heldFileRefusal(local))
        throw rt::Error(75, *rechazo + " No se transfirió nada.");
}

void MainFTP::avisarError()
{
    ui::dialogs().msgBox(mFTP.GetLastErrorMessage());
}

// Any client error propagates to the calling event's `atrapar`, leaving `lv` as it was if the
// listing itself throws.
void MainFTP::ListarDirectorio()
{
    TxtDir = rt::Trim(mFTP.GetFTPDirectory());
    mFTP.GetDirectoryListing("*.*");
    lv.clear();
    // ".." always comes first. Folders show "< DIRECTORIO >" in the size column with image 1;
    // files show size, date and attributes with image 2.
    lv.push_back({Padre, 1, {}, {}, {}});
    for (const cDirItem &item : mFTP.Directory()) {
        if (item.Directory) {
            lv.push_back({item.Filename, 1, "< DIRECTORIO >", {}, {}});
            continue;
        }
        lv.push_back(
            {item.Filename, 2, std::to_string(item.FileSize), rt::dateToText(item.LastWriteTime), Atributos(item)});
    }
    // The rows the server sent are shown; the operator must not take them for the whole folder.
    if (const auto &recorte = mFTP.ListadoRecortado())
        ui::dialogs().msgBox("La lista no muestra toda la carpeta " + TxtDir +
                                 ": el servidor la listó solo en parte (" + std::to_string(lv.size() - 1) +
                                 " entradas). " + *recorte,
                             vb::OKOnly + vb::Exclamation, "Aviso al Operador");
}

// Rejects out-of-range rows and "..". It then searches the client's folder list, ignoring case, so
// with names differing only by case the first match wins.
const cDirItem *MainFTP::entrada(int fila)
{
    if (fila < 0 || fila >= static_cast<int>(lv.size()) || lv[fila].texto == Padre)
        return nullptr;
    for (const cDirItem &item : mFTP.Directory())
        if (rt::SameText(item.Filename, lv[fila].texto))
            return &item;
    return nullptr;
}

void MainFTP::cmdConnect_Click()
{
    atrapar([this] {
        // On failure, the state and list stay as they were and the box says why. On success, the
        // window moves to "/", lists it, and only then saves the settings.
        if (!mFTP.OpenConnection(txtServer, txtUser, txtPassword, rt::Variant(Puerto))) {
            ui::dialogs().msgBox(MotivoSinConexion(mFTP.UltimaFalla(), txtServer, mFTP.GetLastErrorMessage()),
                                 vb::OKOnly + vb::Critical, "Aviso al Operador");
            return;
        }
        mFTP.SetFTPDirectory("/");
        Caption = "Conectado a " + txtServer + " como " + txtUser + " a la hora: " + rt::dateToText(rt::Now());
        ListarDirectorio();
        grabarRegistro();
    });
}

void MainFTP::cmdDisconnect_Click()
{
    // Runs outside `atrapar`; the list and caption are cleared whatever the close does.
    mFTP.CloseConnection();
    lv.clear();
    Caption = "No Conectado";
}

void MainFTP::cmdCreateDir_Click()
{
    atrapar([this] {
        // A blank or cancelled name is trimmed to empty and ends the event.
        const std::string nombre = rt::Trim(ui::dialogs().inputBox("Por Favor ingrese el nombre para el directorio:"));
        if (nombre.empty())
            return;
        if (!mFTP.CreateFTPDirectory(nombre)) {
            avisarError();
            return;
        }
        ui::dialogs().msgBox("El Directorio " + nombre + " fue creado correctamente", vb::OKOnly + vb::Information);
        ListarDirectorio();
    });
}

void MainFTP::cmdDelete_Click(int fila)
{
    // ".." names no entry of the folder: there is nothing to ask about.
    if (fila < 0 || fila >= static_cast<int>(lv.size()) || lv[fila].texto == Padre)
        return;
    atrapar([this, fila] {
        const std::string texto = lv[fila].texto;
        if (ui::dialogs().msgBox("Esta usted seguro que desea eliminar" + texto + "?", vb::YesNo + vb::Question,
                                 "Delete?") != vb::Yes)
            return;
        const cDirItem *item = entrada(fila);
        if (!item)
            return;
        const bool carpeta = item->Directory;
        // A folder is removed with `RemoveFTPDirectory` and a file with `DeleteFTPFile`, chosen by
        // the listed entry, not by the row's image.
        if (!(carpeta ? mFTP.RemoveFTPDirectory(texto) : mFTP.DeleteFTPFile(texto))) {
            avisarError();
            return;
        }
        ui::dialogs().msgBox(carpeta ? "El directorio " + texto + " fue eliminado correctamente"
                                     : "El Archivo " + texto + " fue eliminado correctamente.",
                             vb::OKOnly + vb::Information);
        ListarDirectorio();
    });
}

void MainFTP::transferir(bool hay, const std::function<bool()> &transferencia, const std::string &antes,
                         const std::string &despues)
{
    // The bar shows even when `hay` is false. The list is refreshed either way, so a cancelled
    // dialog still ends in a fresh listing.
    pbVisible = true;
    // The clock starts before the transfer, so the reported time covers the whole call.
    const float inicio = ModGlobal::Timer();
    if (hay) {
        if (transferencia())
            ui::dialogs().msgBox(antes + segundos(inicio) + despues);
        else
            avisarError();
    }
    pbVisible = false;
    ListarDirectorio();
}

void MainFTP::cmdDownload_Click(int fila)
{
    atrapar([this, fila] {
        const cDirItem *item = entrada(fila);
        // Folders and "..", or rows absent from the folder list, are ignored.
        if (!item || item->Directory)
            return;
        const std::string remoto = lv[fila].texto;
        ui::FileChoice eleccion;
        eleccion.defaultName = remoto;
        const std::string local = rt::Trim(ui::dialogs().saveFile(eleccion));
        rechazarSiEsDeLaBase(local);
        // A cancelled save dialog gives an empty path, so `hay` is false and only the refresh
        // happens.
        transferir(
            !local.empty(), [&] { return mFTP.FTPDownloadFile(local, remoto); }, "Bajada completada en ", " Segundos.");
    });
}

void MainFTP::cmdUpload_Click()
{
    atrapar([this] {
        const std::string local = ui::dialogs().openFile({});
        rechazarSiEsDeLaBase(local);
        // The remote name is the local file's name without its folder; a cancelled open dialog
        // leaves it empty and nothing is sent.
        const std::string remoto = rt::Trim(std::filesystem::path(local).filename().string());
        transferir(
            !remoto.empty(), [&] { return mFTP.FTPUploadFile(local, remoto); }, "Subida de archivos completa en ",
            " segundos.");
    });
}

void MainFTP::cmdRename_Click(int fila)
{
    atrapar([this, fila] {
        const cDirItem *item = entrada(fila);
        // Only files are renamed; a folder row does nothing.
        if (!item || item->Directory)
            return;
        const std::string texto = lv[fila].texto;
        const std::string nuevo =
            rt::Trim(ui::dialogs().inputBox("Por favor ingrese un nuevo nombre para este archivo:"));
        if (nuevo.empty())
            return;
        if (!mFTP.RenameFTPFile(texto, nuevo)) {
            avisarError();
            return;
        }
        ui::dialogs().msgBox("Se ha renombrado al archivo correctamente");
        ListarDirectorio();
    });
}

void MainFTP::cmdRefresh_Click()
{
    atrapar([this] { ListarDirectorio(); });
}

void MainFTP::lv_DblClick(int fila)
{
    atrapar([this, fila] {
        if (fila >= 0 && fila < static_cast<int>(lv.size())) {
            // ".." goes up, a folder is entered, and a file is downloaded. The listing always
            // follows, even for an out-of-range row, and even after the download's own refresh.
            if (lv[fila].texto == Padre) {
                mFTP.SetFTPDirectory(Padre);
            } else if (const cDirItem *item = entrada(fila)) {
                if (item->Directory)
                    mFTP.SetFTPDirectory(lv[fila].texto);
                else
                    cmdDownload_Click(fila);
            }
        }
        ListarDirectorio();
    });
}

void MainFTP::TxtDir_KeyPress(int KeyAscii)
{
    // 13 is Enter; any other key does nothing.
    if (KeyAscii != 13)
        return;
    atrapar([this] {
        // The typed path is used as given. On refusal, the list stays and the client's error is
        // shown.
        if (mFTP.SetFTPDirectory(TxtDir))
            ListarDirectorio();
        else
            avisarError();
    });
}

void MainFTP::mFTP_FileTransferProgress(std::int32_t lCurrentBytes, std::int32_t lTotalBytes)
{
    // The bar runs from 0 to the total. The value moves only while current is below total, so with
    // total 1000 a report of 1000 leaves the previous value.
    pbMax = lTotalBytes;
    pbMin = 0;
    if (lCurrentBytes < lTotalBytes)
        pbValue = lCurrentBytes;
    if (progreso_)
        progreso_();
}
