// Colour arithmetic of the button bars. A colour is a 32-bit value with red in
// the lowest byte, green in the second and blue in the third, as the suite
// stores colours; Qt's QRgb puts blue low, so the conversion happens only at
// the painter (pintor_barra.cpp).
#pragma once

#include <cstdint>

namespace bars {

using Color = std::int32_t;

constexpr Color RGB(int r, int g, int b)
{
    return static_cast<Color>(r + 256 * g + 65536 * b);
}

// Channels taken apart with divisions that truncate toward zero, so that a
// system colour (high bit set) comes apart as its bits stand.
constexpr int rojo(Color c)
{
    return c & 0xFF;
}
constexpr int verde(Color c)
{
    return (c / 256) & 0xFF;
}
constexpr int azul(Color c)
{
    return (c / 65536) & 0xFF;
}

int LimitarByte(int valor);
// Adds `delta` to each channel, clamped to 0..255.
Color AjustarColor(Color color, int delta);
// Light when the weighted luminance (299, 587, 114 per mille) is above 204.
bool EsColorClaro(Color color);

struct Paleta
{
    Color normal;
    Color activo;
    Color barra;
};

// Palettes 1 to 5; any other number gives palette 2.
Paleta paletaNumero(int numero);
// The dark style.
constexpr Paleta kEstiloOscuro{RGB(52, 52, 52), RGB(74, 74, 74), RGB(255, 255, 255)};

// Palette number kept in 1..5; anything else is 2.
int NormalizarEstilo(int estilo);

} // namespace bars
