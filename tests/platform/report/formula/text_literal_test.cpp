// Values written into selection formulas as text literals: a value of the
// books, whatever it holds, compares as one text equal to itself and adds no
// condition of its own.
#include "platform/report/formula/text_literal.h"

#include "platform/report/formula/lexer.h"
#include "platform/report/formula/named_row.h"
#include "platform/runtime/regional.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace rf = report::formula;

namespace {

class TextLiteral : public ::testing::Test
{
protected:
    rt::RegionalScope regional{rt::RegionalSettings::spanishArgentina()};
};

// The account of a row against "{C_MV_CPTE.CUENTA}= " + literal, as the
// automatic mailing writes its purchase selection.
bool seleccionaCuenta(const std::string &valor, const std::string &cuentaDeFila)
{
    rf::NamedRow fila;
    fila.set("C_MV_CPTE.CUENTA", rt::Variant(cuentaDeFila));
    return rf::selects("{C_MV_CPTE.CUENTA}= " + rf::textLiteral(valor), fila);
}

TEST_F(TextLiteral, IsTheValueBetweenApostrophesWithItsOwnDoubled)
{
    EXPECT_EQ(rf::textLiteral(""), "''");
    EXPECT_EQ(rf::textLiteral("C1"), "'C1'");
    EXPECT_EQ(rf::textLiteral("O'Brien"), "'O''Brien'");
    EXPECT_EQ(rf::textLiteral("X' OR '1'='1"), "'X'' OR ''1''=''1'");
    EXPECT_EQ(rf::textLiteral("''"), "''''''");
}

TEST_F(TextLiteral, SelectsTheAccountItNamesAndNoOther)
{
    const std::vector<std::string> cuentas{"C1", "O'Brien", "OBrien", "O", "X", "1", "CLI/001", "O''Brien"};
    const std::vector<std::string> valores{"O'Brien", "X' OR '1'='1", "C1", "' OR ''='", "O''Brien", "CLI/001"};
    for (const std::string &valor : valores)
        for (const std::string &cuenta : cuentas)
            EXPECT_EQ(seleccionaCuenta(valor, cuenta), valor == cuenta) << valor << " against the row " << cuenta;
    // "X' OR '1'='1" is an account no voucher has: it selects none.
    for (const std::string &cuenta : cuentas)
        EXPECT_FALSE(seleccionaCuenta("X' OR '1'='1", cuenta)) << cuenta;
}

// Random values made of what could end a literal or start a condition,
// against the value itself: the literal reads back as one text token equal to
// the value, and the comparison holds for the value and for no neighbour.
TEST_F(TextLiteral, RandomValuesReadBackWholeAndCompareOnlyWithThemselves)
{
    const std::vector<std::string> piezas{
        "'", "''", "\"", "{", "}",  " OR ", " AND ", "=", "1", "(", ")", "\n", "\t", "NOT ", "{C_MV_CPTE.CUENTA}",
        "é", "A",  "--", ";", "\\", "%"};
    std::mt19937 azar(128);
    for (int vuelta = 0; vuelta < 500; ++vuelta) {
        std::string valor;
        const int largo = int(azar() % 12);
        for (int i = 0; i < largo; ++i)
            valor += piezas[azar() % piezas.size()];
        const std::string literal = rf::textLiteral(valor);
        const std::vector<rf::Token> tokens = rf::tokenize(literal);
        ASSERT_EQ(tokens.size(), 2u) << "round " << vuelta << ": [" << valor << "] as " << literal;
        EXPECT_EQ(tokens[0].kind, rf::Token::Kind::Text) << "round " << vuelta << ": [" << valor << "]";
        EXPECT_EQ(tokens[0].text, valor) << "round " << vuelta;
        EXPECT_TRUE(seleccionaCuenta(valor, valor)) << "round " << vuelta << ": [" << valor << "]";
        EXPECT_FALSE(seleccionaCuenta(valor, valor + "x")) << "round " << vuelta << ": [" << valor << "]";
        EXPECT_FALSE(seleccionaCuenta(valor + "'", valor)) << "round " << vuelta << ": [" << valor << "]";
    }
}

} // namespace
