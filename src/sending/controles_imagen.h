// The two picture controls of the send window and the image viewer: the
// image control that holds a loaded picture, and the picture box that
// draws one fitted into its size and centred, never enlarged.
#pragma once

#include <QImage>
#include <QLabel>
#include <QRect>
#include <QWidget>

#include <string>

namespace envios {

// Holds a picture (a null one is an empty control); shows nothing itself.
class ControlImagen : public QLabel
{
public:
    using QLabel::QLabel;
    const QImage &Picture() const { return picture_; }
    void setPicture(QImage picture) { picture_ = std::move(picture); }

private:
    QImage picture_;
};

// A box that is cleared and painted on, as a classic picture box.
class CajaImagen : public QWidget
{
public:
    using QWidget::QWidget;
    void Cls();
    // Draws the whole picture stretched into `destino` (pixels).
    void PaintPicture(const QImage &picture, const QRect &destino);
    // What the box shows and where the last picture went.
    const QImage &lienzo() const { return lienzo_; }
    QRect ultimoDibujo() const { return ultimoDibujo_; }

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QImage lienzo_;
    QRect ultimoDibujo_;
};

// Twips to the pixel: the natural size of a picture and the sizes of the
// boxes are fitted in twips, as the windows were designed.
inline constexpr float TwipsPorPixel = 15.0f;

// Clears `Destino` and draws `Img1` fitted into its outer size and centred;
// a null picture leaves the box as it was.
void DibujarAjustada(const QImage &Img1, CajaImagen &Destino);

} // namespace envios
