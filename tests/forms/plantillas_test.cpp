// Named templates: storing under the name in CboPlantilla, listing by prefix
// in any letter case, applying by another user, and deleting one template
// only, whatever its name holds.
#include "estado_fixture.h"

#include "data/login_values.h"
#include "forms/plantillas.h"
#include "forms/ultimos_valores.h"

#include <gmock/gmock.h>

namespace estadotest {
namespace {

using ::testing::ElementsAre;

class PlantillasTest : public EstadoTest
{
protected:
    PlantillasTest() : form_("Rp_Trelvox")
    {
        combo_ = &form_.agregar<Combo>("CboPlantilla", "");
        desde_ = &form_.agregar<Caja>("txtDesde", "Desde", "01/03/2024");
        resumido_ = &form_.agregar<Check>("chkResumido", "Resumido", 1);
    }

    void grabar(const std::string &nombre, const std::string &prefijo = "rp_ventas")
    {
        combo_->texto = nombre;
        ModGlobal::GrabarPlantilla(prefijo, form_);
    }

    Formulario form_;
    Combo *combo_;
    Caja *desde_;
    Check *resumido_;
};

TEST_F(PlantillasTest, WithNoneStoredTheListHoldsGeneral)
{
    combo_->items = {"viejo"};
    ModGlobal::CargarPlantillas("RP_VENTAS", form_);
    EXPECT_THAT(combo_->items, ElementsAre("General"));
    EXPECT_EQ(combo_->texto, "General");
}

TEST_F(PlantillasTest, StoredTemplatesAreListedOnceByPrefixInAnyCase)
{
    grabar("Mes");
    EXPECT_EQ(combo_->texto, "Mes");
    EXPECT_THAT(combo_->items, ElementsAre("Mes"));
    grabar("Mes");
    grabar("Año");
    grabar("Otra familia", "rp_compras");

    ModGlobal::CargarPlantillas("RP_VENTAS", form_);
    EXPECT_THAT(combo_->items, ElementsAre("Año", "Mes"));
    EXPECT_EQ(combo_->texto, "General");
    // A template is everyone's and has no rows for the form's place.
    EXPECT_EQ(contar("FORMULARIO = 'Rp_Trelvox@rp_ventas@Mes' AND USUARIO = ''"), 3);
    EXPECT_EQ(contar("USUARIO <> ''"), 0);
}

TEST_F(PlantillasTest, AnotherUserAppliesTheSameValues)
{
    grabar("Mes");
    data::loginValues().gUsuarioLogeado = "beto";
    desde_->texto = "";
    resumido_->valor = 0;
    combo_->texto = "Mes";
    ModGlobal::RecuperarPlantilla("rp_ventas", form_);
    EXPECT_EQ(desde_->texto, "01/03/2024");
    EXPECT_EQ(resumido_->valor, 1);
    EXPECT_EQ(combo_->texto, "Mes");

    // A name nobody stored changes nothing.
    desde_->texto = "cambiado";
    combo_->texto = "General";
    ModGlobal::RecuperarPlantilla("rp_ventas", form_);
    EXPECT_EQ(desde_->texto, "cambiado");
}

TEST_F(PlantillasTest, DeletingRemovesOnlyThatTemplate)
{
    grabar("Mes");
    grabar("Año");
    grabar("Mes", "rp_compras");
    ModGlobal::GrabaUltimosValoresDB(form_, "EMPRESAV", {});
    const long antes = contar();

    combo_->texto = " Mes ";
    ModGlobal::EliminarPlantilla("rp_ventas", form_);
    EXPECT_EQ(contar("FORMULARIO = 'Rp_Trelvox@rp_ventas@Mes'"), 0);
    EXPECT_EQ(contar(), antes - 3);
    EXPECT_THAT(combo_->items, ElementsAre("Año"));
    EXPECT_EQ(combo_->texto, "General");
}

TEST_F(PlantillasTest, NamesWithQuotesAreNamesAndNothingMore)
{
    grabar("Mes");
    grabar("O'Hara");
    EXPECT_THAT(combo_->items, ElementsAre("Mes", "O'Hara"));
    EXPECT_EQ(combo_->texto, "O'Hara");

    desde_->texto = "";
    ModGlobal::RecuperarPlantilla("rp_ventas", form_);
    EXPECT_EQ(desde_->texto, "01/03/2024");

    combo_->texto = "x' or 'a'='a";
    ModGlobal::EliminarPlantilla("rp_ventas", form_);
    EXPECT_EQ(contar(), 6);

    combo_->texto = "O'Hara";
    ModGlobal::EliminarPlantilla("rp_ventas", form_);
    EXPECT_EQ(contar(), 3);
    EXPECT_THAT(combo_->items, ElementsAre("Mes"));
    EXPECT_FALSE(huboError());
}

// Every step goes on without the ones that fail: a form without the combo
// box still stores its template.
TEST_F(PlantillasTest, AFormWithoutTheComboStillStores)
{
    Formulario sinCombo("FrmSinCombo");
    sinCombo.agregar<Caja>("txtNombre", "Nombre", "x");
    ModGlobal::GrabarPlantilla("rp_ventas", sinCombo);
    EXPECT_EQ(contar("FORMULARIO = 'FrmSinCombo@rp_ventas@'"), 1);
    ModGlobal::CargarPlantillas("rp_ventas", sinCombo);
    ModGlobal::EliminarPlantilla("rp_ventas", sinCombo);
    EXPECT_EQ(contar("FORMULARIO = 'FrmSinCombo@rp_ventas@'"), 1);
}

} // namespace
} // namespace estadotest
