// FrmMsgBox: a small modal message box that hides itself after `Espera`
// seconds (0 or less: it stays until "&Aceptar" closes it). It shows the
// title, the message and one of five images. The wait is a timer, so the
// other windows stay live and nothing spins while the box is up.
#pragma once

#include "platform/ui/dialog_service.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

class FrmMsgBox : public QDialog, public ui::ModalForm
{
public:
    explicit FrmMsgBox(QWidget *parent = nullptr);

    std::string Titulo;
    std::string mensaje;
    std::int16_t Espera = 0;

    // Caption and message of a box that is already shown.
    void ActualizarLeyenda();
    void CmdAceptar_Click();

    std::string formName() const override { return "FrmMsgBox"; }
    // Loads (centres, fills, styles) and shows the box modally; returns when
    // the wait hides it or the button closes it.
    int execModal() override;

    std::array<QLabel *, 5> Image1{};
    QLabel *lblMensaje = nullptr;
    QFrame *Line1 = nullptr;
    QPushButton *CmdAceptar = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void Form_Load();
    void Form_Activate();

    QTimer *espera_ = nullptr;
};

namespace MsgBoxTemporal {

// The image of a message-box style: 16 error, 64 information, 32 question,
// 48 warning; the whole value is compared, so any other value (16 + 4
// included) gives the neutral image 4.
int ImagenDeEstilo(int Estilo);

// Fills a fresh box, shows it through the dialog service and lets it go.
// Never raises an error to the caller.
void MostrarMensajeTemporal(const std::string &Mensaje, std::int16_t Estilo, const std::string &Titulo,
                            std::int16_t Espera);

} // namespace MsgBoxTemporal
