// The bar painted offscreen and grabbed to an image.
#include "controls/bars/barra_widget.h"

#include "entorno_barras.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace bars;

namespace {

class Pintura : public ::testing::Test
{
protected:
    void SetUp() override { prueba::asegurarAplicacion(); }

    int blancosEnCaja(UtilKorvel &u, int slot)
    {
        const QImage im = u.grab().toImage();
        const Elemento &g = u.elemento(Arreglo::ImgIcon, slot);
        const double t = u.twipsPorPixel();
        const float X = std::max(0.0f, g.width - 244);
        const int x0 = static_cast<int>((g.left + X) / t) + 1;
        const int y0 = static_cast<int>((g.top + 14) / t) + 1;
        const int x1 = static_cast<int>((g.left + X + 230) / t) - 1;
        const int y1 = static_cast<int>((g.top + 244) / t) - 1;
        int blancos = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (im.pixelColor(x, y) == QColor(255, 255, 255))
                    ++blancos;
        return blancos;
    }
    prueba::Entorno entorno;
};

} // namespace

TEST_F(Pintura, PaletteTwoBackground)
{
    UtilKorvel u;
    u.setEscala(15.0);
    u.resize(300, 60);
    u.ApplyColorStyle(2);
    const QImage im = u.grab().toImage();
    EXPECT_EQ(im.pixelColor(295, 55), QColor(42, 42, 42));
    EXPECT_EQ(im.pixelColor(150, 30), QColor(42, 42, 42));
}

TEST_F(Pintura, CheckedItemShowsAWhiteTick)
{
    entorno.crearPng("img_menu/MARCA.png", 2, 2, 0xC00000);
    UtilKorvel u;
    u.setEscala(15.0);
    u.resize(300, 60);
    u.SetHorizontal(true);
    u.SetTopOffset(90);
    u.AddItem("MARCA", "Marca", "", true);
    ASSERT_TRUE(u.item(0).PngCargado);
    EXPECT_EQ(blancosEnCaja(u, 0), 0);
    u.SetItemChecked("MARCA", true);
    EXPECT_GT(blancosEnCaja(u, 0), 0);
}
