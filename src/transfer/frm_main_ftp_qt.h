// frmMainFTP: the manual FTP window. Its controls by their names; every
// event copies the boxes into the window's logic (main_ftp.h), runs the
// event there and shows the outcome. Closing the window unloads it.
#pragma once

#include "transfer/frm_main_ftp.h"
#include "transfer/main_ftp.h"
#include "transfer/ventanas_transferencia_qt.h"

#include <QDialog>
#include <QPointer>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class FrmMainFTP : public QDialog
{
public:
    FrmMainFTP();

    MainFTP &Logica() { return logica_; }

    QGroupBox *Frame1 = nullptr;
    QLineEdit *txtServer = nullptr;
    QLineEdit *txtUser = nullptr;
    QLineEdit *txtPassword = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *TxtProxy = nullptr;
    QLineEdit *TxtProxyPass = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QRadioButton *optBin = nullptr;
    QRadioButton *optAscii = nullptr;
    QGroupBox *Frame3 = nullptr;
    QRadioButton *optActive = nullptr;
    QRadioButton *optPassive = nullptr;
    QPushButton *cmdConnect = nullptr;
    QPushButton *cmdDisconnect = nullptr;
    QLineEdit *TxtDir = nullptr;
    QTreeWidget *lv = nullptr;
    QProgressBar *pb = nullptr;
    QPushButton *cmdDownload = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdRefresh = nullptr;
    QPushButton *cmdUpload = nullptr;
    QPushButton *cmdRename = nullptr;
    QPushButton *cmdCreateDir = nullptr;

    // The selected row of `lv` from 0; -1 for none.
    int filaElegida() const;

protected:
    void closeEvent(QCloseEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void construir();
    // Runs an event of the logic between copying the boxes in and showing the outcome.
    void evento(const std::function<void()> &trabajo);
    void mostrar();
    void mostrarProgreso();

    VentanasTransferenciaQt ventanas_;
    MainFTP logica_;
};

// The program's frmMainFTP: loads the window when it is shown.
class VentanaFtpManualQt : public VentanaFtpManual
{
public:
    int execModal() override;
    void showModeless() override;
    bool Abierta() const override { return !ventana_.isNull(); }
    void Unload() override;
    FrmMainFTP *Ventana() const { return ventana_; }

private:
    FrmMainFTP &cargar();
    QPointer<FrmMainFTP> ventana_;
};

// Puts the Qt window in place of the stand-in.
void InstalarFrmMainFTPQt();
