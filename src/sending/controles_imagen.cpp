#include "sending/controles_imagen.h"

#include "sending/rt_img_thumbs.h"

#include <QPainter>

#include <cmath>

namespace envios {

void CajaImagen::Cls()
{
    lienzo_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    lienzo_.fill(palette().color(backgroundRole()));
    ultimoDibujo_ = QRect();
    update();
}

void CajaImagen::PaintPicture(const QImage &picture, const QRect &destino)
{
    if (lienzo_.size() != size().expandedTo(QSize(1, 1)))
        Cls();
    QPainter pintor(&lienzo_);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
    pintor.drawImage(destino, picture);
    ultimoDibujo_ = destino;
    update();
}

void CajaImagen::paintEvent(QPaintEvent *)
{
    if (lienzo_.isNull())
        return;
    QPainter pintor(this);
    pintor.drawImage(0, 0, lienzo_);
}

void DibujarAjustada(const QImage &Img1, CajaImagen &Destino)
{
    if (Img1.isNull())
        return;
    Destino.Cls();
    float ancho = static_cast<float>(Img1.width()) * TwipsPorPixel;
    float alto = static_cast<float>(Img1.height()) * TwipsPorPixel;
    float anchoCaja = static_cast<float>(Destino.width()) * TwipsPorPixel;
    float altoCaja = static_cast<float>(Destino.height()) * TwipsPorPixel;
    float anchoFinal = 0, altoFinal = 0;
    Rt_ImgThumbs::AjustarProporcion(ancho, alto, anchoCaja, altoCaja, anchoFinal, altoFinal);
    const float x = (anchoCaja - anchoFinal) / 2, y = (altoCaja - altoFinal) / 2;
    const auto px = [](float twips) { return static_cast<int>(std::lround(twips / TwipsPorPixel)); };
    Destino.PaintPicture(Img1, QRect(px(x), px(y), px(anchoFinal), px(altoFinal)));
}

} // namespace envios
