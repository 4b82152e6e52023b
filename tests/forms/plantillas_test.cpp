// Named templates: storing under the name in CboPlantilla, listing by prefix
// in any letter case, applying by another user, and deleting one template
// only, whatever its name holds, by the name it was stored under.
#include "estado_fixture.h"

#include "data/login_values.h"
#include "forms/plantillas.h"
#include "forms/ultimos_valores.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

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

    // Trailing blanks are the key's filling: they never tell two names apart.
    combo_->texto = "Mes  ";
    EXPECT_EQ(ModGlobal::EliminarPlantilla("rp_ventas", form_).filas, 3);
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

// A name with blanks around it is stored, listed, applied and deleted under
// the name it was typed with; a delete of a name that is not stored deletes
// nothing and says so (no rows), whatever else is stored.
TEST_F(PlantillasTest, ANameWithBlanksIsDeletedByTheNameItWasStoredUnder)
{
    grabar("  lead  ");
    EXPECT_EQ(combo_->texto, "  lead  ");
    grabar("lead");
    EXPECT_THAT(combo_->items, ElementsAre("  lead", "lead"));
    EXPECT_EQ(contar("FORMULARIO = 'Rp_Trelvox@rp_ventas@  lead'"), 3);

    desde_->texto = "";
    combo_->texto = "  lead";
    ModGlobal::RecuperarPlantilla("rp_ventas", form_);
    EXPECT_EQ(desde_->texto, "01/03/2024");

    // As the list shows it: the blanks before the name are the name's.
    combo_->texto = "  lead";
    const ModGlobal::PlantillaEliminada hecho = ModGlobal::EliminarPlantilla("rp_ventas", form_);
    EXPECT_EQ(hecho.error, "");
    EXPECT_EQ(hecho.filas, 3);
    EXPECT_EQ(contar("FORMULARIO = 'Rp_Trelvox@rp_ventas@  lead'"), 0);
    EXPECT_THAT(combo_->items, ElementsAre("lead"));

    const long antes = contar();
    for (const char *ausente : {"  lead", " lead", "otra", "lea"}) {
        SCOPED_TRACE(std::string("'") + ausente + "'");
        combo_->texto = ausente;
        const ModGlobal::PlantillaEliminada nada = ModGlobal::EliminarPlantilla("rp_ventas", form_);
        EXPECT_EQ(nada.error, "");
        EXPECT_EQ(nada.filas, 0);
        EXPECT_EQ(contar(), antes);
    }
    EXPECT_THAT(combo_->items, ElementsAre("lead"));
    EXPECT_FALSE(huboError());
}

// Stores, applies and deletes of names with blanks before, between and after
// their words, at random, against a model of the rule: a template is known by
// its name without its trailing blanks; the list shows each such name once.
TEST_F(PlantillasTest, RandomNamesWithBlanksAgainstAModelOfTheirKeys)
{
    const unsigned semilla = 126;
    std::mt19937 azar(semilla);
    const auto al = [&](int n) { return static_cast<int>(azar() % static_cast<unsigned>(n)); };
    const auto nombreAlAzar = [&] {
        static const char *const palabras[] = {"mes", "dia", "lead", "x"};
        std::string n(static_cast<std::size_t>(al(3)), ' ');
        n += palabras[al(4)];
        if (al(3) == 0)
            n += std::string(static_cast<std::size_t>(1 + al(2)), ' ') + palabras[al(4)];
        return n + std::string(static_cast<std::size_t>(al(3)), ' ');
    };
    const auto sinFinal = [](std::string n) {
        n.erase(n.find_last_not_of(' ') + 1);
        return n;
    };

    std::map<std::string, std::string> modelo; // name without trailing blanks, the date it holds
    ModGlobal::CargarPlantillas("rp_ventas", form_);
    std::vector<std::string> hechos;
    const auto contexto = [&] {
        std::string s = "seed " + std::to_string(semilla) + ", steps:";
        for (const std::string &h : hechos)
            s += "\n  " + h;
        return s;
    };
    for (int paso = 0; paso < 150; ++paso) {
        const std::string nombre = nombreAlAzar();
        const std::string clave = sinFinal(nombre);
        switch (al(3)) {
        case 0: {
            desde_->texto = std::to_string(1 + al(28)) + "/03/2024";
            hechos.push_back("store '" + nombre + "' with " + desde_->texto);
            grabar(nombre);
            modelo[clave] = desde_->texto;
            break;
        }
        case 1: {
            hechos.push_back("apply '" + nombre + "'");
            desde_->texto = "antes";
            combo_->texto = nombre;
            ModGlobal::RecuperarPlantilla("rp_ventas", form_);
            const auto it = modelo.find(clave);
            ASSERT_EQ(desde_->texto, it == modelo.end() ? "antes" : it->second) << contexto();
            break;
        }
        default: {
            hechos.push_back("delete '" + nombre + "'");
            combo_->texto = nombre;
            const ModGlobal::PlantillaEliminada hecho = ModGlobal::EliminarPlantilla("rp_ventas", form_);
            ASSERT_EQ(hecho.error, "") << contexto();
            ASSERT_EQ(hecho.filas > 0, modelo.erase(clave) == 1) << contexto();
        }
        }
        std::vector<std::string> listados = combo_->items, esperados;
        for (const auto &[n, valor] : modelo)
            esperados.push_back(n);
        if (esperados.empty())
            esperados.push_back("General");
        std::sort(listados.begin(), listados.end());
        ASSERT_EQ(listados, esperados) << contexto();
    }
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
