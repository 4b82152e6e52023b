// frmReconectar on screen: a small window with the status text, the progress
// of the series and its two buttons, driven by the data-access object's
// reconnection series. It is shown without waiting; between attempts the
// series lets it serve all its events, so that its buttons work.
#pragma once

#include "data/frm_reconectar.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace data {

class QtFrmReconectar : public QDialog, public FrmReconectar
{
public:
    explicit QtFrmReconectar(QWidget *parent = nullptr);

    int execModal() override;
    void setLblMensaje(const std::string &text) override;
    void setPrgIntentos(int value) override;
    void setCmdReintentarEnabled(bool enabled) override;
    void Refresh() override;
    void DoEvents() override;
    void Unload() override;

    QLabel *lblMensaje = nullptr;
    QProgressBar *prgIntentos = nullptr;
    QPushButton *CmdReintentar = nullptr;
    QPushButton *cmdCancelar = nullptr;

protected:
    // The window leaves only through its buttons or when the series ends.
    void closeEvent(QCloseEvent *event) override;
    void reject() override {}

private:
    void Form_Load();
};

// Makes the reconnection series show this window.
void installQtFrmReconectar();

} // namespace data
