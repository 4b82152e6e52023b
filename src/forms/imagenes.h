// The pictures of the form services, drawn for this program and kept as
// resources (images/, made by images/generar_imagenes.cpp).
#pragma once

class QIcon;
class QPixmap;

namespace forms {

// Notice window animation, pictures 1 to 12 (38 pixels square); null outside.
QPixmap CuadroCartel(int numero);
// Status animation: set 1 to 14, frame 0 to 2; null outside.
QPixmap CuadroEstado(int conjunto, int cuadro);
// Timed message box: 0 error, 1 information, 2 question, 3 warning, 4 neutral.
QPixmap ImagenMensaje(int indice);
// The program's icon.
QIcon IconoPrograma();

} // namespace forms
