/*
 * Clamps, brightens and tests the lightness of colours in the suite's byte order, and holds the
 * fixed table of bar palettes and the rule that keeps a palette number in range.
 */
#include "controls/bars/colores.h"

namespace bars {

int LimitarByte(int valor)
{
    if (valor < 0)
        return 0;
    if (valor > 255)
        return 255;
    return valor;
}

Color AjustarColor(Color color, int delta)
{
    // Each channel is clamped on its own, so (250, 10, 100) with delta 20 gives (255, 30, 120).
    return RGB(LimitarByte(rojo(color) + delta), LimitarByte(verde(color) + delta), LimitarByte(azul(color) + delta));
}

bool EsColorClaro(Color color)
{
    // Integer luminance: white gives 255 and counts as light; RGB(204, 204, 204) gives exactly 204
    // and does not.
    return (299 * rojo(color) + 587 * verde(color) + 114 * azul(color)) / 1000 > 204;
}

Paleta paletaNumero(int numero)
{
    switch (numero) {
    case 1:
        return {RGB(96, 138, 204), RGB(20, 78, 170), RGB(170, 205, 245)};
    case 3:
        return {RGB(160, 155, 135), RGB(130, 125, 105), RGB(70, 70, 70)};
    case 4:
        return {RGB(135, 133, 150), RGB(105, 103, 125), RGB(35, 75, 150)};
    case 5:
        return {RGB(122, 122, 122), RGB(88, 88, 88), RGB(212, 212, 212)};
    default:
        return {RGB(42, 42, 42), RGB(59, 59, 59), RGB(204, 204, 204)};
    }
}

int NormalizarEstilo(int estilo)
{
    return estilo >= 1 && estilo <= 5 ? estilo : 2;
}

} // namespace bars
