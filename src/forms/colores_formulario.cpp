/*
 * Computes the common form look's colours as plain integers. A style number picks a nine-colour
 * palette and a command-bar palette number. Channels are split the way the runtime split them, and
 * that split feeds both blending and the darkness test. ColorDeBoton blends a button's base colour
 * toward a fixed green or red tint, depending on the class TipoBoton gives its caption and flags.
 * The label rule uses the darkness test to keep white text readable.
 */
#include "forms/colores_formulario.h"

#include "platform/runtime/numbers.h"
#include "platform/runtime/strings.h"

#include <array>
#include <string_view>

namespace ModGlobal {

PaletaFormulario PaletaDeEstilo(std::int16_t estilo, bool esFrmMdi)
{
    // Each row lists the colours in PaletaFormulario's field order: form back, grid header, input
    // back, text, frame caption, button, button text, grid lines, grid header lines.
    switch (estilo) {
    case 0:
        return {RGB(239, 245, 250), RGB(214, 228, 240), RGB(255, 255, 255), RGB(34, 48, 62),   RGB(78, 94, 110),
                RGB(216, 229, 242), RGB(28, 44, 60),    RGB(210, 222, 234), RGB(184, 202, 218)};
    case 1:
        if (esFrmMdi)
            return {RGB(38, 40, 42), RGB(52, 54, 58),    RGB(47, 50, 54), RGB(238, 238, 238), RGB(190, 194, 198),
                    RGB(64, 67, 72), RGB(245, 245, 245), RGB(70, 74, 80), RGB(88, 92, 98)};
        return {RGB(205, 208, 211), RGB(184, 188, 192), RGB(242, 243, 244), RGB(0, 0, 0),      RGB(20, 20, 20),
                RGB(218, 220, 222), RGB(0, 0, 0),       RGB(198, 202, 206), RGB(170, 176, 182)};
    case 2:
        return {RGB(242, 241, 225), RGB(220, 218, 200), RGB(255, 255, 244), RGB(58, 56, 46),   RGB(95, 92, 76),
                RGB(224, 221, 205), RGB(54, 52, 42),    RGB(212, 208, 188), RGB(188, 184, 164)};
    case 3:
        return {RGB(238, 238, 244), RGB(222, 222, 232), RGB(255, 255, 255), RGB(48, 48, 62),   RGB(86, 86, 104),
                RGB(220, 220, 232), RGB(42, 42, 56),    RGB(210, 210, 222), RGB(188, 188, 206)};
    case 4:
        return {RGB(235, 236, 238), RGB(218, 220, 222), RGB(255, 255, 255), RGB(42, 44, 46),   RGB(88, 90, 92),
                RGB(218, 221, 224), RGB(36, 38, 40),    RGB(210, 212, 214), RGB(188, 192, 196)};
    default:
        return {RGB(244, 245, 247), RGB(232, 235, 239), RGB(255, 255, 255), RGB(38, 42, 46),   RGB(86, 90, 96),
                RGB(224, 229, 234), RGB(34, 38, 42),    RGB(214, 219, 224), RGB(190, 198, 206)};
    }
}

std::int16_t EstiloAPaleta(std::int16_t estilo)
{
    switch (estilo) {
    case 0:
        return 1;
    case 2:
        return 3;
    case 3:
        return 4;
    case 4:
        return 5;
    default:
        return 2;
    }
}

Canales SepararColor(Color color)
{
    // Integer division truncates toward zero and & 0xFF keeps the low byte of
    // the two's complement, which is what the runtime's split gave for the
    // negative system colours.
    return {color & 0xFF, (color / 256) & 0xFF, (color / 65536) & 0xFF};
}

Color MezclarColor(Color base, Color destino, float factor)
{
    const Canales b = SepararColor(base);
    const Canales d = SepararColor(destino);
    const double f = factor;
    // Each channel moves `factor` of the way from base to target. For example, 216 toward 46 at
    // kFactorTinte gives 122.49999…, which rounds to 122.
    auto mezcla = [f](int desde, int hacia) { return static_cast<int>(rt::Round(desde + (hacia - desde) * f)); };
    return RGB(mezcla(b.rojo, d.rojo), mezcla(b.verde, d.verde), mezcla(b.azul, d.azul));
}

bool EsColorOscuro(Color color)
{
    const Canales c = SepararColor(color);
    // Pure white scores 255 and is light. RGB(78, 94, 110) scores about 23.3 + 55.2 + 12.5 = 91.0,
    // so it counts as dark.
    const float luminancia = static_cast<float>(0.299 * c.rojo + 0.587 * c.verde + 0.114 * c.azul);
    return luminancia < 140.0f;
}

std::int16_t TipoBoton(bool cancel, bool predeterminado, const std::string &caption)
{
    // Cancel is checked before Default, so a button that is both is cancel-like.
    if (cancel)
        return BotonCancelar;
    if (predeterminado)
        return BotonAceptar;
    const std::string texto = rt::UCase(caption);
    auto contiene = [&texto](std::initializer_list<std::string_view> palabras) {
        for (auto palabra : palabras)
            if (texto.find(palabra) != std::string::npos)
                return true;
        return false;
    };
    // Captions are matched by substring once upper-cased. The accept words are tried first, so
    // "GUARDAR Y SALIR" is accept-like.
    if (contiene({"ACEPTAR", "CARGAR", "GUARDAR", "GRABAR", "CONFIRMAR", "CONECTAR"}))
        return BotonAceptar;
    if (contiene({"CANCELAR", "BORRAR", "ELIMINAR", "SALIR", "CERRAR"}))
        return BotonCancelar;
    return BotonComun;
}

Color ColorDeBoton(std::int16_t clase, Color colorBoton)
{
    // Plain buttons keep their base colour untouched, a system colour included.
    switch (clase) {
    case BotonAceptar:
        return MezclarColor(colorBoton, kTinteAceptar, kFactorTinte);
    case BotonCancelar:
        return MezclarColor(colorBoton, kTinteCancelar, kFactorTinte);
    default:
        return colorBoton;
    }
}

bool EtiquetaConservaColores(const std::string &nombre)
{
    const std::string n = rt::UCase(nombre);
    return n == "LBLDESCAUX" || n == "LBLTOTAL" || n == "LBLVUELTO";
}

ColoresEtiqueta ReglaEtiqueta(const ColoresEtiqueta &actual, Color texto)
{
    ColoresEtiqueta nuevo = actual;
    // Any text colour but pure white, black included, becomes the palette's text, and the label
    // turns transparent.
    if (actual.fore != vbWhite) {
        nuevo.fore = texto;
        nuevo.backStyle = 0;
    } else if (actual.backStyle == 1) {
        // White text on an opaque label keeps the back colour; the back's darkness picks white or
        // black text.
        nuevo.fore = EsColorOscuro(actual.back) ? vbWhite : vbBlack;
    } else {
        // A transparent label with white text gets an opaque black back.
        nuevo.back = vbBlack;
        nuevo.backStyle = 1;
        nuevo.fore = vbWhite;
    }
    return nuevo;
}

} // namespace ModGlobal
