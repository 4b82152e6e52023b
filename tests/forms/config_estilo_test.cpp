// Reading the workstation's font, size and style from "zo000do.ini".
#include "entorno_formularios.h"

#include "forms/config_estilo.h"

using namespace ModGlobal;

namespace {

using ConfigEstiloTest = EntornoFormularios;

// With no ini file written, LeerConfigEstilo is expected to give the font "Segoe UI", size 9 and
// style 4, even though the style passed in here is 0.
TEST_F(ConfigEstiloTest, WithoutIniFileTheDefaultsApply)
{
    const ConfigEstilo c = LeerConfigEstilo("juan", "empresa", 0);
    EXPECT_EQ(c.fuente, "Segoe UI");
    EXPECT_DOUBLE_EQ(c.tamanoFuente, 9);
    EXPECT_EQ(c.estilo, 4);
}

TEST_F(ConfigEstiloTest, EachKeyHasItsOwnUpperCaseSection)
{
    // The section name joins user and company in upper case and appends the key name as given, so
    // "juan", "Empresa", "Styles" gives "JUAN_EMPRESAStyles".
    EXPECT_EQ(SeccionEstilo("juan", "Empresa", "Styles"), "JUAN_EMPRESAStyles");
    // The font value is trimmed, "10.5pt" is read as 10.5, and the PEDRO section belongs to
    // another user, so its style 3 is ignored.
    escribirIni("[JUAN_EMPRESAFont]\nFont=  Arial  \n"
                "[JUAN_EMPRESAFontSize]\nFontSize= 10.5pt\n"
                "[JUAN_EMPRESAStyles]\nStyles=2\n"
                "[PEDRO_EMPRESAStyles]\nStyles=3\n");
    const ConfigEstilo c = LeerConfigEstilo("Juan", "empresa", 0);
    EXPECT_EQ(c.fuente, "Arial");
    EXPECT_DOUBLE_EQ(c.tamanoFuente, 10.5);
    EXPECT_EQ(c.estilo, 2);
    // The key must be in its own section: a Styles key under the Font section does not count.
    escribirIni("[JUAN_EMPRESAFont]\nStyles=1\n");
    EXPECT_EQ(LeerConfigEstilo("juan", "empresa", 0).estilo, 4);
}

TEST_F(ConfigEstiloTest, StylesTakeTheLeadingNumber)
{
    const struct
    {
        const char *valor;
        std::int16_t estilo;
    } casos[] = {{"abc", 0}, {"1", 1}, {"7", 7}, {" 3 ", 3}, {"2x", 2}, {"2.5", 2}, {"3.5", 4}, {"-1", -1}};
    for (const auto &c : casos) {
        escribirIni(std::string("[JUAN_EMPRESAStyles]\nStyles=") + c.valor + "\n");
        EXPECT_EQ(LeerConfigEstilo("juan", "empresa", 9).estilo, c.estilo) << c.valor;
    }
}

TEST_F(ConfigEstiloTest, AStyleOutside16BitsLeavesThePreviousOne)
{
    // 99999 does not fit in 16 bits, so the style passed in (3) is kept. An unreadable size gives
    // 0, not the default 9.
    escribirIni("[JUAN_EMPRESAStyles]\nStyles=99999\n[JUAN_EMPRESAFontSize]\nFontSize=abc\n");
    const ConfigEstilo c = LeerConfigEstilo("juan", "empresa", 3);
    EXPECT_EQ(c.estilo, 3);
    EXPECT_DOUBLE_EQ(c.tamanoFuente, 0);
}

} // namespace
