// The bar's palette and caption font from "zo000do.ini", with the
// environment pinned (user "operador", computer "CAJA1", database "base1").
#include "entorno_barras.h"

#include "controls/bars/mod_util_korvel_bar.h"

#include <gtest/gtest.h>

using namespace bars;
namespace M = ModUtilKorvelBar;

namespace {
// gtest builds a new fixture for each test, so each test starts with its own prueba::Entorno.
class Estilo : public ::testing::Test
{
protected:
    prueba::Entorno entorno;
};
} // namespace

TEST_F(Estilo, NoIniGivesPaletteOne)
{
    // With no ini written, EstiloBarra gives palette 1.
    EXPECT_EQ(M::EstiloBarra("", ""), 1);
}

TEST_F(Estilo, UserSectionWins)
{
    entorno.escribirIni("[BASE1_BASE1Styles]\nStyles=1\n[OPERADORStyles]\nStyles=3\n");
    // The database section and the user section both hold a Styles value. The result, 4, is the
    // user's 3 moved up one palette, not the database's 1.
    EXPECT_EQ(M::EstiloBarra("", ""), 4);
}

TEST_F(Estilo, StoredValuesAndTheirPalettes)
{
    struct Caso
    {
        const char *ini;
        int paleta;
    };
    // Each row pairs an ini text with the palette expected. Stored styles 0 to 4 map one palette
    // up, as EstiloAPaleta shows below, which is how a 2 gives 3.
    const Caso casos[] = {
        {"[operadorStyles]\nStyles=100\n[CAJA1|OPERADORStyles]\nStyles=2\n", 3},
        {"[OPERADORStyles]\nStyles=-1\n[OPERADOR_BASE1Styles]\nStyles=0\n", 1},
        {"[OPERADORStyles]\nStyles=7\n", 2},
        {"[OPERADORStyles]\nStyles=2.5\n", 3},
        {"[OtrosStyles]\nStyles=4\n", 5},
        {"[UtilKorvelBar_BASE1]\nEstilo=2\n[OPERADORStyles]\nStyles=\n", 3},
    };
    for (const Caso &c : casos) {
        // SCOPED_TRACE prints the ini text with any failure inside the loop, so a failing row can
        // be told apart.
        SCOPED_TRACE(c.ini);
        entorno.escribirIni(c.ini);
        EXPECT_EQ(M::EstiloBarra("", ""), c.paleta);
    }
}

TEST_F(Estilo, CommandLineDatabase)
{
    M::setLineaComandos(R"(@Server=s;@DbName="Base1" ;@Usuario=u)");
    // The value comes back without its quotes or the blank after them. The name matches with
    // blanks around it and in any case.
    EXPECT_EQ(M::LeerParametroLinea("@DbName"), "Base1");
    EXPECT_EQ(M::LeerParametroLinea(" @dbname "), "Base1");
    EXPECT_EQ(M::BaseDatosActual(), "Base1");
    // "@DbNameX" does not count as "@DbName": the name must match whole.
    M::setLineaComandos("@DbNameX=a");
    EXPECT_EQ(M::LeerParametroLinea("@DbName"), "");
    // With no database on the command line, BaseDatosActual goes back to the environment's
    // "base1".
    EXPECT_EQ(M::BaseDatosActual(), "base1"); // from the environment then
    M::setLineaComandos("");
    EXPECT_EQ(M::LeerParametroLinea("@DbName"), "");
}

TEST_F(Estilo, ContextDatabaseIsTrimmedAndLookedUpInCapitals)
{
    entorno.escribirIni("[OTRA_OTRAStyles]\nStyles=2\n");
    auto b = prueba::utilKorvel();
    // The context name is stored trimmed and its section is looked up as OTRA_OTRAStyles, so its
    // style 2 gives palette 3.
    b->SetContextDbName(" otra ");
    EXPECT_EQ(b->ContextDbName(), "otra");
    EXPECT_EQ(b->Estilo(), 3);
}

TEST_F(Estilo, CaptionFont)
{
    // A Font line of blanks only leaves the caption on "Segoe UI". A new bar is built after each
    // write so the font is read again.
    entorno.escribirIni("[OPERADOR_BASE1Font]\nFont=   \n");
    auto b = prueba::utilKorvel();
    EXPECT_EQ(b->elemento(Arreglo::LblText, 5).fuente.nombre, "Segoe UI");
    entorno.escribirIni("[OPERADOR_BASE1Font]\nFont=Arial\n");
    auto c = prueba::utilKorvel();
    EXPECT_EQ(c->elemento(Arreglo::LblText, 18).fuente.nombre, "Arial");
}

TEST_F(Estilo, FolderPathsAndStyleNumbers)
{
    // CompletarBarra trims, turns backslashes into slashes and ends the path with one slash.
    // Blanks alone give an empty text.
    EXPECT_EQ(M::CompletarBarra(" /a/b "), "/a/b/");
    EXPECT_EQ(M::CompletarBarra("C:\\a\\"), "C:/a/");
    EXPECT_EQ(M::CompletarBarra("   "), "");
    // Styles 0 to 4 map one up, so 0 gives 1 and 4 gives 5, while 5 falls to 2, as 7 does in the
    // table above.
    EXPECT_EQ(M::EstiloAPaleta(0), 1);
    EXPECT_EQ(M::EstiloAPaleta(4), 5);
    EXPECT_EQ(M::EstiloAPaleta(5), 2);
    // NormalizarEstilo turns 0 into 2 and keeps 5.
    EXPECT_EQ(NormalizarEstilo(0), 2);
    EXPECT_EQ(NormalizarEstilo(5), 5);
}
