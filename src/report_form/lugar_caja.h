// Where the lookup box stands on the window: over its field, as designed,
// unless it would hide another field there. A box over the fields below its
// own took the clicks meant for them (a click on the start date chose a
// customer, and the date typed next went nowhere), so it moves beside the
// frame of its field, on the field's row, where a click on a field is a
// click outside the box.
#pragma once

#include <QPoint>
#include <QRect>

#include <vector>

namespace report_form {

// The top-left corner for a box of `caja`'s size (placed at `caja` by the
// lookup's own rule): `caja` itself when it covers none of `campos` and lies
// within `ventana`; else right of `marco` (the frame of the box's field),
// then left of it, each on the box's row and raised to end inside the
// window; `caja` itself when neither is free. All in the window's pixels.
QPoint LugarSinTaparCampos(const QRect &caja, const QRect &marco, const QRect &ventana,
                           const std::vector<QRect> &campos);

} // namespace report_form
