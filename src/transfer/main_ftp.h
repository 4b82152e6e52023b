// The logic of the manual FTP window, without a screen: what its boxes,
// caption, list and progress bar hold, and what each of its events does with
// the FTP client it owns. The Qt window (frm_main_ftp_qt.h) copies the
// boxes in before an event and shows the state after it; tests drive this
// class directly.
//
// The last server, user and password that connected are kept in the user's
// settings (organisation "VUVIRIdazeda", group "Settings"); the password is
// stored encoded, never as typed.
#pragma once

#include "transfer/c_ftp.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class VentanasTransferencia;

class MainFTP
{
public:
    // One row of the list `lv`: image 1 a folder (and ".."), 2 a file.
    struct Fila
    {
        std::string texto;
        int imagen = 1;
        std::string tamano;
        std::string fecha;
        std::string atributos;
    };

    // `ceder` runs after every block of a transfer (repaints only, no user
    // input); `progreso` after every change of the progress bar.
    MainFTP(VentanasTransferencia &ventanas, std::function<void()> ceder, std::function<void()> progreso);

    // ---- What the controls hold.
    std::string Caption;
    std::string txtServer, txtUser, txtPassword;
    std::string TxtDir;
    std::vector<Fila> lv;
    bool pbVisible = false;
    std::int32_t pbMin = 0, pbMax = 100, pbValue = 0;
    // The port of the connect button; tests point it at their server.
    std::int32_t Puerto = 21;

    cFTP &Cliente() { return mFTP; }

    // ---- Events. `fila` is the selected row of `lv` from 0, -1 for none.
    void Form_Load();
    void Form_Unload();
    void cmdConnect_Click();
    void cmdDisconnect_Click();
    void cmdCreateDir_Click();
    void cmdDelete_Click(int fila);
    void cmdDownload_Click(int fila);
    void cmdUpload_Click();
    void cmdRename_Click(int fila);
    void cmdRefresh_Click();
    void lv_DblClick(int fila);
    void TxtDir_KeyPress(int KeyAscii);
    void optActive_Click() { mFTP.SetModeActive(); }
    void optPassive_Click() { mFTP.SetModePassive(); }
    void optAscii_Click() { mFTP.SetTransferASCII(); }
    void optBin_Click() { mFTP.SetTransferBinary(); }

    // The 27-character attribute text of a listed entry.
    static std::string Atributos(const cDirItem &item);

private:
    void ListarDirectorio();
    void mFTP_FileTransferProgress(std::int32_t lCurrentBytes, std::int32_t lTotalBytes);
    // The entry of the row's text in the folder list; nullptr when absent.
    const cDirItem *entrada(int fila);
    // Runs an event's work; an error the client raises is shown with its
    // description and leaves the list as it was.
    void atrapar(const std::function<void()> &trabajo);
    void avisarError();
    static void rechazarSiEsDeLaBase(const std::string &local);
    // Shows the bar, runs the transfer when `hay`, tells its time between
    // `antes` and `despues` or the client's error, hides the bar, refreshes.
    void transferir(bool hay, const std::function<bool()> &transferencia, const std::string &antes,
                    const std::string &despues);
    void leerRegistro();
    void grabarRegistro();

    cFTP mFTP;
    std::function<void()> progreso_;
};
