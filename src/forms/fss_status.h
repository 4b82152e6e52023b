// FSS_Status: a one-line message beside a small animated picture. Fourteen
// picture sets (Opcion 1 to 14) of three frames of growing size; each step
// of the control's one-second timer refreshes the message and shows the next
// frame of the chosen set. gStop freezes the picture, not the message.
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

class QLabel;
class QTimer;

class FSS_Status : public QWidget
{
public:
    explicit FSS_Status(QWidget *parent = nullptr);

    std::int16_t Opcion = 0;
    std::string mensaje;
    bool gStop = false;

    // One step: the message, then the next frame (0, 1, 2, 0 ...).
    void Timer1_Timer();
    // Moves the chosen set into place and shows its frame 0; other sets stay as they are.
    void Inicializar();

    // Frame `indice` (0 to 2) of set `conjunto` (1 to 14): the control array ImgK.
    QLabel *Img(int conjunto, int indice) const;

    QTimer *Timer1 = nullptr;
    QLabel *lblMsn = nullptr;

private:
    std::array<std::array<QLabel *, 3>, 14> img_{};
    int indiceCuadro_ = 0;
};
