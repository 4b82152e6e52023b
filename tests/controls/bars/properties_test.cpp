// Standard button properties, setter rules and announcements, save and load.
#include "entorno_barras.h"

#include "controls/bars/almacen_propiedades.h"
#include "platform/errors/error.h"

#include <gtest/gtest.h>

using namespace bars;
using rt::Variant;

namespace {

class Propiedades : public ::testing::Test
{
protected:
    std::unique_ptr<MotorBarra> anunciando(std::unique_ptr<MotorBarra> b)
    {
        b->propiedadCambiada = [this](const std::string &p) { avisos.push_back(p); };
        return b;
    }
    static int clavesDeBotones(const AlmacenPropiedades &a)
    {
        int n = 0;
        for (const std::string &k : a.claves())
            if (MotorBarra::EsPropiedadBoton(k))
                ++n;
        return n;
    }
    prueba::Entorno entorno;
    std::vector<std::string> avisos;
};

} // namespace

TEST_F(Propiedades, ReadingAButtonPropertyFillsAnEmptyBar)
{
    auto b = prueba::utilKorvel();
    ASSERT_EQ(b->CantidadItems(), 0);
    EXPECT_TRUE(b->PropiedadBoton("NuevoEnabled").toBool());
    EXPECT_EQ(b->CantidadItems(), 19);
    EXPECT_FALSE(b->PropiedadBoton("PlanillaVisible").toBool());
    EXPECT_TRUE(b->PropiedadBoton("NuevoVisible").toBool());
}

TEST_F(Propiedades, PropertyOfAMissingButtonIsAnnouncedAndChangesNothing)
{
    auto b = anunciando(prueba::utilKorvel());
    b->SetPropiedadBoton("CajaVisible", Variant(true));
    EXPECT_FALSE(b->PropiedadBoton("CajaVisible").toBool());
    EXPECT_FALSE(b->ItemVisible("CAJERO"));
    EXPECT_EQ(avisos, (std::vector<std::string>{"CajaVisible"}));
}

TEST_F(Propiedades, ConsultaAndConsultarAddressOneButton)
{
    auto b = anunciando(prueba::utilKorvel());
    b->SetPropiedadBoton("ConsultaEnabled", Variant(false));
    EXPECT_FALSE(b->PropiedadBoton("consultarEnabled").toBool());
    EXPECT_FALSE(b->ItemEnabled("CONSULTAR"));
    b->SetPropiedadBoton("consultarEnabled", Variant("True"));
    EXPECT_TRUE(b->PropiedadBoton("ConsultaEnabled").toBool());
    EXPECT_EQ(avisos, (std::vector<std::string>{"ConsultaEnabled", "consultarEnabled"}));
}

TEST_F(Propiedades, NonBooleanValueRaisesTypeMismatchUnannounced)
{
    auto b = anunciando(prueba::utilKorvel());
    try {
        b->SetPropiedadBoton("NuevoVisible", Variant("quizas"));
        FAIL() << "no error";
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), rt::errnum::TypeMismatch);
    }
    EXPECT_TRUE(avisos.empty());
    EXPECT_TRUE(b->ItemVisible("NUEVO"));
}

TEST_F(Propiedades, PrintCheckProperties)
{
    auto b = anunciando(prueba::utilKorvel());
    b->SetImpresoraCheckable(false);
    b->SetImpresoraChecked(true);
    EXPECT_FALSE(b->ImpresoraChecked());
    b->SetImpresoraCheckable(true);
    b->SetImpresoraChecked(true);
    EXPECT_TRUE(b->ImpresoraChecked());
    b->SetImpresoraCheckable(false);
    EXPECT_FALSE(b->ImpresoraChecked());
    EXPECT_EQ(avisos, (std::vector<std::string>{"ImpresoraCheckable", "ImpresoraCheckable", "ImpresoraChecked",
                                                "ImpresoraCheckable"}));
}

TEST_F(Propiedades, SetterRules)
{
    auto b = anunciando(prueba::utilKorvel());
    b->SetItemHeight(300);
    EXPECT_EQ(b->ItemHeight(), 480);
    b->SetItemGap(-500);
    EXPECT_EQ(b->ItemGap(), -300);
    EXPECT_EQ(b->SeparacionBotones(), -300);
    b->SetGroupGap(-10);
    EXPECT_EQ(b->GroupGap(), 0);

    avisos.clear();
    b->SetIconPx(24);
    b->SetIconSize(0);
    b->SetIconSize(-5);
    EXPECT_EQ(b->IconPx(), 24);
    EXPECT_EQ(avisos, (std::vector<std::string>{"IconPx"}));
    b->SetIconSize(630);
    EXPECT_EQ(b->IconPx(), 42);
    b->SetIconPx(0);
    EXPECT_EQ(b->IconPx(), 42);
    EXPECT_EQ(b->IconSize(), 630);
    EXPECT_EQ(b->TamanoIcono(), 42);

    b->SetGroupBreakTag(" grupo ");
    EXPECT_EQ(b->GroupBreakTag(), "GRUPO");
    EXPECT_EQ(b->GroupBreakAfterTag(), "GRUPO");

    avisos.clear();
    b->SetTopBotones(-15);
    b->SetTamanoIcono(30);
    b->SetButtonGap(5);
    EXPECT_EQ(avisos,
              (std::vector<std::string>{"TopOffset", "TopBotones", "IconPx", "TamanoIcono", "ItemGap", "ButtonGap"}));
    EXPECT_EQ(b->TopOffset(), -15);

    b->SetAutoOrientacion(true);
    b->SetHorizontal(false);
    EXPECT_FALSE(b->AutoOrientacion());
    b->SetAutoOrientacion(true);
    EXPECT_FALSE(b->Horizontal());

    b->SetConTitulo(Variant(std::int32_t(0)));
    EXPECT_FALSE(b->ShowCaptions());
    EXPECT_EQ(b->ConTitulo().type(), rt::VarType::Boolean);
    EXPECT_EQ(b->Enabled().type(), rt::VarType::Boolean);
}

TEST_F(Propiedades, PaletteSetters)
{
    auto b = prueba::utilKorvel();
    b->SetEstilo(9);
    EXPECT_EQ(b->Estilo(), 2);
    b->SetNormalBackColor(RGB(1, 2, 3));
    EXPECT_EQ(b->fondoSuperficie(), RGB(1, 2, 3));
    b->SetEstilo(4);
    EXPECT_EQ(b->NormalBackColor(), RGB(135, 133, 150));
    // No ini: the configured palette is 1, whatever Theme is given.
    b->SetTheme(4);
    EXPECT_EQ(b->Estilo(), 1);
    EXPECT_EQ(b->Theme(), 1);
}

TEST_F(Propiedades, FreshBarSavesItsButtonsAndLeavesDefaultsOut)
{
    auto b = prueba::utilKorvel();
    b->InitProperties();
    AlmacenPropiedades a;
    b->WriteProperties(a);
    EXPECT_EQ(clavesDeBotones(a), 46);
    for (const char *k : {"ItemHeight", "ItemGap", "ButtonGap", "SeparacionBotones", "ImpresoraCheckable", "Enabled",
                          "SoloTitulo", "TopOffset"})
        EXPECT_FALSE(a.contiene(k)) << k;
    for (const char *k : {"IconSize", "IconPx", "TamanoIcono", "consultarEnabled"})
        EXPECT_TRUE(a.contiene(k)) << k;
    EXPECT_FALSE(a.contiene("ConsultaEnabled") && a.contiene("consultarEnabled") && clavesDeBotones(a) != 46);

    auto r = prueba::tbarRep();
    r->InitProperties();
    AlmacenPropiedades ar;
    r->WriteProperties(ar);
    EXPECT_EQ(clavesDeBotones(ar), 48);
    EXPECT_TRUE(ar.contiene("ImpresoraCheckable"));
    EXPECT_FALSE(ar.contiene("SoloTitulo"));
}

TEST_F(Propiedades, ItemHeightSurvivesSaveAndLoad)
{
    auto b = prueba::utilKorvel();
    b->InitProperties();
    AlmacenPropiedades a;
    b->WriteProperties(a);
    auto c = prueba::utilKorvel();
    c->ReadProperties(a);
    EXPECT_EQ(c->ItemHeight(), 520);

    auto r = prueba::tbarRep();
    r->ReadProperties(AlmacenPropiedades{});
    EXPECT_EQ(r->ItemHeight(), 840);
}

TEST_F(Propiedades, LoadRules)
{
    struct Caso
    {
        const char *json;
        std::function<void(const MotorBarra &)> comprobar;
    };
    const Caso casos[] = {
        {R"({"ButtonGap": 15, "ItemGap": 45})", [](const MotorBarra &b) { EXPECT_EQ(b.ItemGap(), 15); }},
        {R"({"ItemGap": 45})", [](const MotorBarra &b) { EXPECT_EQ(b.ItemGap(), 45); }},
        {R"({"ItemGap": 30})", [](const MotorBarra &b) { EXPECT_EQ(b.ItemGap(), 0); }},
        {R"({})", [](const MotorBarra &b) { EXPECT_EQ(b.ItemGap(), 0); }},
        {R"({"SeparacionBotones": -1000})", [](const MotorBarra &b) { EXPECT_EQ(b.ItemGap(), -300); }},
        {R"({"TopBotones": 5, "TopOffset": 7})", [](const MotorBarra &b) { EXPECT_EQ(b.TopOffset(), 7); }},
        {R"({"TopBotones": 5})", [](const MotorBarra &b) { EXPECT_EQ(b.TopOffset(), 5); }},
        {R"({"TamanoIcono": 24, "IconPx": 42})", [](const MotorBarra &b) { EXPECT_EQ(b.IconPx(), 24); }},
        {R"({"IconPx": 0})",
         [](const MotorBarra &b) {
             EXPECT_EQ(b.IconPx(), 42);
             EXPECT_EQ(b.IconSize(), 630);
         }},
        {R"({"GroupBreakTag": " uno ", "ShowCaptions": false, "ConTitulo": true})",
         [](const MotorBarra &b) {
             EXPECT_EQ(b.GroupBreakAfterTag(), "UNO");
             EXPECT_TRUE(b.ShowCaptions());
         }},
        {R"({"ItemHeight": 100, "GroupGap": -5})",
         [](const MotorBarra &b) {
             EXPECT_EQ(b.ItemHeight(), 100); // no setter rule at load
             EXPECT_EQ(b.GroupGap(), -5);
         }},
        {R"({"Estilo": 4, "NormalBackColor": 255, "ImageFolder": "/x/"})",
         [](const MotorBarra &b) {
             EXPECT_EQ(b.Estilo(), 1);
             EXPECT_EQ(b.NormalBackColor(), RGB(96, 138, 204));
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.json);
        auto b = prueba::utilKorvel();
        b->ReadProperties(AlmacenPropiedades::desdeJson(c.json));
        c.comprobar(*b);
    }
}

TEST_F(Propiedades, ImageFolderComesFromTheSystemPath)
{
    auto b = prueba::utilKorvel();
    b->ReadProperties(AlmacenPropiedades{});
    EXPECT_EQ(b->ImageFolder(), entorno.carpeta() + "/img_menu/");
    entorno.escribirIni("[TalvexGestion]\nPathSistema=C:\\Talvex\n");
    b->ReadProperties(AlmacenPropiedades{});
    EXPECT_EQ(b->ImageFolder(), "C:/Talvex/img_menu/");
    entorno.escribirIni("[TalvexGestion]\nPathSistema=   \n");
    auto r = prueba::tbarRep();
    r->ReadProperties(AlmacenPropiedades{});
    EXPECT_EQ(r->ImageFolder(), entorno.carpeta() + "/img_menu/");
}

TEST_F(Propiedades, LoadLaysOutOnceBeforeTheIconReload)
{
    entorno.crearPng("img_menu/NUEVO.png", 8, 8);
    auto b = prueba::utilKorvel();
    std::vector<std::string> pasos;
    b->alAcomodar = [&] { pasos.push_back(b->item(0).PngCargado ? "acomodo+icono" : "acomodo"); };
    b->ReadProperties(AlmacenPropiedades::desdeJson(R"({"Horizontal": true, "GroupGap": 10})"));
    EXPECT_EQ(pasos, (std::vector<std::string>{"acomodo", "acomodo+icono"}));
    EXPECT_EQ(b->ContadorSuspension(), 0);
}

TEST_F(Propiedades, FailedLoadReleasesItsSuspension)
{
    auto b = prueba::utilKorvel();
    int acomodos = 0;
    b->alAcomodar = [&] { ++acomodos; };
    EXPECT_THROW(b->ReadProperties(AlmacenPropiedades::desdeJson(R"({"Horizontal": "tal vez"})")), rt::Error);
    EXPECT_EQ(b->ContadorSuspension(), 0);
    EXPECT_EQ(acomodos, 1);
}
