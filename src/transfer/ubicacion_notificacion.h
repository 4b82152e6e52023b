// Where the notification window goes beside the panel strip of the screen
// (the task bar on Linux is the strip the screen's available geometry leaves
// out of its geometry), in twips at 15 twips per pixel, and the slide loops
// of its showing and closing. Pure arithmetic: the Qt steps are in
// mod_notificacion.h.
#pragma once

#include <QRect>

#include <functional>
#include <optional>

namespace ModNotificacion {

struct Ubicacion
{
    int posicion = 1;                           // 1 bottom, 2 right, 3 left, 4 top, 0 none of these
    int grosor = 0;                             // the strip's thickness, twips
    bool mover = true;                          // position 0 leaves the window where it is
    bool redimensionar = false;                 // a strip was found: the window takes the given size
    int left = 0, top = 0, ancho = 0, alto = 0; // twips
};

// The strip left out by the available geometry (pixels, screen coordinates), if any.
std::optional<QRect> FranjaPanel(const QRect &pantalla, const QRect &disponible);

// `ventana` is the window's current geometry in twips; `ancho` and `alto`
// the size asked for. Plain integer arithmetic: no thickness overflows.
Ubicacion CalcularUbicacion(const QRect &pantalla, const std::optional<QRect> &franja, const QRect &ventana, int ancho,
                            int alto);

// The closing slide: at most 1001 rounds while the height is at least 520,
// each lowering the height by `paso` and, unless the strip is at the top,
// moving the window down by `paso`. `ronda` runs after each round with the
// new top and height. Answers the rounds made.
int Encoger(int &top, int &alto, int paso, int posicion, const std::function<void(int top, int alto)> &ronda);
// The showing slide: while the height is at most 1515, the other way round.
int Agrandar(int &top, int &alto, int paso, int posicion, const std::function<void(int top, int alto)> &ronda);

} // namespace ModNotificacion
