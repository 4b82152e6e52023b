// Items of both bars: the built-in sets, growth, AddItem and the operations
// on one item.
#include "entorno_barras.h"

#include "platform/errors/error.h"

#include <gtest/gtest.h>

#include <functional>

using namespace bars;
using bars::prueba::Entorno;

namespace {

// Names of the visible items, in slot order.
std::vector<std::string> visibles(const MotorBarra &b)
{
    std::vector<std::string> r;
    for (int i = 0; i < b.CantidadItems(); ++i)
        if (b.item(i).Visible)
            r.push_back(b.item(i).Nombre);
    return r;
}

// Captions from desde to hasta, both ends included.
std::vector<std::string> titulos(const MotorBarra &b, int desde, int hasta)
{
    std::vector<std::string> r;
    for (int i = desde; i <= hasta; ++i)
        r.push_back(b.item(i).Titulo);
    return r;
}

class Items : public ::testing::Test
{
protected:
    Entorno entorno;
};

} // namespace

TEST_F(Items, StandardSetShowsSevenButtonsAndNoActiveItem)
{
    auto b = prueba::utilKorvel();
    // SetActive before any item is loaded matches nothing, and after the standard set loads no
    // item is active.
    b->SetActive("X");
    b->LoadDefaultItems();
    // Nineteen slots are filled but only seven are visible. Every item starts enabled with a zero
    // badge.
    EXPECT_EQ(b->CantidadItems(), 19);
    EXPECT_EQ(visibles(*b),
              (std::vector<std::string>{"NUEVO", "BORRAR", "REPORTE", "CONSULTAR", "CANCELAR", "GRABAR", "CERRAR"}));
    EXPECT_EQ(b->IndiceActivo(), -1);
    EXPECT_EQ(b->item(11).Nombre, "CAJERO");
    EXPECT_EQ(b->item(11).Titulo, "Caja");
    EXPECT_EQ(b->item(14).Ayuda, "Procesar con inteligencia artificial");
    for (int i = 0; i < 19; ++i) {
        EXPECT_TRUE(b->item(i).Habilitado);
        EXPECT_EQ(b->item(i).Contador, 0);
    }
}

TEST_F(Items, StandardSetAfterReportSetKeepsItsOwnCaptions)
{
    auto b = prueba::utilKorvel();
    b->LoadDefaultItemsReportes();
    EXPECT_EQ(titulos(*b, 0, 4),
              (std::vector<std::string>{"Pantalla", "Impresora", "Consultar", "Compartir", "Cerrar"}));
    // Loading the standard set over the report set rewrites the names and captions of the first
    // slots as well.
    b->LoadDefaultItems();
    EXPECT_EQ(titulos(*b, 0, 4), (std::vector<std::string>{"Nuevo", "Borrar", "Reporte", "Consultar", "Planilla"}));
    EXPECT_EQ(b->item(0).Nombre, "NUEVO");
}

TEST_F(Items, ReportSetReplacesEveryItemWithoutClearItems)
{
    auto b = prueba::utilKorvel();
    b->LoadDefaultItems();
    b->AddItem("Extra", "Extra");
    // The report set replaces the twenty items in place, and five remain. Slot 19, which held
    // Extra, still exists but is hidden and has an empty name.
    b->LoadDefaultItemsReportes();
    EXPECT_EQ(b->CantidadItems(), 5);
    EXPECT_EQ(visibles(*b), (std::vector<std::string>{"PANTALLA", "IMPRESORA", "CONSULTAR", "COMPARTIR", "CERRAR"}));
    EXPECT_EQ(b->item(4).Ayuda, "Cerrar formulario");
    EXPECT_FALSE(b->item(19).Visible);
    EXPECT_EQ(b->item(19).Nombre, "");
}

TEST_F(Items, ReportToolbarDefaultSetIsTheReportButtons)
{
    auto r = prueba::tbarRep();
    r->LoadDefaultItems();
    ASSERT_EQ(r->CantidadItems(), 5);
    EXPECT_EQ(visibles(*r), (std::vector<std::string>{"PANTALLA", "IMPRESORA", "CONSULTAR", "COMPARTIR", "CERRAR"}));
    EXPECT_EQ(r->item(3).Nombre, "COMPARTIR");
    // COMPARTIR shows the caption Mensaje, and the picture element's tag carries that caption.
    EXPECT_EQ(r->item(3).Titulo, "Mensaje");
    EXPECT_EQ(r->item(3).Ayuda, "Mensaje");
    EXPECT_EQ(r->elemento(Arreglo::PicItem, 3).tag, "Mensaje");
}

TEST_F(Items, SlotsGrowByDoublingAndKeepTheirItems)
{
    auto b = prueba::utilKorvel();
    b->LoadDefaultItems();
    // Worked growth: 19 slots (index 18) double to 38 (index 37) when the 20th item arrives, and
    // to 76 (index 75) with the 39th. Existing items keep their slots.
    EXPECT_EQ(b->IndiceMaximoItems(), 18);
    ASSERT_TRUE(b->AddItem("ITEM20", "Veinte"));
    EXPECT_EQ(b->IndiceMaximoItems(), 37);
    for (int n = 21; n <= 39; ++n)
        ASSERT_TRUE(b->AddItem("ITEM" + std::to_string(n), "n"));
    EXPECT_EQ(b->IndiceMaximoItems(), 75);
    EXPECT_EQ(b->CantidadItems(), 39);
    EXPECT_EQ(b->item(0).Nombre, "NUEVO");
    EXPECT_EQ(b->item(18).Nombre, "AJUSTES");
    EXPECT_EQ(b->item(19).Nombre, "ITEM20");
    EXPECT_EQ(b->item(38).Nombre, "ITEM39");
    // The badge label array grows with the items, up to the new last index.
    EXPECT_TRUE(b->controles().existe(Arreglo::LblBadge, 75));
}

TEST_F(Items, GrowthPastSixteenBitsFailsBeforeAnythingGrows)
{
    auto b = prueba::utilKorvel();
    try {
        // 40000 is above the signed 16-bit maximum of 32767, so the request fails with Overflow.
        b->AsegurarCapacidad(40000);
        FAIL() << "no overflow";
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), rt::errnum::Overflow);
    }
    // Nothing grew before the error.
    EXPECT_EQ(b->IndiceMaximoItems(), 18);
}

TEST_F(Items, ReportToolbarHasNineteenFixedSlots)
{
    auto r = prueba::tbarRep();
    // The report toolbar cannot grow: once 19 items are in, a new name is refused and never
    // stored.
    r->ClearItems();
    for (int i = 0; i < 19; ++i)
        ASSERT_TRUE(r->AddItem("B" + std::to_string(i), "b"));
    EXPECT_FALSE(r->AddItem("B19", "nuevo"));
    EXPECT_EQ(r->CantidadItems(), 19);
    EXPECT_EQ(r->BuscarItem("B19"), -1);
    // Updating an existing name still works when the bar is full. The tag is trimmed and matched
    // without regard to case, and the stored name becomes the trimmed text as given, b5.
    EXPECT_TRUE(r->AddItem(" b5 ", "Cinco"));
    EXPECT_EQ(r->item(5).Titulo, "Cinco");
    EXPECT_EQ(r->item(5).Nombre, "b5");
}

TEST_F(Items, AddItemUpdatesTheItemOfTheSameName)
{
    auto b = prueba::utilKorvel();
    // The name is trimmed and stored in capitals, so later lookups in any case find it.
    ASSERT_TRUE(b->AddItem(" email ", "X"));
    b->SetItemEnabled("EMAIL", false);
    b->SetItemBadge("email", 4);
    // Re-adding an existing name updates the caption and tooltip but keeps the enabled state and
    // the badge count.
    ASSERT_TRUE(b->AddItem("EMAIL", "Y"));
    ASSERT_EQ(b->CantidadItems(), 1);
    const ElementoBarra &it = b->item(0);
    EXPECT_EQ(it.Nombre, "EMAIL");
    EXPECT_EQ(it.Titulo, "Y");
    EXPECT_EQ(it.Ayuda, "Y");
    EXPECT_FALSE(it.Habilitado);
    EXPECT_EQ(it.Contador, 4);
}

TEST_F(Items, AddItemShowsAndResetsTheCheckState)
{
    auto b = prueba::utilKorvel();
    b->AddItem("A", "a", "", true);
    b->SetItemChecked("A", true);
    b->SetItemVisible("A", false);
    // Re-adding makes the item visible, sets checkable from the argument (false by default) and
    // clears the check. The printer's check flags follow the same rule.
    b->AddItem("a", "a");
    EXPECT_TRUE(b->ItemVisible("A"));
    EXPECT_FALSE(b->ItemCheckable("A"));
    EXPECT_FALSE(b->ItemChecked("A"));

    b->SetImpresoraChecked(true);
    ASSERT_TRUE(b->ImpresoraChecked());
    b->AddItem("IMPRESORA", "Imprimir", "", false);
    EXPECT_FALSE(b->ImpresoraCheckable());
    EXPECT_FALSE(b->ImpresoraChecked());
}

TEST_F(Items, AddItemWithBlankTagChangesNothing)
{
    auto b = prueba::utilKorvel();
    b->LoadDefaultItems();
    // A blank or empty tag is refused, and the item count stays at nineteen.
    EXPECT_FALSE(b->AddItem("   ", "Nada"));
    EXPECT_FALSE(b->AddItem("", "Nada"));
    EXPECT_EQ(b->CantidadItems(), 19);
}

TEST_F(Items, AddItemTooltipFallsBackToCaption)
{
    auto b = prueba::utilKorvel();
    // A blank tooltip falls back to the caption.
    b->AddItem("A", "Caption", "  ");
    EXPECT_EQ(b->item(0).Ayuda, "Caption");
    b->AddItem("A", "Caption", "Ayuda");
    EXPECT_EQ(b->item(0).Ayuda, "Ayuda");
}

namespace {
// A named action and its check, run against a fresh bar holding A, B and C.
struct CasoOperacion
{
    const char *nombre;
    std::function<void(MotorBarra &)> accion;
    std::function<void(const MotorBarra &)> comprobar;
};
} // namespace

TEST_F(Items, OperationsOnOneItem)
{
    // A negative badge is stored as 0, and attention defaults to colour 220,64,64 while
    // SetItemAviso stores the colour given. Hiding the active item clears it, and disabling the
    // hovered item clears the hover. SetActive refuses hidden or disabled items, a plain item
    // ignores SetItemChecked, and clearing checkable also clears the check.
    const CasoOperacion casos[] = {
        {"negative badge stores 0", [](MotorBarra &b) { b.SetItemBadge("B", -5); },
         [](const MotorBarra &b) { EXPECT_EQ(b.item(1).Contador, 0); }},
        {"attention keeps the fresh colour", [](MotorBarra &b) { b.SetItemAttention("B", true); },
         [](const MotorBarra &b) {
             EXPECT_TRUE(b.ItemAttention("B"));
             EXPECT_EQ(b.item(1).ColorAtencion, RGB(220, 64, 64));
         }},
        {"attention with colour 255", [](MotorBarra &b) { b.SetItemAviso("b", true, 255); },
         [](const MotorBarra &b) {
             EXPECT_TRUE(b.ItemAviso("B"));
             EXPECT_EQ(b.item(1).ColorAtencion, 255);
         }},
        {"hiding the active item",
         [](MotorBarra &b) {
             b.SetActive("B");
             ASSERT_EQ(b.IndiceActivo(), 1);
             b.SetItemVisible("B", false);
         },
         [](const MotorBarra &b) { EXPECT_EQ(b.IndiceActivo(), -1); }},
        {"disabling the hovered item",
         [](MotorBarra &b) {
             b.CambiarHover(1);
             ASSERT_EQ(b.IndiceHover(), 1);
             b.SetItemEnabled("B", false);
         },
         [](const MotorBarra &b) { EXPECT_EQ(b.IndiceHover(), -1); }},
        {"SetActive on a hidden item",
         [](MotorBarra &b) {
             b.SetItemVisible("C", false);
             b.SetActive("C");
         },
         [](const MotorBarra &b) { EXPECT_EQ(b.IndiceActivo(), -1); }},
        {"SetActive on a disabled item",
         [](MotorBarra &b) {
             b.SetItemEnabled("C", false);
             b.SetActive("C");
         },
         [](const MotorBarra &b) { EXPECT_EQ(b.IndiceActivo(), -1); }},
        {"SetItemChecked on a plain item", [](MotorBarra &b) { b.SetItemChecked("A", true); },
         [](const MotorBarra &b) { EXPECT_FALSE(b.ItemChecked("A")); }},
        {"SetItemCheckable False unchecks",
         [](MotorBarra &b) {
             b.SetItemCheckable("A", true);
             b.SetItemChecked("A", true);
             ASSERT_TRUE(b.ItemChecked("A"));
             b.SetItemCheckable("A", false);
         },
         [](const MotorBarra &b) {
             EXPECT_FALSE(b.ItemCheckable("A"));
             EXPECT_FALSE(b.ItemChecked("A"));
         }},
        {"getters of an unknown name", [](MotorBarra &) {},
         [](const MotorBarra &b) {
             EXPECT_FALSE(b.ItemVisible("ZZZ"));
             EXPECT_FALSE(b.ItemEnabled("ZZZ"));
             EXPECT_FALSE(b.ItemAttention("ZZZ"));
             EXPECT_FALSE(b.ItemCheckable("ZZZ"));
             EXPECT_FALSE(b.ItemChecked("ZZZ"));
             EXPECT_FALSE(b.ItemVisible(""));
         }},
        {"setters of an unknown name",
         [](MotorBarra &b) {
             // Setters on an unknown name change nothing, and getters on unknown or empty names
             // answer false.
             b.SetItemVisible("ZZZ", false);
             b.SetItemEnabled("ZZZ", false);
             b.SetItemBadge("ZZZ", 3);
             b.SetActive("ZZZ");
         },
         [](const MotorBarra &b) {
             EXPECT_EQ(b.CantidadItems(), 3);
             EXPECT_EQ(b.IndiceActivo(), -1);
             for (int i = 0; i < 3; ++i) {
                 EXPECT_TRUE(b.item(i).Visible);
                 EXPECT_TRUE(b.item(i).Habilitado);
                 EXPECT_EQ(b.item(i).Contador, 0);
             }
         }},
    };
    for (const CasoOperacion &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        auto b = prueba::utilKorvel();
        b->AddItem("A", "a");
        b->AddItem("B", "b");
        b->AddItem("C", "c");
        caso.accion(*b);
        caso.comprobar(*b);
    }
}

TEST_F(Items, ReportToolbarHasNoAttentionOrItemChecks)
{
    auto r = prueba::tbarRep();
    r->LoadDefaultItems();
    // The report toolbar ignores the attention and per-item check setters.
    r->SetItemAttention("PANTALLA", true);
    r->SetItemCheckable("PANTALLA", true);
    r->SetItemChecked("PANTALLA", true);
    EXPECT_FALSE(r->ItemAttention("PANTALLA"));
    EXPECT_FALSE(r->ItemCheckable("PANTALLA"));
    EXPECT_FALSE(r->ItemChecked("PANTALLA"));
}

TEST_F(Items, SampleSetHasSixItems)
{
    auto b = prueba::utilKorvel();
    b->LoadDefaultItems();
    // The sample set replaces the nineteen standard items with six.
    b->LoadVSCodeSample();
    ASSERT_EQ(b->CantidadItems(), 6);
    EXPECT_EQ(b->item(2).Nombre, "GIT");
    EXPECT_EQ(b->item(2).Titulo, "Source");
    EXPECT_EQ(b->item(5).Ayuda, "Asistente");
}
