// The colour rules of the common form look, in plain arithmetic so that they
// are tested without a screen. Colours are the classic 32-bit values
// (red + 256 * green + 65536 * blue); a system colour such as the button face
// (0x8000000F) is kept and compared as that value and only becomes a palette
// colour when a widget paints it.
#pragma once

#include <cstdint>
#include <string>

namespace ModGlobal {

using Color = std::int32_t;

constexpr Color RGB(int red, int green, int blue)
{
    return red + 256 * green + 65536 * blue;
}
constexpr Color vbBlack = 0x000000;
constexpr Color vbWhite = 0xFFFFFF;
// The button-face system colour, as the runtime stores it (a negative Long).
constexpr Color vbButtonFace = static_cast<Color>(0x8000000Fu);
constexpr bool EsColorDeSistema(Color color)
{
    return color < 0;
}

// Nine colours per style.
struct PaletaFormulario
{
    Color fondoFormulario;     // the form; frames, check and option buttons outside a tab control
    Color fondoCabeceraGrilla; // fixed cells of grids
    Color fondoEntrada;        // text, combo and list boxes, list views, grid cells
    Color texto;
    Color tituloMarco; // frame captions
    Color boton;       // base colour of command buttons
    Color textoBoton;  // command buttons when the flat switch is off
    Color lineasGrilla;
    Color lineasCabeceraGrilla;
};

// Style 1 has a dark row for the main frame window ("FRMMDI") and a grey one
// for every other form; any style outside 0 to 4 takes the default row.
PaletaFormulario PaletaDeEstilo(std::int16_t estilo, bool esFrmMdi);

// Style number to the command bars' palette number: 0..4 to 1..5, anything else 2.
std::int16_t EstiloAPaleta(std::int16_t estilo);

// The red, green and blue bytes of a colour, split as the runtime did with
// truncating division: the button face 0x8000000F gives 15, 1, 1.
struct Canales
{
    int rojo, verde, azul;
};
Canales SepararColor(Color color);

// Each channel base + (target - base) * factor, in double precision, rounded
// halves to even.
Color MezclarColor(Color base, Color destino, float factor);
// The factor of the button tints: the single-precision value nearest 0.55,
// which puts 216 + (46 - 216) * factor just under 122.5.
constexpr float kFactorTinte = 0.55f;
constexpr Color kTinteAceptar = RGB(46, 160, 67);
constexpr Color kTinteCancelar = RGB(196, 57, 57);

// Luminance 0.299 R + 0.587 G + 0.114 B in single precision; below 140 is dark.
bool EsColorOscuro(Color color);

// Command-button classes: 1 accept-like, 2 cancel-like, 0 plain. The first
// rule that matches wins: Cancel, Default, then words of the caption.
enum ClaseBoton : std::int16_t { BotonComun = 0, BotonAceptar = 1, BotonCancelar = 2 };
std::int16_t TipoBoton(bool cancel, bool predeterminado, const std::string &caption);
// The back colour of a flat command button of that class.
Color ColorDeBoton(std::int16_t clase, Color colorBoton);

// Labels that show amounts keep the colours they were designed with.
bool EtiquetaConservaColores(const std::string &nombre);

struct ColoresEtiqueta
{
    Color fore;
    Color back;
    int backStyle; // 0 transparent, 1 opaque
};
// The label rule: dark text turns to the palette's text on a transparent
// label; white text stays readable (white on a dark back, black on a light
// one, or a black back is added to a transparent label).
ColoresEtiqueta ReglaEtiqueta(const ColoresEtiqueta &actual, Color texto);

} // namespace ModGlobal
