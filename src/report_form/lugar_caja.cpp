#include "report_form/lugar_caja.h"

#include <algorithm>

namespace report_form {

namespace {

// The room left between the frame and the box beside it.
constexpr int kSeparacion = 2;

bool libre(const QRect &lugar, const QRect &ventana, const std::vector<QRect> &campos)
{
    return ventana.contains(lugar) &&
           std::none_of(campos.begin(), campos.end(), [&](const QRect &c) { return c.intersects(lugar); });
}

} // namespace

QPoint LugarSinTaparCampos(const QRect &caja, const QRect &marco, const QRect &ventana,
                           const std::vector<QRect> &campos)
{
    if (libre(caja, ventana, campos))
        return caja.topLeft();
    // On the field's row, raised only as far as the window's bottom needs.
    const int arriba = std::max(ventana.top(), std::min(caja.top(), ventana.bottom() + 1 - caja.height()));
    for (const int izquierda : {marco.right() + 1 + kSeparacion, marco.left() - kSeparacion - caja.width()}) {
        const QRect lugar(QPoint(izquierda, arriba), caja.size());
        if (libre(lugar, ventana, campos))
            return lugar.topLeft();
    }
    return caja.topLeft();
}

} // namespace report_form
