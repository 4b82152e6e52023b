// Where the notification window goes beside the panel strip, and its slides.
#include "transfer/ubicacion_notificacion.h"

#include <gtest/gtest.h>

namespace {

using ModNotificacion::CalcularUbicacion;
using ModNotificacion::FranjaPanel;

// Sizes are in twips at 15 per pixel, as the 1920-pixel screen giving 28800 in the next test
// shows: the bottom case puts left at 28800 - 6375 = 22425 and top at 16200 - 600 - 2190 = 13410,
// the 40 px panel being 600 twips of grosor.
TEST(UbicarNotificacion, PlacesTheWindowBesideThePanel)
{
    struct Caso
    {
        const char *nombre;
        QRect pantalla, disponible;
        // posicion gives the panel's side: 1 bottom, 2 right, 3 left, 4 top, and 0 for a strip
        // that fits no side.
        int posicion, grosor, left, top;
    };
    const Caso casos[] = {
        {"bottom panel 40 px", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1, 600, 22425, 13410},
        {"right panel 60 px", {0, 0, 1920, 1080}, {0, 0, 1860, 1080}, 2, 900, 21525, 14010},
        {"left panel 50 px", {0, 0, 1920, 1080}, {50, 0, 1870, 1080}, 3, 750, 750, 14010},
        {"top panel 30 px", {0, 0, 1920, 1080}, {0, 30, 1920, 1050}, 4, 450, 22425, 450},
        // 3000 px tall: the thickness of a side panel is far beyond 16 bits.
        {"tall screen, left panel", {0, 0, 2000, 3000}, {40, 0, 1960, 3000}, 3, 600, 600, 42810},
    };
    // When a panel is found, this window's place and size play no part; the result takes the 6375
    // by 2190 passed to CalcularUbicacion.
    const QRect ventana(100, 200, 6285, 1830);
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto franja = FranjaPanel(c.pantalla, c.disponible);
        ASSERT_TRUE(franja.has_value());
        const auto u = CalcularUbicacion(c.pantalla, franja, ventana, 6375, 2190);
        EXPECT_EQ(u.posicion, c.posicion);
        EXPECT_EQ(u.grosor, c.grosor);
        EXPECT_EQ(u.left, c.left);
        EXPECT_EQ(u.top, c.top);
        EXPECT_EQ(u.ancho, 6375);
        EXPECT_EQ(u.alto, 2190);
        EXPECT_TRUE(u.mover);
    }
}

TEST(UbicarNotificacion, WithoutAPanelTheWindowKeepsItsSizeAtTheBottomRight)
{
    const QRect pantalla(0, 0, 1920, 1080);
    EXPECT_FALSE(FranjaPanel(pantalla, pantalla).has_value());
    // With no strip, the window keeps its own 6285 by 1830 and sits against the full 28800 by
    // 16200 twips.
    const auto u = CalcularUbicacion(pantalla, std::nullopt, QRect(0, 0, 6285, 1830), 6375, 2190);
    EXPECT_EQ(u.posicion, 1);
    EXPECT_EQ(u.grosor, 0);
    EXPECT_FALSE(u.redimensionar);
    EXPECT_EQ(u.left, 28800 - 6285);
    EXPECT_EQ(u.top, 16200 - 1830);
}

TEST(UbicarNotificacion, ASideStripThatFitsNoCaseLeavesTheWindowWhereItIs)
{
    // A strip standing free of the screen's edges (both edges above 0).
    const auto u = CalcularUbicacion({0, 0, 1920, 1080}, QRect(QPoint(100, 100), QPoint(300, 140)),
                                     QRect(1500, 3000, 6285, 1830), 6375, 2190);
    EXPECT_EQ(u.posicion, 0);
    EXPECT_FALSE(u.mover);
    EXPECT_EQ(u.left, 1500);
    EXPECT_EQ(u.top, 3000);
}

TEST(UbicarNotificacion, SlidesStopAtTheirHeights)
{
    int top = 13410, alto = 2190, rondas = 0;
    // Shrinking a bottom window by 5 a round moves its top down by the same 5 and calls the
    // callback once a round, so 335 rounds take 2190 to 515.
    EXPECT_EQ(ModNotificacion::Encoger(top, alto, 5, 1, [&](int, int) { ++rondas; }), 335);
    EXPECT_EQ(rondas, 335);
    EXPECT_EQ(alto, 515);
    EXPECT_EQ(top, 13410 + 335 * 5);

    top = 450;
    alto = 2190;
    ModNotificacion::Encoger(top, alto, 5, 4, {});
    EXPECT_EQ(top, 450); // a top panel: the window shrinks where it stands

    top = 13410;
    alto = 2190;
    // At 2190 Agrandar makes no round; from 1500 it makes 4 rounds to 1520, the top rising 20 so
    // the bottom edge stays at 14910.
    EXPECT_EQ(ModNotificacion::Agrandar(top, alto, 5, 1, {}), 0);
    alto = 1500;
    EXPECT_EQ(ModNotificacion::Agrandar(top, alto, 5, 1, {}), 4);
    EXPECT_EQ(alto, 1520);
    EXPECT_EQ(top, 13390);

    // A million twips at a step of 1 stops after 1001 rounds, so a slide is bounded whatever the
    // height.
    alto = 1000000;
    EXPECT_EQ(ModNotificacion::Encoger(top, alto, 1, 1, {}), 1001);
}

} // namespace
