/*
 * Turns a bar's element records into QPainter calls, dividing every twip coordinate by the
 * twips-per-pixel factor to get pixels. pintarBarra fills the surface background, replays the
 * surface's own drawing operations, then paints each child element in the order
 * ControlesHijos::ordenZ gives, so later entries cover earlier ones. pintarElemento clips and
 * translates to the element's rectangle, so picture elements draw their picture and operations in
 * local coordinates and captions are laid out inside the same box.
 */
#include "controls/bars/pintor_barra.h"

#include "controls/bars/medidor_qt.h"
#include "controls/bars/motor_barra.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace bars {

QColor aQColor(Color color)
{
    // The packed colour is split with the channel helpers from colores.h; no alpha is given, so
    // every result is fully opaque.
    return QColor(rojo(color), verde(color), azul(color));
}

namespace {

// Coordinates are twips and are divided by t. For Circulo, x1,y1 is the centre and x2 the radius;
// for Imagen, x2 and y2 are width and height, not a far corner as in the rectangle cases.
void pintarOps(QPainter &p, const std::vector<OpDibujo> &ops, double t)
{
    for (const OpDibujo &op : ops) {
        switch (op.tipo) {
        case OpDibujo::Tipo::RectanguloRelleno:
            p.fillRect(QRectF(op.x1 / t, op.y1 / t, (op.x2 - op.x1) / t, (op.y2 - op.y1) / t), aQColor(op.color));
            break;
        case OpDibujo::Tipo::Rectangulo:
            // Pen width 0 is Qt's cosmetic one-pixel pen, whatever the painter's transform.
            p.setPen(QPen(aQColor(op.color), 0));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(op.x1 / t, op.y1 / t, (op.x2 - op.x1) / t, (op.y2 - op.y1) / t));
            break;
        case OpDibujo::Tipo::Linea:
            p.setPen(QPen(aQColor(op.color), 0));
            p.drawLine(QPointF(op.x1 / t, op.y1 / t), QPointF(op.x2 / t, op.y2 / t));
            break;
        case OpDibujo::Tipo::Circulo:
            p.setPen(QPen(aQColor(op.color), 0));
            p.setBrush(aQColor(op.relleno));
            p.drawEllipse(QPointF(op.x1 / t, op.y1 / t), op.x2 / t, op.x2 / t);
            // The fill is cleared so it does not carry into later painting with this painter.
            p.setBrush(Qt::NoBrush);
            break;
        case OpDibujo::Tipo::Imagen:
            if (op.imagen && !op.imagen->isNull()) {
                p.setRenderHint(QPainter::SmoothPixmapTransform, true);
                p.drawImage(QRectF(op.x1 / t, op.y1 / t, op.x2 / t, op.y2 / t), *op.imagen);
            }
            break;
        }
    }
}

} // namespace

void pintarElemento(QPainter &p, const Elemento &e, bool esImagen, double t)
{
    // Hidden or zero-sized elements paint nothing and leave the painter state untouched.
    if (!e.visible || e.width <= 0 || e.height <= 0)
        return;
    const QRectF r(e.left / t, e.top / t, e.width / t, e.height / t);
    // save/restore brackets the clip and translation so the next element starts again from the
    // bar's coordinates.
    p.save();
    p.setClipRect(r);
    p.translate(r.topLeft());
    const QRectF local(0, 0, r.width(), r.height());
    if (esImagen) {
        p.fillRect(local, aQColor(e.backColor));
        if (e.picture && !e.picture->isNull())
            p.drawImage(QPointF(0, 0), *e.picture);
        pintarOps(p, e.dibujo, t);
        if (e.borde) {
            p.setPen(QPen(QColor(100, 100, 100), 0));
            p.setBrush(Qt::NoBrush);
            // Shrinking by one pixel keeps the right and bottom border lines inside the clip
            // rectangle.
            p.drawRect(local.adjusted(0, 0, -1, -1));
        }
    } else {
        if (e.opaco)
            p.fillRect(local, aQColor(e.backColor));
        if (!e.caption.empty()) {
            p.setFont(fuenteQt(e.fuente));
            p.setPen(aQColor(e.foreColor));
            int flags = Qt::AlignTop;
            if (e.alineacion == AlinCentro)
                flags |= Qt::AlignHCenter;
            else if (e.alineacion == AlinDerecha)
                flags |= Qt::AlignRight;
            else
                flags |= Qt::AlignLeft;
            if (e.wordWrap)
                flags |= Qt::TextWordWrap;
            p.drawText(local, flags, QString::fromStdString(e.caption));
        }
    }
    p.restore();
}

void pintarBarra(QPainter &p, const MotorBarra &barra)
{
    // A factor of 0 or less falls back to 15, the twips per pixel at 96 dpi, so no division by
    // zero occurs.
    const double t = barra.twipsPorPixel() > 0 ? barra.twipsPorPixel() : 15.0;
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRectF(0, 0, barra.anchoEscala() / t + 1, barra.altoEscala() / t + 1), aQColor(barra.fondoSuperficie()));
    pintarOps(p, barra.dibujoSuperficie(), t);
    const ControlesHijos &c = barra.controles();
    for (const RefElemento &ref : c.ordenZ()) {
        // Only PicItem and ImgIcon entries paint as pictures; every other array paints as a
        // caption.
        const bool esImagen = ref.arreglo == Arreglo::PicItem || ref.arreglo == Arreglo::ImgIcon;
        pintarElemento(p, c.at(ref.arreglo, ref.indice), esImagen, t);
    }
}

} // namespace bars
