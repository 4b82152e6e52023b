// ModNotificacion: places a window beside the panel strip of its screen,
// partly transparent, on top of all windows without taking the focus, and
// either lets it grow into view or slides it away and deletes it.
#pragma once

#include <cstdint>
#include <functional>

class QWidget;

namespace ModNotificacion {

// `cerrar` 0 shows `ventana`; any other value shrinks it and deletes it (the
// reference is dangling afterwards). Sizes and the step are twips; `ceder`
// runs after each round of a slide.
void UbicarNotificacion(QWidget &ventana, long cerrar, std::uint8_t opacidad, std::int16_t paso, std::int16_t ancho,
                        std::int16_t alto, const std::function<void()> &ceder);

} // namespace ModNotificacion
