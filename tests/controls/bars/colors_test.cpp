// Palettes, colour arithmetic, the look of one item and its marks.
#include "entorno_barras.h"

#include <gtest/gtest.h>

using namespace bars;

namespace {

// Fixture whose Entorno pins the environment and program folder for each test; the engines
// themselves come from conItems.
class Colores : public ::testing::Test
{
protected:
    // Returns a fresh engine with a 9000 × 900 surface and items A, B, C in slots 0, 1, 2. Each
    // test or case builds its own, so no palette or state carries over between them.
    std::unique_ptr<MotorBarra> conItems()
    {
        auto b = prueba::utilKorvel();
        b->setTamanoSuperficie(9000, 900);
        b->AddItem("A", "a");
        b->AddItem("B", "b");
        b->AddItem("C", "c");
        return b;
    }
    prueba::Entorno entorno;
};

// Returns the n-th draw operation of the given type, counting from 0, or nullptr. The
// post-decrement only runs on matching ops, so with n = 1 the first circle is skipped and the
// second is returned.
const OpDibujo *buscarOp(const Elemento &e, OpDibujo::Tipo tipo, int n = 0)
{
    for (const OpDibujo &op : e.dibujo)
        if (op.tipo == tipo && n-- == 0)
            return &op;
    return nullptr;
}

} // namespace

TEST_F(Colores, OutOfRangePaletteIsPaletteTwo)
{
    for (int estilo : {0, 6, -1}) {
        auto b = conItems();
        // Applying palette 1 first means the out-of-range value must replace a palette other than
        // 2. That makes the expectations show a fallback rather than an untouched default.
        b->ApplyColorStyle(1);
        b->ApplyColorStyle(static_cast<std::int16_t>(estilo));
        EXPECT_EQ(b->Estilo(), 2) << estilo;
        EXPECT_EQ(b->NormalBackColor(), RGB(42, 42, 42));
        EXPECT_EQ(b->ActiveBackColor(), RGB(59, 59, 59));
        EXPECT_EQ(b->ActiveBarColor(), RGB(204, 204, 204));
        EXPECT_EQ(b->fondoSuperficie(), RGB(42, 42, 42));
    }
}

TEST_F(Colores, ColourArithmetic)
{
    // Worked: adding 28 to (250, 10, 128) gives (278, 38, 156), and red clamps to 255. Subtracting
    // 16 from 10 clamps each channel to 0.
    EXPECT_EQ(AjustarColor(RGB(250, 10, 128), 28), RGB(255, 38, 156));
    EXPECT_EQ(AjustarColor(RGB(10, 10, 10), -16), RGB(0, 0, 0));
    // The threshold for a light colour lies between grey 204 and grey 205.
    EXPECT_FALSE(EsColorClaro(RGB(204, 204, 204)));
    EXPECT_TRUE(EsColorClaro(RGB(205, 205, 205)));
    EXPECT_EQ(LimitarByte(-3), 0);
    EXPECT_EQ(LimitarByte(300), 255);
    EXPECT_EQ(rojo(RGB(1, 2, 3)), 1);
    EXPECT_EQ(azul(RGB(1, 2, 3)), 3);
}

TEST_F(Colores, ItemBackColoursByPaletteAndState)
{
    struct Caso
    {
        const char *nombre;
        int paleta;
        int activo;
        int hover;
        const char *deshabilitado;
        int slot;
        Color fondo;
        Color titulo;
    };
    // Each row gives the palette, the index of the active item or -1, the hovered slot or -1, the
    // key of a disabled item or nullptr, the slot checked, and the expected back and caption
    // colours. The disabled palette-1 row expects each channel 6 below the palette-1 colour of the
    // active row, with a grey caption.
    const Caso casos[] = {
        {"palette 5 active", 5, 0, -1, nullptr, 0, RGB(102, 102, 102), RGB(250, 250, 250)},
        {"palette 5 hovered", 5, -1, 1, nullptr, 1, RGB(122, 122, 122), RGB(255, 255, 255)},
        {"palette 1 disabled", 1, -1, -1, "C", 2, RGB(90, 132, 198), RGB(138, 138, 138)},
        {"palette 1 active keeps normal", 1, 0, -1, nullptr, 0, RGB(96, 138, 204), RGB(250, 250, 250)},
        {"palette 2 resting", 2, -1, -1, nullptr, 1, RGB(42, 42, 42), RGB(255, 255, 255)},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        auto b = conItems();
        b->ApplyColorStyle(static_cast<std::int16_t>(c.paleta));
        if (c.activo >= 0)
            b->SetActive(b->item(c.activo).Nombre);
        if (c.hover >= 0)
            b->CambiarHover(c.hover);
        if (c.deshabilitado)
            b->SetItemEnabled(c.deshabilitado, false);
        // The face and the caption label of one slot must share the same back colour.
        EXPECT_EQ(b->elemento(Arreglo::PicItem, c.slot).backColor, c.fondo);
        EXPECT_EQ(b->elemento(Arreglo::LblText, c.slot).backColor, c.fondo);
        EXPECT_EQ(b->elemento(Arreglo::LblText, c.slot).foreColor, c.titulo);
    }
}

// The normal colour of 240 grey is above the light threshold, so caption-only mode takes palette
// 3's colours. The surface and resting items are (160, 155, 135), and the active B is 30 darker
// per channel.
TEST_F(Colores, CaptionOnlyTakesThePaletteForALightNormalColour)
{
    auto b = conItems();
    b->SetSoloTitulo(true);
    b->ApplyColorStyle(3);
    b->SetNormalBackColor(RGB(240, 240, 240));
    b->SetActive("B");
    EXPECT_EQ(b->fondoSuperficie(), RGB(160, 155, 135));
    EXPECT_EQ(b->elemento(Arreglo::LblText, 0).backColor, RGB(160, 155, 135));
    EXPECT_EQ(b->elemento(Arreglo::LblText, 1).backColor, RGB(130, 125, 105));
    // A checkable item under the pointer keeps the normal colour.
    b->SetItemCheckable("C", true);
    b->CambiarHover(2);
    EXPECT_EQ(b->elemento(Arreglo::LblText, 2).backColor, RGB(160, 155, 135));
    b->SetItemEnabled("A", false);
    // A disabled caption in this mode is drawn in grey 155.
    EXPECT_EQ(b->elemento(Arreglo::LblText, 0).foreColor, RGB(155, 155, 155));
}

TEST_F(Colores, BadgeTextAndPlace)
{
    auto b = conItems();
    struct Caso
    {
        int cuenta;
        const char *texto;
    };
    // The same item's badge is rewritten on each pass. Zero hides it with an empty caption, and
    // any count above 99 shows "99+".
    for (const Caso &c : {Caso{0, ""}, Caso{1, "1"}, Caso{99, "99"}, Caso{100, "99+"}}) {
        b->SetItemBadge("B", c.cuenta);
        const Elemento &badge = b->elemento(Arreglo::LblBadge, 1);
        EXPECT_EQ(badge.caption, c.texto) << c.cuenta;
        EXPECT_EQ(badge.visible, c.cuenta > 0) << c.cuenta;
    }
    b->SetItemBadge("B", 1);
    const Elemento &badge = b->elemento(Arreglo::LblBadge, 1);
    // For slot 1 under the fixed metrics, the badge sits at left 1605 and top 25 twips, with a
    // size of 240 × 225.
    EXPECT_EQ(badge.left, 1080 + 840 - 315);
    EXPECT_EQ(badge.top, -50 + 75);
    EXPECT_EQ(badge.width, 240);
    EXPECT_EQ(badge.height, 225);
    // Attention with a count shows the count in the attention colour, no dot.
    b->SetItemAttention("B", true, RGB(1, 2, 3));
    b->CambiarHover(1);
    EXPECT_EQ(b->elemento(Arreglo::LblBadge, 1).backColor, RGB(1, 2, 3));
    // When a count is shown, no circle op is drawn on the face.
    EXPECT_EQ(buscarOp(b->elemento(Arreglo::PicItem, 1), OpDibujo::Tipo::Circulo), nullptr);
}

TEST_F(Colores, CheckBoxPlacement)
{
    auto b = conItems();
    b->SetItemCheckable("A", true);
    Elemento &cara = b->elemento(Arreglo::PicItem, 0);
    // The width is set by hand and the ops are cleared, so only DibujarMarcaCheck adds ops. At
    // width 600 the box spans x 356 to 586 (width − 244 to width − 14) and y 14 to 244, filled
    // grey 238.
    cara.width = 600;
    cara.dibujo.clear();
    b->DibujarMarcaCheck(0, RGB(42, 42, 42));
    const OpDibujo *box = buscarOp(cara, OpDibujo::Tipo::Rectangulo);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->x1, 356);
    EXPECT_EQ(box->y1, 14);
    EXPECT_EQ(box->x2, 586);
    EXPECT_EQ(box->y2, 244);
    EXPECT_EQ(box->color, RGB(238, 238, 238));

    cara.width = 200;
    cara.dibujo.clear();
    b->DibujarMarcaCheck(0, RGB(42, 42, 42));
    ASSERT_NE(buscarOp(cara, OpDibujo::Tipo::Rectangulo), nullptr);
    // At width 200, width − 244 would be −44, and the box is expected to start at 0.
    EXPECT_EQ(buscarOp(cara, OpDibujo::Tipo::Rectangulo)->x1, 0);

    cara.dibujo.clear();
    b->DibujarMarcaCheck(1, RGB(42, 42, 42)); // not checkable
    // The unchecked call on item 1 adds no ops to its face.
    EXPECT_TRUE(b->elemento(Arreglo::PicItem, 1).dibujo.empty());
}

TEST_F(Colores, AttentionDotPlacement)
{
    auto b = conItems();
    b->SetItemAttention("A", true);
    Elemento &cara = b->elemento(Arreglo::PicItem, 0);
    cara.width = 840;
    cara.dibujo.clear();
    // Two circles are drawn. The first is filled with the given colour 45 darker, and the second
    // is the red dot at x = width − 98, y 98, with x2 70.
    b->DibujarPuntoAtencion(0, RGB(42, 42, 42));
    const OpDibujo *punto = buscarOp(cara, OpDibujo::Tipo::Circulo, 1);
    ASSERT_NE(punto, nullptr);
    EXPECT_EQ(punto->x1, 840 - 98);
    EXPECT_EQ(punto->y1, 98);
    EXPECT_EQ(punto->x2, 70);
    EXPECT_EQ(punto->relleno, RGB(220, 64, 64));
    EXPECT_EQ(buscarOp(cara, OpDibujo::Tipo::Circulo, 0)->relleno, AjustarColor(RGB(42, 42, 42), -45));

    cara.width = 160;
    cara.dibujo.clear();
    b->DibujarPuntoAtencion(0, RGB(42, 42, 42));
    // At width 160, width − 98 would be 62, and the dot is expected at x 70.
    EXPECT_EQ(buscarOp(cara, OpDibujo::Tipo::Circulo, 1)->x1, 70);
}

TEST_F(Colores, CaptionOnlyDrawsNeitherMark)
{
    auto b = conItems();
    b->SetItemCheckable("A", true);
    b->SetItemChecked("A", true);
    b->SetItemAttention("B", true);
    // Before caption-only mode, A's check mark shows as face ops. After switching and a hover,
    // neither slot's face nor icon has any ops.
    EXPECT_FALSE(b->elemento(Arreglo::PicItem, 0).dibujo.empty());
    b->SetSoloTitulo(true);
    b->CambiarHover(1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(b->elemento(Arreglo::PicItem, i).dibujo.empty()) << i;
        EXPECT_TRUE(b->elemento(Arreglo::ImgIcon, i).dibujo.empty()) << i;
    }
}

TEST_F(Colores, DarkStyle)
{
    auto b = conItems();
    b->SetHorizontal(true);
    b->ApplyColorStyle(4);
    // The dark style overrides the earlier horizontal setting and palette colours. It turns off
    // orientation and captions and fixes a height of 600 twips and icons of 42 px, while Estilo
    // still reports palette 4.
    b->AplicarEstiloVSCode(false, 16);
    EXPECT_TRUE(b->EstiloVSCode());
    EXPECT_FALSE(b->Horizontal());
    EXPECT_FALSE(b->AutoOrientacion());
    EXPECT_FALSE(b->ShowCaptions());
    EXPECT_EQ(b->ItemHeight(), 600);
    EXPECT_EQ(b->IconPx(), 42);
    EXPECT_EQ(b->NormalBackColor(), RGB(52, 52, 52));
    EXPECT_EQ(b->ActiveBarColor(), RGB(255, 255, 255));
    EXPECT_EQ(b->Estilo(), 4);
    EXPECT_EQ(b->fondoSuperficie(), RGB(52, 52, 52));
}
