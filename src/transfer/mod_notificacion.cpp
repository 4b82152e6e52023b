/*
 * Shows or removes a notification window: the window's pixel geometry is turned into twips, the
 * placement calculation gives its size and position, and the result is applied in pixels. With
 * `cerrar` set, the window slides shut from where it stands and is deleted. Otherwise it is moved,
 * made topmost without focus, shown, and grown from its top.
 */
#include "transfer/mod_notificacion.h"

#include "transfer/ubicacion_notificacion.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ModNotificacion {

namespace {
// Twips are 1/1440 inch, so 15 twips to a pixel matches 96 pixels per inch whatever the screen's
// real density.
constexpr int TwipsPorPixel = 15;

int px(int twips)
{
    // Integer division truncates: 22 twips give 1 pixel, and a negative value rounds toward zero.
    return twips / TwipsPorPixel;
}
} // namespace

void UbicarNotificacion(QWidget &ventana, long cerrar, std::uint8_t opacidad, std::int16_t paso, std::int16_t ancho,
                        std::int16_t alto, const std::function<void()> &ceder)
{
    QScreen *pantalla = ventana.screen() ? ventana.screen() : QGuiApplication::primaryScreen();
    // With no screen at all, a 1024×768 area stands in, and its whole area counts as available.
    const QRect geometria = pantalla ? pantalla->geometry() : QRect(0, 0, 1024, 768);
    const QRect disponible = pantalla ? pantalla->availableGeometry() : geometria;
    const QRect actual = ventana.geometry();
    const QRect enTwips(actual.x() * TwipsPorPixel, actual.y() * TwipsPorPixel, actual.width() * TwipsPorPixel,
                        actual.height() * TwipsPorPixel);
    Ubicacion u = CalcularUbicacion(geometria, FranjaPanel(geometria, disponible), enTwips, ancho, alto);
    if (u.redimensionar)
        ventana.resize(px(u.ancho), px(u.alto));

    // Partly transparent: the layered window's opacity.
    ventana.setWindowOpacity(opacidad / 255.0);

    // Each round of a slide sets only top and height, given in twips. The window keeps its x and
    // width, and `ceder` runs first.
    auto aplicar = [&](int top, int altura) {
        if (ceder)
            ceder();
        ventana.setGeometry(ventana.x(), px(top), ventana.width(), px(altura));
    };
    // The height in twips: the computed one when the window was resized, otherwise its current
    // one.
    int altura = u.redimensionar ? u.alto : enTwips.height();
    if (cerrar != 0) {
        // The slide starts where the window stands.
        int top = enTwips.y();
        Encoger(top, altura, paso, u.posicion, aplicar);
        // The window must have been allocated with new; nothing may touch it after this.
        delete &ventana;
        return;
    }
    if (u.mover)
        ventana.move(px(u.left), px(u.top));
    // On top of every window, shown without taking the focus.
    ventana.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    ventana.setWindowFlag(Qt::WindowDoesNotAcceptFocus, true);
    ventana.setAttribute(Qt::WA_ShowWithoutActivating, true);
    ventana.show();
    // The grow starts from the new top when the window was moved, else from its current top.
    int top = u.mover ? u.top : enTwips.y();
    Agrandar(top, altura, paso, u.posicion, aplicar);
}

} // namespace ModNotificacion
