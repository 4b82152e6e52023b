/*
 * Turns the screen's full and available geometry into a place for the notification window, in
 * twips at 15 per pixel, and steps the window's height and top for its slides. FranjaPanel finds
 * the strip the available area leaves out. CalcularUbicacion sorts that strip by its corners and
 * derives the window's left and top from the screen's size. Encoger and Agrandar then move height
 * and top by one step per round, calling back after each round.
 */
#include "transfer/ubicacion_notificacion.h"

namespace ModNotificacion {

namespace {
constexpr int TwipsPorPixel = 15;
constexpr int MaxRondas = 1001;
} // namespace

std::optional<QRect> FranjaPanel(const QRect &pantalla, const QRect &disponible)
{
    // Equal rectangles leave no strip out, and an empty available area gives nothing to measure.
    if (disponible == pantalla || disponible.isEmpty())
        return std::nullopt;
    // Screen coordinates as the task bar's own rectangle gives them (right and bottom exclusive).
    const int l = pantalla.left(), t = pantalla.top(), r = pantalla.left() + pantalla.width(),
              b = pantalla.top() + pantalla.height();
    const int al = disponible.left(), at = disponible.top(), ar = disponible.left() + disponible.width(),
              ab = disponible.top() + disponible.height();
    // Checked bottom, right, left, top in that order, so a strip on two sides counts as the first
    // one found. Example: screen 0,0 1920x1080 with available height 1040 gives ab 1040 < b 1080
    // and strip (0,1040)-(1920,1080).
    if (ab < b)
        return QRect(QPoint(l, ab), QPoint(r, b));
    if (ar < r)
        return QRect(QPoint(ar, t), QPoint(r, b));
    if (al > l)
        return QRect(QPoint(l, t), QPoint(al, b));
    if (at > t)
        return QRect(QPoint(l, t), QPoint(r, at));
    return std::nullopt;
}

Ubicacion CalcularUbicacion(const QRect &pantalla, const std::optional<QRect> &franja, const QRect &ventana, int ancho,
                            int alto)
{
    Ubicacion u;
    u.ancho = ventana.width();
    u.alto = ventana.height();
    // Without a strip the defaults stand: position 1, thickness 0 and the window's own size, so
    // case 1 puts the window in the screen's bottom-right corner.
    if (franja) {
        u.redimensionar = true;
        u.ancho = ancho;
        u.alto = alto;
        // The strip's rectangle as corner points: right and bottom are the far edges.
        const int left = franja->left(), top = franja->top(), right = franja->right(), bottom = franja->bottom();
        u.grosor = (bottom - top) * TwipsPorPixel;
        // Example: strip (0,1040)-(1920,1080) has left 0 and top 1040, so position 1 with
        // thickness 40*15 = 600 twips. A right edge of exactly 600, or a strip off both the left
        // and top edges, falls to 0.
        if (left < 1 && top > 0) {
            u.posicion = 1;
        } else if (left > 0 && top < 1) {
            u.posicion = 2;
            u.grosor = (right - left) * TwipsPorPixel;
        } else if (left < 1 && top < 1 && right < 600) {
            u.posicion = 3;
            u.grosor = right * TwipsPorPixel;
        } else if (left < 1 && top < 1 && right > 600) {
            u.posicion = 4;
        } else {
            u.posicion = 0;
        }
    }
    // Only the screen's size sets the far corners, not its origin. Example: 1920x1080 gives 28800
    // by 16200 twips, and position 1 with thickness 600 puts top at 16200 - alto - 600.
    const int anchoPantalla = pantalla.width() * TwipsPorPixel;
    const int altoPantalla = pantalla.height() * TwipsPorPixel;
    u.left = ventana.left();
    u.top = ventana.top();
    switch (u.posicion) {
    case 1:
        u.left = anchoPantalla - u.ancho;
        u.top = altoPantalla - u.alto - u.grosor;
        break;
    case 2:
        u.left = anchoPantalla - u.ancho - u.grosor;
        u.top = altoPantalla - u.alto;
        break;
    case 3:
        u.left = u.grosor;
        u.top = altoPantalla - u.alto;
        break;
    case 4:
        u.left = anchoPantalla - u.ancho;
        u.top = u.grosor;
        break;
    default:
        u.mover = false;
        break;
    }
    return u;
}

int Encoger(int &top, int &alto, int paso, int posicion, const std::function<void(int, int)> &ronda)
{
    int rondas = 0;
    // The round cap ends the loop even when paso is zero or negative. Example: alto 1000 and paso
    // 100 make five rounds, ending at alto 500 with top 500 greater.
    while (rondas < MaxRondas && alto >= 520) {
        ++rondas;
        alto -= paso;
        // Away from a top strip, top moves with the height so the bottom edge stays put; with a
        // top strip, top stays fixed and the window shrinks towards it.
        if (posicion != 4)
            top += paso;
        if (ronda)
            ronda(top, alto);
    }
    return rondas;
}

int Agrandar(int &top, int &alto, int paso, int posicion, const std::function<void(int, int)> &ronda)
{
    int rondas = 0;
    // Example: alto 500 and paso 100 make eleven rounds, ending at alto 1600 with top 1100
    // smaller.
    while (rondas < MaxRondas && alto <= 1515) {
        ++rondas;
        alto += paso;
        if (posicion != 4)
            top -= paso;
        if (ronda)
            ronda(top, alto);
    }
    return rondas;
}

} // namespace ModNotificacion
