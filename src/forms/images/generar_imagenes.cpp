// Draws the pictures of the form services into this folder: the twelve
// frames of the notice window's animation, the fourteen three-frame sets of
// the status animation, the five images of the timed message box and the
// program icon. The PNG files are kept in the repository; run this again
// (target forms_generar_imagenes) only to change them:
//     forms_generar_imagenes <folder>
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

#include <cstdio>

namespace {

// The premultiplied ARGB canvas starts fully transparent, so whatever a drawing leaves unpainted
// stays see-through in the PNG.
QImage lienzo(int ancho, int alto)
{
    QImage imagen(ancho, alto, QImage::Format_ARGB32_Premultiplied);
    imagen.fill(Qt::transparent);
    return imagen;
}

// On failure the path goes to stderr and false comes back, so main can go on with the other files
// and still end with status 1.
bool guardar(const QImage &imagen, const QString &carpeta, const QString &nombre)
{
    const QString ruta = QDir(carpeta).filePath(nombre);
    if (imagen.save(ruta, "PNG"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(ruta));
    return false;
}

// Notice frames: a ring of twelve dots whose bright head goes round.
QImage cuadroCartel(int numero)
{
    QImage imagen = lienzo(38, 38);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Picture 1 puts the head on dot 0 at the top; each later picture moves it one dot, 30
    // degrees, clockwise.
    const int cabeza = numero - 1;
    for (int i = 0; i < 12; ++i) {
        // The added 12 keeps the remainder non-negative: with the head on dot 0, dot 11 is one
        // step behind, (0 - 11 + 12) % 12 = 1.
        const int atras = (cabeza - i + 12) % 12;
        QColor c(36, 92, 168);
        // The head and the five dots behind it fade by 0.15 a step (1.0, 0.85, down to 0.25); the
        // other six stay at 0.12.
        c.setAlphaF(atras < 6 ? 1.0 - atras * 0.15 : 0.12);
        p.setBrush(c);
        // The -90 puts dot 0 at the top, and because y grows downward larger angles run clockwise;
        // the ring of radius 13 round (19, 19) with the 3.6 head reaches 35.6, inside the 38-pixel
        // square.
        const double angulo = qDegreesToRadians(i * 30.0 - 90.0);
        const QPointF centro(19 + 13 * std::cos(angulo), 19 + 13 * std::sin(angulo));
        const double radio = atras == 0 ? 3.6 : 2.8;
        p.drawEllipse(centro, radio, radio);
    }
    return imagen;
}

// Status sets: seven motifs in two colourings; frame 0 to 2 shows the work
// one third, two thirds and all done.
void dibujarMotivo(QPainter &p, int motivo, double avance, const QColor &color)
{
    // Each motif is drawn in a 100 by 100 space that cuadroEstado scales to the picture's size.
    const QColor claro = color.lighter(170);
    const QColor oscuro = color.darker(150);
    p.setPen(QPen(oscuro, 3));
    switch (motivo) {
    case 0: { // hourglass: the sand runs down
        QPolygonF vaso({{20, 10}, {80, 10}, {55, 50}, {80, 90}, {20, 90}, {45, 50}});
        p.setBrush(claro);
        p.drawPolygon(vaso);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // The upper triangle shrinks with arriba and collapses to the point (50, 50) at full
        // progress, while the lower pile rises by the same amount.
        const double arriba = 1.0 - avance;
        p.drawPolygon(
            QPolygonF({{50 - 25 * arriba, 50 - 38 * arriba}, {50 + 25 * arriba, 50 - 38 * arriba}, {50, 50}}));
        p.drawPolygon(QPolygonF({{50, 90 - 38 * avance}, {50 + 28 * avance, 88}, {50 - 28 * avance, 88}}));
        break;
    }
    case 1: { // page: lines are written
        p.setBrush(Qt::white);
        p.drawRect(QRectF(18, 8, 64, 84));
        p.setPen(QPen(color, 5));
        // Line counts truncate: progress 1/3 gives 3 lines, 2/3 gives 5 and 1 gives 7, the last at
        // y 82, inside the page that ends at 92.
        const int lineas = static_cast<int>(2 + avance * 5);
        for (int i = 0; i < lineas; ++i)
            p.drawLine(QPointF(28, 22 + i * 10), QPointF(i % 2 ? 62 : 72, 22 + i * 10));
        break;
    }
    case 2: { // cylinder: it fills
        p.setBrush(claro);
        p.drawRect(QRectF(20, 20, 60, 60));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // The liquid's bottom stays at 80 and its top rises by 59 units times the progress.
        p.drawRect(QRectF(21, 80 - 59 * avance, 58, 59 * avance));
        p.setPen(QPen(oscuro, 3));
        p.setBrush(color.lighter(130));
        p.drawEllipse(QRectF(20, 10, 60, 20));
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree: start 180 and span 180 draw the lower half of the
        // bottom rim.
        p.drawArc(QRectF(20, 70, 60, 20), 180 * 16, 180 * 16);
        break;
    }
    case 3: { // gear: it turns
        p.translate(50, 50);
        // The gear turns 15, 30 and 45 degrees over the three frames; with teeth 45 degrees apart
        // the last frame matches an unturned gear, so the loop repeats without a jump.
        p.rotate(avance * 45);
        p.setBrush(color);
        for (int i = 0; i < 8; ++i) {
            p.drawRect(QRectF(-7, -44, 14, 16));
            p.rotate(45);
        }
        p.drawEllipse(QPointF(0, 0), 32, 32);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(0, 0), 12, 12);
        // This clears the scale cuadroEstado set as well, so nothing may be drawn with this
        // painter after the gear.
        p.resetTransform();
        break;
    }
    case 4: { // magnifier: it sweeps
        // The lens centre moves to x 38, 48 and 58 over the three frames.
        const QPointF centro(28 + 30 * avance, 40);
        p.setPen(QPen(oscuro, 8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(centro + QPointF(16, 16), centro + QPointF(34, 34));
        p.setPen(QPen(color, 6));
        p.setBrush(claro);
        p.drawEllipse(centro, 22, 22);
        break;
    }
    case 5: { // clock: the hand goes round
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(50, 50), 40, 40);
        p.setPen(QPen(color, 6, Qt::SolidLine, Qt::RoundCap));
        // The hand starts at the top (-90) and turns a third of a circle per frame, back at the
        // top on frame 2; the short hand drawn next stays pointing up.
        const double angulo = qDegreesToRadians(avance * 360.0 - 90.0);
        p.drawLine(QPointF(50, 50), QPointF(50 + 30 * std::cos(angulo), 50 + 30 * std::sin(angulo)));
        p.setPen(QPen(oscuro, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(50, 50), QPointF(50, 30));
        break;
    }
    default: { // bars: they grow
        p.setPen(Qt::NoPen);
        const double altos[] = {0.45, 0.7, 1.0};
        for (int i = 0; i < 3; ++i) {
            p.setBrush(i % 2 ? claro : color);
            // Bars grow from 0.6 to 0.8 to 1.0 of their full height over the frames; the tallest
            // bar's full height is 75 units.
            const double alto = 75 * altos[i] * (0.4 + 0.6 * avance);
            p.drawRect(QRectF(14 + i * 26, 90 - alto, 20, alto));
        }
        p.setPen(QPen(oscuro, 4));
        p.drawLine(QPointF(8, 90), QPointF(92, 90));
        break;
    }
    }
}

QImage cuadroEstado(int conjunto, int cuadro)
{
    // Set 14 is always 61 by 52; every other set is 95 by 112 on frame 2 and 60 by 70 on frames 0
    // and 1, and the scale stretches the 100-unit motif to each size unevenly.
    QSize tam = conjunto == 14 ? QSize(61, 52) : (cuadro == 2 ? QSize(95, 112) : QSize(60, 70));
    QImage imagen = lienzo(tam.width(), tam.height());
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(tam.width() / 100.0, tam.height() / 100.0);
    // Set 1 takes hue 47 and set 8 hue 376 % 360 = 16; both draw motif 0, which is how seven
    // motifs give fourteen sets, and set 14 reaches motif 6, the bars.
    const QColor color = QColor::fromHsv((conjunto * 47) % 360, 170, 200);
    dibujarMotivo(p, (conjunto - 1) % 7, (cuadro + 1) / 3.0, color);
    return imagen;
}

// A white question mark in 64-pixel coordinates, a hook then a dot below it, laid over the blue
// disc of image 2.
void marcaPregunta(QPainter &p)
{
    QPainterPath gancho;
    gancho.moveTo(22, 24);
    gancho.cubicTo(22, 12, 42, 12, 42, 24);
    gancho.cubicTo(42, 32, 32, 32, 32, 40);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(gancho);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(32, 50), 4.5, 4.5);
}

// Message images: error, information, question, warning and a neutral emblem.
QImage imagenMensaje(int indice)
{
    QImage imagen = lienzo(64, 64);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Indices 0 to 3 pick their own image and any other value draws the neutral emblem; main asks
    // for 4.
    switch (indice) {
    case 0:
        p.setBrush(QColor(200, 40, 40));
        p.drawEllipse(QPointF(32, 32), 28, 28);
        p.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(21, 21), QPointF(43, 43));
        p.drawLine(QPointF(43, 21), QPointF(21, 43));
        break;
    case 1:
        p.setBrush(QColor(30, 90, 200));
        p.drawEllipse(QPointF(32, 13), 6, 6);
        p.drawRoundedRect(QRectF(26, 24, 12, 32), 3, 3);
        p.drawRect(QRectF(21, 24, 12, 6));
        p.drawRect(QRectF(21, 52, 22, 6));
        break;
    case 2:
        p.setBrush(QColor(30, 90, 200));
        p.drawEllipse(QPointF(32, 32), 28, 28);
        marcaPregunta(p);
        break;
    case 3:
        p.setBrush(QColor(240, 196, 20));
        p.setPen(QPen(QColor(150, 110, 0), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The warning triangle fills nearly the whole 64-pixel square with its round-joined
        // outline.
        p.drawPolygon(QPolygonF({{32, 4}, {61, 58}, {3, 58}}));
        p.setPen(QPen(Qt::black, 7, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(32, 22), QPointF(32, 40));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(32, 50), 4, 4);
        break;
    default:
        p.setBrush(QColor(120, 128, 138));
        p.drawRoundedRect(QRectF(6, 6, 52, 52), 10, 10);
        p.setBrush(QColor(235, 238, 242));
        p.drawPolygon(QPolygonF({{32, 14}, {50, 32}, {32, 50}, {14, 32}}));
        p.setBrush(QColor(120, 128, 138));
        p.drawEllipse(QPointF(32, 32), 6, 6);
        break;
    }
    return imagen;
}

// The program icon: three rising report bars on a blue tile.
QImage iconoPrograma(int lado)
{
    QImage imagen = lienzo(lado, lado);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    // The design sits on a 64-unit grid scaled to the requested side; main draws it at 64, a scale
    // of 1.
    p.scale(lado / 64.0, lado / 64.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(28, 70, 140));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(QRectF(14, 36, 9, 16));
    p.drawRect(QRectF(27, 26, 9, 26));
    p.drawRect(QRectF(40, 14, 9, 38));
    return imagen;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // The output folder is the first argument, or the current folder when none is given.
    const QString carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    bool bien = true;
    // The &= keeps every later file being attempted after a failure, while remembering that one
    // failed; the names match those forms::CuadroCartel, CuadroEstado and ImagenMensaje load.
    for (int n = 1; n <= 12; ++n)
        bien &= guardar(cuadroCartel(n), carpeta, QString("cartel_%1.png").arg(n, 2, 10, QChar('0')));
    for (int k = 1; k <= 14; ++k)
        for (int f = 0; f < 3; ++f)
            bien &= guardar(cuadroEstado(k, f), carpeta, QString("estado_%1_%2.png").arg(k, 2, 10, QChar('0')).arg(f));
    for (int i = 0; i < 5; ++i)
        bien &= guardar(imagenMensaje(i), carpeta, QString("mensaje_%1.png").arg(i));
    bien &= guardar(iconoPrograma(64), carpeta, "programa.png");
    // Exit status 1 means at least one file could not be written.
    return bien ? 0 : 1;
}
