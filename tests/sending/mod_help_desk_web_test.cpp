// The budget-file link of the web site and the scrambling of its id.
#include "sending_fixture.h"

#include "platform/runtime/random.h"
#include "sending/mod_help_desk_web.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using modHelpDeskWeb::CodificarId;
using modHelpDeskWeb::GenerarLinkPresupuesto;

// The digits the scrambling must draw after `semilla` restarted the sequence.
std::string digitosEsperados(float semilla, std::size_t cantidad)
{
    // Restarts the runtime's sequence so the draws below match the ones CodificarId makes after
    // the same restart; the helper uses the sequence up, so each test restarts it again before
    // encoding.
    rt::Rnd(semilla);
    std::string digitos;
    for (std::size_t i = 0; i < cantidad; ++i)
        digitos += static_cast<char>('1' + static_cast<int>(rt::Rnd() * 9.0f));
    return digitos;
}

TEST(CodificarId, EachGroupHoldsTheCharacterWhereItsTurnPutsItAndTwoDigitsOfTheSequence)
{
    const std::string id = "AB7CDEF";
    // Two digits are drawn for each character, so the seven-character id needs fourteen.
    const std::string digitos = digitosEsperados(-3, 2 * id.size());

    rt::Rnd(-3);
    const std::string codigo = CodificarId(id);
    // Each character becomes a group of three bytes: 7 characters give 21.
    ASSERT_EQ(codigo.size(), 3 * id.size());
    for (std::size_t g = 0; g < id.size(); ++g) {
        const std::string grupo = codigo.substr(3 * g, 3);
        const char d1 = digitos[2 * g], d2 = digitos[2 * g + 1];
        // The character's place turns with g % 3: the first group puts it first, the second in the
        // middle, the third last, and the fourth (the 'C') starts over at first.
        const std::string esperado = g % 3 == 0   ? std::string{id[g], d1, d2}
                                     : g % 3 == 1 ? std::string{d1, id[g], d2}
                                                  : std::string{d1, d2, id[g]};
        EXPECT_EQ(grupo, esperado) << "group " << g + 1;
    }
}

TEST(CodificarId, DigitsStayBetweenOneAndNineAndTextsKeepTheirCharactersWhole)
{
    rt::Rnd(-11);
    const std::string largo = CodificarId(std::string(300, 'x'));
    for (std::size_t g = 0; g < 300; ++g) {
        // The character sits at 3g + g % 3; for g = 4 that is 12 + 1 = 13, the middle of bytes 12
        // to 14.
        const std::size_t letra = 3 * g + g % 3;
        for (std::size_t k = 3 * g; k < 3 * g + 3; ++k) {
            if (k == letra)
                EXPECT_EQ(largo[k], 'x');
            else
                EXPECT_TRUE(largo[k] >= '1' && largo[k] <= '9') << largo[k];
        }
    }

    EXPECT_EQ(CodificarId(""), "");
    // "Ñ" is two bytes but one character: three groups of which the second
    // holds it in the middle.
    const std::string conEnie = CodificarId("AÑO");
    // Three groups with two digits each make 6 bytes, plus 'A', the two bytes of 'Ñ' and 'O': 10.
    ASSERT_EQ(conEnie.size(), 10u);
    // The second group starts at byte 3: a digit, the two bytes of 'Ñ' at 4 and 5, then a digit at
    // 6.
    EXPECT_EQ(conEnie.substr(4, 2), "Ñ");
    EXPECT_EQ(conEnie.back(), 'O');
}

class GenerarLinkPresupuestoTest : public sendingtest::SendingTest
{
protected:
    // Each test writes its own settings file, with CRLF line ends, holding only the given [Envios]
    // lines.
    void ini(const std::string &envios) { std::ofstream(folder_ + "/zo000do.ini") << "[Envios]\r\n" << envios; }
};

TEST_F(GenerarLinkPresupuestoTest, TheLinkCarriesTheSiteTheScrambledIdTheDatabaseAndTheSecondValue)
{
    ini("SitioWeb=https://sitio.test\r\n");
    rt::Rnd(-5);
    const std::string codigo = CodificarId("C0001");
    // Restarting again makes the link's id draw the same digits as the code just built.
    rt::Rnd(-5);
    EXPECT_EQ(GenerarLinkPresupuesto("C0001", "  42 ", false),
              "https://sitio.test/ac/budget_file?id=" + codigo + "&ib=106&idc=42");
}

TEST_F(GenerarLinkPresupuestoTest, TheDatabaseNumberIsTheTrimmedSettingOr106)
{
    struct Caso
    {
        const char *valor; // nullptr: no row
        const char *ib;
    };
    // No row, blanks and an empty value all fall back to 106; " 215 " is trimmed to 215.
    const Caso casos[] = {{nullptr, "106"}, {"   ", "106"}, {"", "106"}, {" 215 ", "215"}};
    for (const Caso &c : casos) {
        // Emptied each round so the table holds at most the one row of this case.
        principal().exec("DELETE FROM TA_CONFIGURACION");
        if (c.valor)
            principal().exec(std::string("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
                                         "'DATABASE_ID_WEB', '") +
                             c.valor + "')");
        const std::string link = GenerarLinkPresupuesto("ABCDE", "7");
        // Without the setting the site is empty: the link starts at its path.
        ASSERT_EQ(link.rfind("/ac/budget_file?id=", 0), 0u) << link;
        const std::size_t id = link.find("id=") + 3;
        // Five characters of "ABCDE" at three bytes each make an id of 15.
        EXPECT_EQ(link.find("&ib=", id) - id, 15u) << link;
        EXPECT_NE(link.find(std::string("&ib=") + c.ib + "&idc=7"), std::string::npos) << link;
    }
}

} // namespace
