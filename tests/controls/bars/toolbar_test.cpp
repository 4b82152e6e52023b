// The report toolbar as the report request form drives it, and the stores
// shipped for the two hosts' bars.
#include "entorno_barras.h"

#include "controls/bars/almacen_propiedades.h"

#include <gtest/gtest.h>

using namespace bars;

namespace {

class Toolbar : public ::testing::Test
{
protected:
    // Loads a shipped property store by file name from ALMACENES_DIR.
    static AlmacenPropiedades almacen(const std::string &nombre)
    {
        return AlmacenPropiedades::cargarArchivo(std::string(ALMACENES_DIR) + "/" + nombre);
    }
    prueba::Entorno entorno;
};

} // namespace

TEST_F(Toolbar, GapAndIconSideAreFixed)
{
    auto r = prueba::tbarRep();
    // The gap setter has no effect, since 0 still reads 120. The icon side stays 42 px whatever
    // SetIconPx or SetIconSize are given, and IconSize reports 630, which is 42 times 15.
    r->SetItemGap(0);
    EXPECT_EQ(r->ItemGap(), 120);
    r->SetIconPx(24);
    EXPECT_EQ(r->IconPx(), 42);
    r->SetIconSize(100);
    EXPECT_EQ(r->IconPx(), 42);
    EXPECT_EQ(r->IconSize(), 630);
    // A loaded store still sets ItemGap to 10, while its IconPx of 24 is ignored.
    r->ReadProperties(AlmacenPropiedades::desdeJson(R"({"ItemGap": 10, "IconPx": 24})"));
    EXPECT_EQ(r->ItemGap(), 10);
    EXPECT_EQ(r->IconPx(), 42);
}

TEST_F(Toolbar, LoadLeavesPrintNotCheckable)
{
    auto r = prueba::tbarRep();
    // Loading forces the print button off checkable even when the store says true. The share flag
    // keeps its stored value.
    r->ReadProperties(AlmacenPropiedades::desdeJson(R"({"ImpresoraCheckable": true, "CompartirCheckable": true})"));
    EXPECT_FALSE(r->ImpresoraCheckable());
    EXPECT_TRUE(r->CompartirCheckable());
}

TEST_F(Toolbar, TwoFlagsAreHeldAndAnnounced)
{
    auto r = prueba::tbarRep();
    std::vector<std::string> avisos;
    r->propiedadCambiada = [&](const std::string &p) { avisos.push_back(p); };
    // The text "True" turns the flag on. MensajesVisible stays off, and only "MensajeEnabled" is
    // announced.
    r->SetMensajeEnabled(rt::Variant("True"));
    EXPECT_TRUE(r->MensajeEnabled().toBool());
    EXPECT_FALSE(r->MensajesVisible().toBool());
    EXPECT_EQ(avisos, (std::vector<std::string>{"MensajeEnabled"}));
}

TEST_F(Toolbar, ReportFormStoreAndDriving)
{
    auto r = prueba::tbarRep();
    r->setTamanoSuperficie(11775, 855);
    r->ReadProperties(almacen("Rp_Trelvox.TBarRep1.json"));
    ASSERT_EQ(r->CantidadItems(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(r->item(i).Visible) << i;
        EXPECT_TRUE(r->item(i).Habilitado) << i;
    }
    EXPECT_EQ(r->ItemGap(), 120);
    EXPECT_FALSE(r->ImpresoraCheckable());

    // What the report request form does at its load.
    r->SetPropiedadBoton("ConsultaEnabled", rt::Variant(false));
    // A negative top offset is kept as given.
    r->SetTopBotones(-15);
    std::vector<std::string> clicks;
    r->click = [&](const std::string &t) { clicks.push_back(t); };
    EXPECT_FALSE(r->ItemEnabled("CONSULTAR"));
    EXPECT_EQ(r->TopOffset(), -15);
    // Two keys and a click raise only two clicks, CERRAR then Mensaje, with CONSULTAR disabled
    // just before.
    r->KeyAnalisis(116);
    r->KeyAnalisis(27);
    r->ProcesarClick(3);
    EXPECT_EQ(clicks, (std::vector<std::string>{"CERRAR", "Mensaje"}));
}

TEST_F(Toolbar, SendWindowStore)
{
    auto b = prueba::utilKorvel();
    b->ReadProperties(almacen("FrmEnviar.UtilKorvel1.json"));
    // Nineteen items are stored and seven show. Unlike the report toolbar's load, this bar reports
    // its print button checkable after loading.
    ASSERT_EQ(b->CantidadItems(), 19);
    EXPECT_EQ(b->ContarItemsVisibles(), 7);
    EXPECT_EQ(b->ItemHeight(), 600);
    EXPECT_EQ(b->IconPx(), 42);
    EXPECT_TRUE(b->ImpresoraCheckable());
    EXPECT_TRUE(b->ItemEnabled("CAJERO"));
}

TEST_F(Toolbar, SavedStoreLoadsBackTheSameButtons)
{
    auto r = prueba::tbarRep();
    r->ReadProperties(almacen("Rp_Trelvox.TBarRep1.json"));
    r->SetItemVisible("PANTALLA", false);
    // Writing into an empty store and reading it into a new toolbar carries the hidden PANTALLA
    // over, while CERRAR stays visible.
    AlmacenPropiedades a;
    r->WriteProperties(a);
    auto s = prueba::tbarRep();
    s->ReadProperties(a);
    EXPECT_FALSE(s->ItemVisible("PANTALLA"));
    EXPECT_TRUE(s->ItemVisible("CERRAR"));
}
