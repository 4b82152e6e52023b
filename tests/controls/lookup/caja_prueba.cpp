/*
 * Drives the lookup box for the tests. The constructor hooks CodigoSeleccionado so each choice is
 * counted and the box's `codigo` is copied. `fuente` sets the table, the fields and the filter.
 * `teclear` sends each key through the box's KeyPress handler before the text box gets it.
 */
#include "caja_prueba.h"

namespace lookuptest {

Caja::Caja()
{
    CodigoSeleccionado = [this] {
        ++elegidos;
        codigoAlElegir = codigo;
    };
}

void Caja::fuente(const std::string &tabla, const std::string &descripcion, const std::string &codigo,
                  const std::string &filtro)
{
    setTabla(tabla);
    CampoDescripcion = descripcion;
    CampoCodigo = codigo;
    FiltroAdicional = filtro;
}

void Caja::teclear(int keyAscii)
{
    int codigoTecla = keyAscii;
    TxtBusqueda_KeyPress(codigoTecla);
    // KeyPress may set the code to 0 to swallow the key. Only a code it leaves in place goes on to
    // the text box.
    if (codigoTecla != 0)
        forms::AplicarTecla(txt(), codigoTecla);
}

void Caja::teclear(const std::string &teclas)
{
    // The cast keeps bytes above 127, such as those of UTF-8 letters, from becoming negative key
    // codes.
    for (char tecla : teclas)
        teclear(static_cast<unsigned char>(tecla));
}

} // namespace lookuptest
