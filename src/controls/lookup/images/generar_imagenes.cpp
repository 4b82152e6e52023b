// Draws the three 16-pixel pictures of the lookup box into this folder: OK
// (a tick), add (a plus) and close (a cross). The PNG files are kept in the
// repository; run this again (target lookup_generar_imagenes) only to change
// them:
//     lookup_generar_imagenes <folder>
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cstdio>
#include <functional>

namespace {

bool dibujar(const QString &carpeta, const QString &nombre, const QColor &fondo,
             const std::function<void(QPainter &)> &motivo)
{
    QImage imagen(16, 16, QImage::Format_ARGB32_Premultiplied);
    imagen.fill(Qt::transparent);
    {
        QPainter p(&imagen);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fondo);
        p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
        QPen trazo(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(trazo);
        p.setBrush(Qt::NoBrush);
        motivo(p);
    }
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
    const QString carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    bool ok = dibujar(carpeta, "aceptar.png", QColor(46, 139, 87), [](QPainter &p) {
        QPainterPath tilde;
        tilde.moveTo(4, 8.5);
        tilde.lineTo(7, 11.5);
        tilde.lineTo(12, 4.5);
        p.drawPath(tilde);
    });
    ok = dibujar(carpeta, "agregar.png", QColor(36, 92, 168),
                 [](QPainter &p) {
                     p.drawLine(QPointF(8, 4), QPointF(8, 12));
                     p.drawLine(QPointF(4, 8), QPointF(12, 8));
                 }) &&
         ok;
    ok = dibujar(carpeta, "cerrar.png", QColor(178, 34, 34),
                 [](QPainter &p) {
                     p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
                     p.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
                 }) &&
         ok;
    return ok ? 0 : 1;
}
