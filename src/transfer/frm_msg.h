// FrmMsg: the transfer status window, a fixed dialog with two text lines and
// a progress bar. The FTP client writes the server's refusals into its second
// line; nothing shows it, so those writes load it unshown. One window for the
// whole program, created on first use.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

class FrmMsg : public QWidget
{
public:
    static FrmMsg &instancia();
    static bool cargada();

    QProgressBar *pbTotal = nullptr;
    QLabel *lblArchivo = nullptr;
    QLabel *lbllinea1 = nullptr;

private:
    FrmMsg();
    void Form_Load();
};
