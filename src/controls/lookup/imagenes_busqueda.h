// The pictures of the lookup box, drawn for this program and kept as
// resources (images/, made by images/generar_imagenes.cpp).
#pragma once

class QPixmap;

namespace lookup {

QPixmap ImagenAceptar(); // OK
QPixmap ImagenAgregar(); // add a new row
QPixmap ImagenCerrar();  // close

} // namespace lookup
