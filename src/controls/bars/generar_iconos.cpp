// Draws the icons of the button bars into img_menu/: one flat 32x32 picture
// per standard item and per item of the send window's bar, with its "_over" (lighter, for the item under the
// pointer) and "_dis" (grey and faded, for a disabled item) variants: light
// strokes with one accent colour each, over a soft shadow, so they read on a
// dark back as well as on a coloured one. The PNG files are kept in the
// repository; run this again (target bars_generar_iconos) only to change them:
//     bars_generar_iconos <folder>
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Side of every picture in pixels; dibujar sizes the picture, its shadow and the result from it,
// and the drawing coordinates below assume 0..32.
constexpr int kLado = 32;

// Light stroke colour for outlines; the others are the accents the pictures add, some reused with
// an alpha for translucent fills.
const QColor kTrazo(232, 236, 240);
const QColor kAzul(79, 163, 224);
const QColor kVerde(92, 193, 110);
const QColor kRojo(224, 96, 90);
const QColor kAmarillo(242, 193, 78);
const QColor kNaranja(240, 144, 74);
const QColor kVioleta(167, 139, 250);

// Round caps and joins soften line ends and corners; the width defaults to 2 pixels, and pictures
// pass thinner or thicker widths for detail or emphasis.
QPen trazo(const QColor &color = kTrazo, double ancho = 2.0)
{
    QPen pen(color, ancho);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// A sheet with a folded corner, the base of several pictures.
void hoja(QPainter &p, const QRectF &r)
{
    // The fold cuts a 6-pixel triangle off the top right; the polygon follows the cut and the
    // polyline draws the fold's two inner edges.
    const double doblez = 6;
    QPolygonF contorno(
        {r.topLeft(), {r.right() - doblez, r.top()}, {r.right(), r.top() + doblez}, r.bottomRight(), r.bottomLeft()});
    p.setPen(trazo());
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(contorno);
    p.drawPolyline(QPolygonF(
        {{r.right() - doblez, r.top()}, {r.right() - doblez, r.top() + doblez}, {r.right(), r.top() + doblez}}));
}

void nuevo(QPainter &p)
{
    // The green badge is painted after the sheet so it covers the sheet's lower right corner; its
    // plus is dark so it stands out on the green.
    hoja(p, QRectF(7, 4, 16, 22));
    p.setPen(Qt::NoPen);
    p.setBrush(kVerde);
    p.drawEllipse(QPointF(23, 23), 7, 7);
    p.setPen(trazo(QColor(30, 30, 30), 2.2));
    p.drawLine(QPointF(23, 19.5), QPointF(23, 26.5));
    p.drawLine(QPointF(19.5, 23), QPointF(26.5, 23));
}

void borrar(QPainter &p)
{
    p.setPen(trazo());
    p.setBrush(Qt::NoBrush);
    // Lid line and handle are drawn in the light stroke first; the body and its three slats then
    // switch to red.
    p.drawLine(QPointF(6, 9), QPointF(26, 9));
    p.drawPolyline(QPolygonF({{12, 9}, {13, 5}, {19, 5}, {20, 9}}));
    p.setPen(trazo(kRojo));
    p.drawPolygon(QPolygonF({{8.5, 12}, {23.5, 12}, {22, 28}, {10, 28}}));
    p.drawLine(QPointF(13, 16), QPointF(13.5, 24));
    p.drawLine(QPointF(16, 16), QPointF(16, 24));
    p.drawLine(QPointF(19, 16), QPointF(18.5, 24));
}

void reporte(QPainter &p)
{
    // The bars are filled without a pen and rise 6, 10 and 14 pixels from the same base line at y
    // = 25.
    hoja(p, QRectF(6, 3, 20, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(kAzul);
    p.drawRect(QRectF(10, 19, 3, 6));
    p.drawRect(QRectF(14.5, 15, 3, 10));
    p.drawRect(QRectF(19, 11, 3, 14));
    p.setPen(trazo(kTrazo, 1.5));
    p.drawLine(QPointF(10, 9), QPointF(16, 9));
}

void lupa(QPainter &p)
{
    p.setPen(trazo(kTrazo, 2.5));
    // The lens fill is kAzul at alpha 70, so the back shows through; the thick blue handle is
    // drawn last, over the rim.
    p.setBrush(QColor(79, 163, 224, 70));
    p.drawEllipse(QPointF(13.5, 13.5), 8, 8);
    p.setPen(trazo(kAzul, 4.5));
    p.drawLine(QPointF(19.5, 19.5), QPointF(27, 27));
}

void planilla(QPainter &p)
{
    const QRectF r(4, 6, 24, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(kVerde);
    // The green header band is filled before the grid so the grid lines and frame are drawn over
    // it; rows at y 11, 16 and 21 and columns at x 12 and 20 split the 24x20 frame.
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 5));
    p.setPen(trazo(kTrazo, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    for (double y : {11.0, 16.0, 21.0})
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    for (double x : {12.0, 20.0})
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
}

void cancelar(QPainter &p)
{
    p.setPen(trazo(kRojo, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 16), 11, 11);
    // The bar runs from (8.5, 23.5) to (23.5, 8.5), ending just inside the circle of radius 11.
    p.drawLine(QPointF(8.5, 23.5), QPointF(23.5, 8.5));
}

void grabar(QPainter &p)
{
    QPainterPath disco;
    disco.moveTo(5, 5);
    disco.lineTo(23, 5);
    disco.lineTo(27, 9);
    disco.lineTo(27, 27);
    disco.lineTo(5, 27);
    disco.closeSubpath();
    p.setPen(trazo());
    p.setBrush(Qt::NoBrush);
    // The path's clipped top right corner runs from (23, 5) to (27, 9); the blue label filled next
    // sits over the top edge of this outline.
    p.drawPath(disco);
    p.setPen(Qt::NoPen);
    p.setBrush(kAzul);
    p.drawRect(QRectF(10, 5, 11, 7));
    p.setPen(trazo(kTrazo, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(9, 17, 14, 10));
}

// A door ajar with an arrow leaving through it.
void cerrar(QPainter &p)
{
    p.setPen(trazo());
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{14, 9}, {14, 4}, {26, 4}, {26, 28}, {14, 28}, {14, 23}}));
    p.setPen(Qt::NoPen);
    // The translucent shape shares the frame's right edge and is drawn without a pen before the
    // red arrow, so the arrow stays on top.
    p.setBrush(QColor(232, 236, 240, 90));
    p.drawPolygon(QPolygonF({{26, 4}, {20, 7}, {20, 29.5}, {26, 28}}));
    p.setPen(trazo(kRojo, 2.5));
    p.drawLine(QPointF(4, 16), QPointF(16, 16));
    p.drawPolyline(QPolygonF({{9, 11}, {4, 16}, {9, 21}}));
}

void cliente(QPainter &p)
{
    p.setPen(trazo());
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 10.5), 5.5, 5.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kAzul);
    // Two cubic curves meet at (16, 18) and mirror each other about x = 16; the path closes along
    // y = 28.
    QPainterPath cuerpo;
    cuerpo.moveTo(5, 28);
    cuerpo.cubicTo(5, 20, 10, 18, 16, 18);
    cuerpo.cubicTo(22, 18, 27, 20, 27, 28);
    cuerpo.closeSubpath();
    p.drawPath(cuerpo);
}

void pedido(QPainter &p)
{
    p.setPen(trazo());
    p.setBrush(Qt::NoBrush);
    // The yellow clip is drawn after the board outline, so it covers the board's top edge between
    // x 11 and 21.
    p.drawRoundedRect(QRectF(6, 6, 20, 23), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kAmarillo);
    p.drawRoundedRect(QRectF(11, 3, 10, 6), 1.5, 1.5);
    p.setPen(trazo(kVerde, 2));
    p.drawPolyline(QPolygonF({{10, 15}, {11.5, 16.5}, {14, 13.5}}));
    p.drawPolyline(QPolygonF({{10, 22}, {11.5, 23.5}, {14, 20.5}}));
    p.setPen(trazo(kTrazo, 1.6));
    p.drawLine(QPointF(16.5, 15), QPointF(22, 15));
    p.drawLine(QPointF(16.5, 22), QPointF(22, 22));
}

void remito(QPainter &p)
{
    p.setPen(trazo());
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3, 9, 16, 13));
    p.setPen(trazo(kNaranja));
    // The orange outline starts at the box's right edge, x = 19, so the two shapes join; the
    // wheels are drawn last with a dark fill and cover the lines beneath them.
    p.drawPolyline(QPolygonF({{19, 12}, {25, 12}, {29, 17}, {29, 22}, {19, 22}}));
    p.setPen(trazo());
    p.setBrush(QColor(30, 30, 30));
    p.drawEllipse(QPointF(8.5, 24), 3, 3);
    p.drawEllipse(QPointF(23.5, 24), 3, 3);
}

void cajero(QPainter &p)
{
    p.setPen(trazo());
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(4, 17, 24, 10));
    p.drawLine(QPointF(4, 22), QPointF(28, 22));
    p.setPen(Qt::NoPen);
    p.setBrush(kAmarillo);
    // The two yellow discs overlap, with the second drawn on top; only the second gets the darker
    // inner ring.
    p.drawEllipse(QPointF(11, 10), 5.5, 5.5);
    p.drawEllipse(QPointF(21, 8), 5.5, 5.5);
    p.setPen(trazo(QColor(150, 110, 20), 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(21, 8), 3, 3);
}

void unidadNegocio(QPainter &p)
{
    p.setPen(trazo());
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(6, 5, 13, 23));
    p.drawLine(QPointF(19, 13), QPointF(27, 13));
    p.drawLine(QPointF(27, 13), QPointF(27, 28));
    p.drawLine(QPointF(3, 28), QPointF(29, 28));
    p.setPen(Qt::NoPen);
    p.setBrush(kAzul);
    // Two columns of three square windows on the tall block, then one more window on the lower
    // side block at x 21.5.
    for (double y : {9.0, 15.0, 21.0}) {
        p.drawRect(QRectF(9, y, 3, 3));
        p.drawRect(QRectF(13.5, y, 3, 3));
    }
    p.drawRect(QRectF(21.5, 17, 3, 3));
}

void importar(QPainter &p)
{
    p.setPen(trazo());
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{5, 18}, {5, 27}, {27, 27}, {27, 18}}));
    p.setPen(trazo(kVerde, 2.6));
    // The thick green arrow ends at y = 20, inside the open tray whose sides rise to y = 18.
    p.drawLine(QPointF(16, 4), QPointF(16, 20));
    p.drawPolyline(QPolygonF({{10, 14}, {16, 20}, {22, 14}}));
}

// Four-pointed sparkles.
void destello(QPainter &p, const QPointF &c, double r, const QColor &color)
{
    // Control points at 0.28 of the radius pull each curve toward the centre and pinch the sides
    // into four points; for r = 11, k is 3.08.
    const double k = r * 0.28;
    QPainterPath d;
    d.moveTo(c.x(), c.y() - r);
    d.quadTo(c.x() + k, c.y() - k, c.x() + r, c.y());
    d.quadTo(c.x() + k, c.y() + k, c.x(), c.y() + r);
    d.quadTo(c.x() - k, c.y() + k, c.x() - r, c.y());
    d.quadTo(c.x() - k, c.y() - k, c.x(), c.y() - r);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(d);
}

void procesarIa(QPainter &p)
{
    // Radii of 11, 5 and 3.5 give one large violet sparkle and two smaller light ones.
    destello(p, QPointF(13, 17), 11, kVioleta);
    destello(p, QPointF(24.5, 7.5), 5, kTrazo);
    destello(p, QPointF(25, 25), 3.5, kTrazo);
}

void pantalla(QPainter &p)
{
    p.setPen(trazo());
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3, 5, 26, 17), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kAzul);
    // The blue screen is inset 3 pixels inside the rounded frame; the light pen is set again
    // afterwards for the stand.
    p.drawRect(QRectF(6, 8, 20, 11));
    p.setPen(trazo());
    p.drawLine(QPointF(16, 22), QPointF(16, 26));
    p.drawLine(QPointF(10, 27), QPointF(22, 27));
}

void impresora(QPainter &p)
{
    p.setPen(trazo());
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{9, 11}, {9, 4}, {23, 4}, {23, 11}}));
    p.drawRoundedRect(QRectF(3, 11, 26, 11), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kVerde);
    // The small green dot is drawn before the paper, whose dark fill then covers the lower part of
    // the body from y = 18.
    p.drawEllipse(QPointF(24.5, 15), 1.6, 1.6);
    p.setPen(trazo());
    p.setBrush(QColor(30, 30, 30));
    p.drawRect(QRectF(9, 18, 14, 10));
    p.setPen(trazo(kAzul, 1.4));
    p.drawLine(QPointF(12, 22), QPointF(20, 22));
    p.drawLine(QPointF(12, 25), QPointF(18, 25));
}

void sobre(QPainter &p)
{
    p.setPen(Qt::NoPen);
    // A translucent yellow fill comes first, then the rounded outline and the yellow flap are
    // drawn over the same rectangle (4, 8, 24, 17).
    p.setBrush(QColor(242, 193, 78, 80));
    p.drawRect(QRectF(4, 8, 24, 17));
    p.setPen(trazo());
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(4, 8, 24, 17), 1.5, 1.5);
    p.setPen(trazo(kAmarillo));
    p.drawPolyline(QPolygonF({{5, 9.5}, {16, 18}, {27, 9.5}}));
}

void ajustes(QPainter &p)
{
    QPainterPath rueda;
    // Sixteen steps of 22.5 degrees alternate between radius 12.5 and 9.5, each placing two points
    // 7 degrees either side, which makes eight outer teeth; for i = 0 the angles are -97 and -83
    // degrees, at the top.
    const int dientes = 8;
    for (int i = 0; i < dientes * 2; ++i) {
        const double a0 = qDegreesToRadians(i * 180.0 / dientes - 90.0 - 7.0);
        const double a1 = qDegreesToRadians(i * 180.0 / dientes - 90.0 + 7.0);
        const double r = i % 2 == 0 ? 12.5 : 9.5;
        const QPointF p0(16 + r * std::cos(a0), 16 + r * std::sin(a0));
        const QPointF p1(16 + r * std::cos(a1), 16 + r * std::sin(a1));
        if (i == 0)
            rueda.moveTo(p0);
        else
            rueda.lineTo(p0);
        rueda.lineTo(p1);
    }
    rueda.closeSubpath();
    // With odd-even filling, the added circle of radius 4 becomes a hole in the grey wheel.
    rueda.addEllipse(QPointF(16, 16), 4, 4);
    rueda.setFillRule(Qt::OddEvenFill);
    p.setPen(trazo(kTrazo, 1.4));
    p.setBrush(QColor(160, 168, 178));
    p.drawPath(rueda);
}

// A paper plane leaving to the upper right: sending.
void enviar(QPainter &p)
{
    p.setPen(trazo());
    p.setBrush(QColor(79, 163, 224, 90));
    // The fold line from (15, 18) to the tip (28, 5) is drawn after the filled outline so it shows
    // over it.
    p.drawPolygon(QPolygonF({{4, 15}, {28, 5}, {20, 27}, {15, 18}}));
    p.setPen(trazo(kAzul, 2.0));
    p.drawLine(QPointF(15, 18), QPointF(28, 5));
    p.setPen(trazo(kTrazo, 1.4));
    p.drawLine(QPointF(15, 18), QPointF(15, 24));
    p.drawLine(QPointF(15, 24), QPointF(18.5, 21.5));
}

// A plain envelope: the e-mail route.
void correo(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(79, 163, 224, 80));
    p.drawRect(QRectF(4, 8, 24, 17));
    p.setPen(trazo());
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(4, 8, 24, 17), 1.5, 1.5);
    p.setPen(trazo(kAzul));
    p.drawPolyline(QPolygonF({{5, 9.5}, {16, 18}, {27, 9.5}}));
    p.setPen(trazo(kTrazo, 1.4));
    // The same envelope as sobre, in blue, with two extra light lines running from the bottom
    // corners toward the centre.
    p.drawLine(QPointF(5, 24), QPointF(12.5, 17));
    p.drawLine(QPointF(27, 24), QPointF(19.5, 17));
}

// A round speech bubble with three dots: the chat route.
void mensajeria(QPainter &p)
{
    QPainterPath globo;
    globo.addEllipse(QPointF(16.5, 14.5), 11, 10);
    QPainterPath cola;
    cola.moveTo(8, 20);
    cola.lineTo(5, 28);
    cola.lineTo(13.5, 24);
    cola.closeSubpath();
    // Merging the bubble and the tail into one path makes the outline follow a single contour,
    // with no line where the two meet.
    globo = globo.united(cola);
    p.setPen(trazo(kVerde, 2.2));
    p.setBrush(QColor(92, 193, 110, 60));
    p.drawPath(globo);
    p.setPen(Qt::NoPen);
    p.setBrush(kTrazo);
    for (double x : {11.5, 16.5, 21.5})
        p.drawEllipse(QPointF(x, 14.5), 1.8, 1.8);
}

// Pairs the base name of the output files with the function that paints the picture.
struct Icono
{
    const char *nombre;
    std::function<void(QPainter &)> dibujar;
};

QImage dibujar(const Icono &icono)
{
    // ARGB32 filled with transparency, so only the pixels that get painted gain alpha.
    QImage imagen(kLado, kLado, QImage::Format_ARGB32);
    imagen.fill(Qt::transparent);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    icono.dibujar(p);
    p.end();

    // A soft dark shadow under the strokes keeps them readable on a light
    // back as well as on a dark one.
    QImage sombra(kLado, kLado, QImage::Format_ARGB32);
    for (int y = 0; y < kLado; ++y)
        for (int x = 0; x < kLado; ++x)
            sombra.setPixel(x, y, qRgba(0, 0, 0, qAlpha(imagen.pixel(x, y)) * 2 / 5));
    QImage final(kLado, kLado, QImage::Format_ARGB32);
    final.fill(Qt::transparent);
    QPainter q(&final);
    // The shadow is drawn one pixel right and down first, then the picture over it; shadow pixels
    // shifted past the edge are cut off.
    q.drawImage(QPointF(1, 1), sombra);
    q.drawImage(QPointF(0, 0), imagen);
    q.end();
    return final;
}

// The item under the pointer: every colour a third of the way to white.
QImage aclarada(const QImage &base)
{
    QImage im = base.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < im.height(); ++y) {
        auto *fila = reinterpret_cast<QRgb *>(im.scanLine(y));
        for (int x = 0; x < im.width(); ++x) {
            const QRgb c = fila[x];
            // Integer mix toward white: 0 becomes 85, 90 becomes 145 and 255 stays 255; alpha is
            // kept, so transparent areas stay transparent.
            const auto mezcla = [](int v) { return v + (255 - v) / 3; };
            fila[x] = qRgba(mezcla(qRed(c)), mezcla(qGreen(c)), mezcla(qBlue(c)), qAlpha(c));
        }
    }
    return im;
}

// A disabled item: mid grey, half transparent.
QImage apagada(const QImage &base)
{
    QImage im = base.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < im.height(); ++y) {
        auto *fila = reinterpret_cast<QRgb *>(im.scanLine(y));
        for (int x = 0; x < im.width(); ++x) {
            const QRgb c = fila[x];
            // The gray level 0..255 is mapped into 70..150, so 255 gives 150; alpha is halved, so
            // 255 becomes 127.
            const int gris = 70 + qGray(c) * 80 / 255;
            fila[x] = qRgba(gris, gris, gris, qAlpha(c) / 2);
        }
    }
    return im;
}

bool guardar(const QImage &imagen, const QString &carpeta, const QString &nombre)
{
    // The file goes into the folder under the given name; a failed save is reported on stderr with
    // its full path and returns false.
    const QString ruta = QDir(carpeta).filePath(nombre);
    if (imagen.save(ruta, "PNG"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(ruta));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // The first argument names the output folder; without one, the files go to the working
    // directory.
    const QString carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    // The names become the file names, so lupa and cerrar are each written under two names.
    const Icono iconos[] = {
        {"NUEVO", nuevo},
        {"BORRAR", borrar},
        {"REPORTE", reporte},
        {"CONSULTAR", lupa},
        {"PLANILLA", planilla},
        {"CANCELAR", cancelar},
        {"GRABAR", grabar},
        {"CERRAR", cerrar},
        {"CLIENTE", cliente},
        {"PEDIDO", pedido},
        {"REMITO", remito},
        {"CAJERO", cajero},
        {"UNIDADNEGOCIO", unidadNegocio},
        {"IMPORTAR", importar},
        {"PROCESARIA", procesarIa},
        {"PANTALLA", pantalla},
        {"IMPRESORA", impresora},
        {"COMPARTIR", sobre},
        {"AJUSTES", ajustes},
        // The send window's own items: send, look up a contact, close, and the
        // two sending routes.
        {"ENVIAR", enviar},
        {"CONSULTAR_50", lupa},
        {"SALIR_50", cerrar},
        {"EMAIL", correo},
        {"WHATSAPP", mensajeria},
    };
    bool bien = true;
    for (const Icono &icono : iconos) {
        const QImage base = dibujar(icono);
        const QString nombre = QString::fromLatin1(icono.nombre);
        // &= keeps the loop going after a failed write, so every file is attempted; any single
        // failure makes the exit code 1.
        bien &= guardar(base, carpeta, nombre + ".png");
        bien &= guardar(aclarada(base), carpeta, nombre + "_over.png");
        bien &= guardar(apagada(base), carpeta, nombre + "_dis.png");
    }
    return bien ? 0 : 1;
}
