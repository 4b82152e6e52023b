// The colour arithmetic of the common look, without a screen.
#include "forms/colores_formulario.h"

#include <gtest/gtest.h>

using namespace ModGlobal;

namespace {

TEST(EstiloAPaleta, MapsStylesToBarPalettes)
{
    const struct
    {
        std::int16_t estilo, paleta;
    } casos[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 2}, {7, 2}, {-1, 2}, {32767, 2}, {-32768, 2}};
    for (const auto &c : casos)
        EXPECT_EQ(EstiloAPaleta(c.estilo), c.paleta) << "style " << c.estilo;
}

TEST(SepararColor, SplitsSystemColoursWithTruncatingDivision)
{
    const Canales cara = SepararColor(vbButtonFace);
    EXPECT_EQ(cara.rojo, 15);
    EXPECT_EQ(cara.verde, 1);
    EXPECT_EQ(cara.azul, 1);
    const Canales c = SepararColor(RGB(12, 34, 56));
    EXPECT_EQ(c.rojo, 12);
    EXPECT_EQ(c.verde, 34);
    EXPECT_EQ(c.azul, 56);
}

TEST(MezclarColor, TintsButtonsWithSinglePrecisionFactor)
{
    const Color boton = PaletaDeEstilo(0, false).boton;
    ASSERT_EQ(boton, RGB(216, 229, 242));
    // 216 + (46 - 216) * 0.55f is 122.4999..., just under the half.
    EXPECT_EQ(MezclarColor(boton, kTinteAceptar, kFactorTinte), RGB(122, 191, 146));
    EXPECT_EQ(MezclarColor(boton, kTinteCancelar, kFactorTinte), RGB(205, 134, 140));
    // With the exact decimal factor the red channel would reach the half and go even.
    EXPECT_EQ(MezclarColor(RGB(0, 0, 0), RGB(255, 255, 255), 0.0f), RGB(0, 0, 0));
    EXPECT_EQ(MezclarColor(RGB(0, 0, 0), RGB(255, 255, 255), 1.0f), RGB(255, 255, 255));
    // Exact halves go to the even neighbour: 1 + (2 - 1) * 0.5 = 1.5 -> 2; 2 + 1 * 0.5 = 2.5 -> 2.
    EXPECT_EQ(MezclarColor(RGB(1, 2, 0), RGB(2, 3, 0), 0.5f), RGB(2, 2, 0));
}

TEST(EsColorOscuro, LuminanceBelow140IsDark)
{
    EXPECT_TRUE(EsColorOscuro(static_cast<Color>(0x8000000Fu)));
    EXPECT_TRUE(EsColorOscuro(vbBlack));
    EXPECT_FALSE(EsColorOscuro(vbWhite));
    EXPECT_FALSE(EsColorOscuro(RGB(122, 191, 146)));
    EXPECT_FALSE(EsColorOscuro(RGB(205, 134, 140)));
    EXPECT_TRUE(EsColorOscuro(RGB(196, 57, 57)));
    // Grey 140 sits exactly on the line (0.299 + 0.587 + 0.114 = 1): light.
    EXPECT_FALSE(EsColorOscuro(RGB(140, 140, 140)));
    EXPECT_TRUE(EsColorOscuro(RGB(139, 139, 139)));
}

TEST(TipoBoton, FirstMatchingRuleWins)
{
    const struct
    {
        bool cancel, def;
        const char *caption;
        std::int16_t clase;
    } casos[] = {
        {false, false, "&Aceptar", BotonAceptar},
        {false, false, "Cancelar", BotonCancelar},
        {false, false, "Registrar", BotonComun},
        {false, false, "Conectar", BotonAceptar},
        {false, false, "grabar datos", BotonAceptar},
        {false, false, "Salir", BotonCancelar},
        {false, false, "Borrar", BotonCancelar},
        {false, false, "", BotonComun},
        // Accept words are looked for before cancel words.
        {false, false, "Aceptar y Salir", BotonAceptar},
        // Cancel, then Default, before any caption.
        {true, false, "Aceptar", BotonCancelar},
        {true, true, "Registrar", BotonCancelar},
        {false, true, "Cerrar", BotonAceptar},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TipoBoton(c.cancel, c.def, c.caption), c.clase) << c.caption;
}

TEST(PaletaDeEstilo, StyleOneHasADarkRowForTheMainFrame)
{
    EXPECT_EQ(PaletaDeEstilo(1, true).fondoFormulario, RGB(38, 40, 42));
    EXPECT_EQ(PaletaDeEstilo(1, false).fondoFormulario, RGB(205, 208, 211));
    // Other styles ignore the form's name.
    EXPECT_EQ(PaletaDeEstilo(0, true).fondoFormulario, PaletaDeEstilo(0, false).fondoFormulario);
    EXPECT_EQ(PaletaDeEstilo(4, false).fondoFormulario, RGB(235, 236, 238));
    EXPECT_EQ(PaletaDeEstilo(7, false).fondoFormulario, RGB(244, 245, 247));
    EXPECT_EQ(PaletaDeEstilo(-1, false).fondoFormulario, RGB(244, 245, 247));
    EXPECT_EQ(PaletaDeEstilo(2, false).fondoEntrada, RGB(255, 255, 244));
    EXPECT_EQ(PaletaDeEstilo(3, false).lineasCabeceraGrilla, RGB(188, 188, 206));
}

TEST(ReglaEtiqueta, KeepsWhiteTextReadable)
{
    const Color texto = RGB(34, 48, 62);
    const struct
    {
        ColoresEtiqueta antes;
        ColoresEtiqueta despues;
    } casos[] = {
        // Dark text: the palette's text on a transparent label, back untouched.
        {{vbBlack, RGB(1, 2, 3), 1}, {texto, RGB(1, 2, 3), 0}},
        // White text on a transparent label: a black back is added.
        {{vbWhite, RGB(255, 255, 0), 0}, {vbWhite, vbBlack, 1}},
        // White text on an opaque back: white on dark, black on light.
        {{vbWhite, RGB(20, 20, 20), 1}, {vbWhite, RGB(20, 20, 20), 1}},
        {{vbWhite, RGB(250, 250, 250), 1}, {vbBlack, RGB(250, 250, 250), 1}},
        // The button face counts as dark (its channels split to 15, 1, 1).
        {{vbWhite, vbButtonFace, 1}, {vbWhite, vbButtonFace, 1}},
    };
    for (const auto &c : casos) {
        const ColoresEtiqueta r = ReglaEtiqueta(c.antes, texto);
        EXPECT_EQ(r.fore, c.despues.fore);
        EXPECT_EQ(r.back, c.despues.back);
        EXPECT_EQ(r.backStyle, c.despues.backStyle);
    }
    EXPECT_TRUE(EtiquetaConservaColores("lbltotal"));
    EXPECT_TRUE(EtiquetaConservaColores("LblDescAux"));
    EXPECT_TRUE(EtiquetaConservaColores("LBLVUELTO"));
    EXPECT_FALSE(EtiquetaConservaColores("LblTotal2"));
}

} // namespace
