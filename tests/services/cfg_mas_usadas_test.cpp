// The settings load after login, on an empty demo database and with the rows
// whose rules are easy to get wrong.
#include "config_fixture.h"

#include "data/executable_name.h"
#include "data/login_values.h"
#include "services/cfg_mas_usadas.h"
#include "services/config_store.h"
#include "services/settings.h"

#include <gtest/gtest.h>

namespace configtest {
namespace {

using namespace ModGlobal;

// The value packs 230 in its low byte, 243 in the next byte and 255 in the third: 230 + 62208 +
// 16711680.
constexpr std::int32_t Celeste = 230 + 256 * 243 + 65536 * 255; // 16774118

class CfgMasUsadasTest : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // The values as a first login finds them.
        gUNegocio.clear();
        gClasePUsa.clear();
        // 16777215 sets all three bytes to 255. These values, and sentinels such as "x", let each
        // test see what CfgMasUsadas overwrote.
        gCFondo = 16777215;
        gCLetra = 0;
        gPeriodo = 7;
        gModuloOrdenDeTrabajo = false;
        gCfgCargada = false;
        gCantidadDecimales = "x";
        gTopDefault.clear();
        gCondIvaEmpresa = 0;
        gCondIvaEmpresaTexto.clear();
        gUsaFacturaProforma = false;
        gSSConfidencialidad = false;
        data::loginValues().gUsuarioLogeado = "OPERADOR";
    }

    void poner(const std::string &clave, const std::string &valor)
    {
        // Inserts a settings row with only key and value, so every other column takes the table's
        // default.
        principal().exec("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('" + clave + "', '" + valor + "')");
    }
};

TEST_F(CfgMasUsadasTest, EmptyTableWithoutAUserRow)
{
    // On an empty table the call fills defaults and writes the two colour rows under the DATOS
    // group. For example, the period becomes 0 and the business unit becomes "   1".
    CfgMasUsadas(folder_ + "/");
    EXPECT_TRUE(gModuloOrdenDeTrabajo);
    EXPECT_TRUE(gCfgCargada);
    EXPECT_EQ(gPeriodo, 0);
    EXPECT_EQ(gCantidadDecimales, " ");
    EXPECT_EQ(gTopDefault, "1000");
    EXPECT_EQ(gUNegocio, "   1");
    EXPECT_EQ(gCFondo, Celeste);
    EXPECT_EQ(gCLetra, 0);
    EXPECT_EQ(gCondIvaEmpresa, 1);
    EXPECT_FALSE(gVModificaCPrecio);
    EXPECT_FALSE(gUsaCCosto);
    EXPECT_EQ(gArchivoTareas, folder_ + "/KVDOCTareas.kvx");
    EXPECT_EQ(principal().scalar("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'CFONDO' AND GRUPO = 'DATOS'"),
              "16774118");
    EXPECT_EQ(principal().scalar("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'CLETRA' AND GRUPO = 'DATOS'"), "0");
    EXPECT_EQ(gTablaCfg, "ta_configuracion");
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(CfgMasUsadasTest, RulesOfTheSettings)
{
    // A background of 255 still ends as Celeste, and both colour rows are rewritten, to 16774118
    // and 0, even though gCLetra keeps 255.
    poner("CFondo", "255");
    poner("CLetra", "255");
    // " NO " with blanks leaves its flag true, while the exact "NO" below turns its flag false.
    poner("V_ModificaCPrecio", " NO ");
    poner("C_ModificaCPrecio", "NO");
    poner("MADERERA", "algo");
    // "2024.5" ends as 2024, " 12,5 " reads as 12.5 with a comma as decimal mark, and a blank
    // Top_Default falls back to "1000".
    poner("PERIODO", "2024.5");
    poner("CantidadDecimales", " 3");
    poner("SS_CONFIDENCIALIDAD", "si");
    poner("UsaCCosto", " SI");           // untrimmed test: not "SI"
    poner("RazonSocialPorUneg", " si "); // trimmed test
    poner("ModuloOrdenDeTrabajo", " no ");
    poner("MaxDto", " 12,5 ");
    poner("Top_Default", " ");
    poner("TituloClientes", "  Clientes  ");
    CfgMasUsadas(folder_ + "/");

    EXPECT_EQ(gCFondo, Celeste);
    EXPECT_EQ(gCLetra, 255);
    // Both settings were written back.
    EXPECT_EQ(principal().scalar("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'CFONDO'"), "16774118");
    EXPECT_EQ(principal().scalar("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'CLETRA'"), "0");
    EXPECT_TRUE(gVModificaCPrecio);
    EXPECT_FALSE(gCModificaCPrecio);
    EXPECT_TRUE(gMaderera);
    EXPECT_EQ(gPeriodo, 2024);
    EXPECT_EQ(gCantidadDecimales, " 3");
    EXPECT_TRUE(gSSConfidencialidad);
    EXPECT_TRUE(data::loginValues().gSSConfidencialidad);
    EXPECT_FALSE(gUsaCCosto);
    EXPECT_TRUE(gRazonSocialPorUneg);
    EXPECT_FALSE(gModuloOrdenDeTrabajo);
    EXPECT_EQ(gMaxDto, rt::Currency::parse("12.5"));
    EXPECT_EQ(gTopDefault, "1000");
    EXPECT_EQ(gTituloClientes, "Clientes");
}

TEST_F(CfgMasUsadasTest, ColourRules)
{
    struct Caso
    {
        const char *fondo;
        const char *letra; // nullptr: no row
        std::int32_t fondoEsperado;
        std::int32_t letraEsperada;
    };
    const Caso casos[] = {
        {"16776960", nullptr, Celeste, 0}, // cyan becomes the light blue, nothing written
        {"0", "255", 255 + 256 * 252 + 65536 * 229, 255},
        {"123", "0", 123, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.fondo);
        // The table is emptied before each case, so a row from the previous case cannot affect the
        // next.
        principal().exec("DELETE FROM TA_CONFIGURACION");
        poner("CFondo", c.fondo);
        if (c.letra)
            poner("CLetra", c.letra);
        CfgMasUsadas(folder_ + "/");
        EXPECT_EQ(gCFondo, c.fondoEsperado);
        EXPECT_EQ(gCLetra, c.letraEsperada);
        EXPECT_EQ(principal().scalar("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'CFONDO'"), c.fondo);
    }
}

TEST_F(CfgMasUsadasTest, UserRowAndVatCondition)
{
    poner("UsaFacturaProforma", "SI");
    poner("CONDIVAEMPRESA", "1");
    // The user's business unit is 7, so its row "4" replaces the company's "1" in both the text
    // and the number.
    poner("CONDICIONIVA_UN_7", "4");
    principal().exec("INSERT INTO TA_UNIDADNEGOCIO (codigo, razon_social, Cuit, PDV) VALUES ('   7', 'Sucursal', "
                     "'30-1', '0003')");
    principal().exec("INSERT INTO TA_USUARIOS (NOMBRE, UNegocio, verproforma, CLASEPUSA) VALUES "
                     "('OPERADOR', '7', NULL, ' 1,2,3 ')");
    CfgMasUsadas(folder_ + "/");
    EXPECT_EQ(gUNegocio, "7");
    // A null column leaves the setting's True.
    EXPECT_TRUE(gUsaFacturaProforma);
    EXPECT_EQ(gClasePUsa, "123");
    EXPECT_EQ(gCondIvaEmpresaTexto, "4");
    EXPECT_EQ(gCondIvaEmpresa, 4);

    principal().exec("UPDATE TA_USUARIOS SET verproforma = 0");
    CfgMasUsadas(folder_ + "/");
    EXPECT_FALSE(gUsaFacturaProforma);
}

TEST_F(CfgMasUsadasTest, AUserNameWithAnApostropheFindsItsRow)
{
    data::loginValues().gUsuarioLogeado = "D'ANGELO";
    // The stored name doubles the quote, so the lookup must escape the logged user's apostrophe
    // the same way to find the row.
    principal().exec("INSERT INTO TA_USUARIOS (NOMBRE, UNegocio) VALUES ('D''ANGELO', '  2')");
    CfgMasUsadas(folder_ + "/");
    EXPECT_EQ(gUNegocio, "  2");
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(CfgMasUsadasTest, RowNineAppliesOnlyToTheListedPrograms)
{
    poner("CantidadDecimales", "2");
    poner("CantidadDecimalesVentas", "4");
    CfgMasUsadas(folder_ + "/");
    EXPECT_EQ(gCantidadDecimales, "2");
    // Once the current executable is listed, CantidadDecimalesVentas replaces CantidadDecimales.
    ProgramasDecimalesVentas().push_back(data::executableName());
    CfgMasUsadas(folder_ + "/");
    // The fixture's TearDown does not empty this list, so the test clears it itself to keep later
    // tests unaffected.
    ProgramasDecimalesVentas().clear();
    EXPECT_EQ(gCantidadDecimales, "4");
}

} // namespace
} // namespace configtest
