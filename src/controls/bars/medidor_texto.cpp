/*
 * Measures text by counting characters at a fixed width.
 */
#include "controls/bars/medidor_texto.h"

namespace bars {

float MedidorFijo::ancho(const Fuente &, const std::string &texto) const
{
    long caracteres = 0;
    for (unsigned char c : texto)
        if ((c & 0xC0) != 0x80)
            ++caracteres;
    return anchoCaracter_ * static_cast<float>(caracteres);
}

float MedidorFijo::alto(const Fuente &, const std::string &) const
{
    return altoLinea_;
}

} // namespace bars
