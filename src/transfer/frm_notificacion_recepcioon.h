// FrmNotificacionRecepcioon: the transfer notification window, a tool window
// with a title line, an information line, a progress line and a progress
// bar. The scripted job fills and places it; the FTP client drives its
// progress during block transfers. One window for the whole program, created
// on first use; the closing slide deletes it.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

class FrmNotificacionRecepcioon : public QWidget
{
public:
    static FrmNotificacionRecepcioon &instancia();
    static bool cargada();

    QProgressBar *pb = nullptr;
    QLabel *LblProgreso = nullptr;
    QLabel *LblInfo = nullptr;
    QLabel *LblTitulo = nullptr;

private:
    FrmNotificacionRecepcioon();
    void Form_Load();
};
