/*
 * Tests the number and text helpers under fixed regional settings: currency formatting with
 * decimals, thousands grouping and an optional width; fixed-width zero-padded numbers;
 * text-to-boolean conversion; and two reserved entries. The fixture installs Spanish (Argentina)
 * settings for each test, so the comma is the decimal symbol and the point groups thousands; some
 * tests nest an English (US) scope over it. FmtMoneda reads the global gCantidadDecimales when
 * asked for the configured count, and TearDown clears that global so no test inherits another's
 * value.
 */
#include "platform/errors/error.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/variant.h"
#include "services/fmt_moneda.h"
#include "services/fmt_numero_fijo.h"
#include "services/reservadas.h"
#include "services/settings.h"
#include "services/texto_a_booleano.h"

#include <gtest/gtest.h>

namespace {

using ModGlobal::FmtMoneda;

class NumberText : public ::testing::Test
{
protected:
    // Clearing the global means the next test sees no configured decimal count.
    void TearDown() override { ModGlobal::gCantidadDecimales.clear(); }
    // The scope installs these settings for the fixture's lifetime; a scope nested inside a test
    // overrides it until that scope ends.
    rt::RegionalScope scope{rt::RegionalSettings::spanishArgentina()};
};

struct MoneyCase
{
    std::string amount;
    int decimals;
    bool thousands;
    std::string text;
};

TEST_F(NumberText, FmtMonedaWithoutWidth)
{
    // Ties round to the even neighbour, so 2,345 gives 2,34 and 2,355 gives 2,36. A count of -2
    // writes no decimals, 0 takes the regional currency count, and -3 passes non-numeric text
    // through unchanged. An empty amount formats as zero, and an amount is held to four decimals,
    // so 1,23456 at six places gives 1,234600.
    const MoneyCase cases[] = {
        {"1234", 2, true, "1.234,00"},
        {"1234,5", 2, false, "1234,50"},
        {"1234567,891", 3, true, "1.234.567,891"},
        {"2,345", 2, false, "2,34"}, // halves to the even neighbour
        {"2,355", 2, false, "2,36"},
        {"-2,345", 2, false, "-2,34"},
        {"0,125", 2, false, "0,12"},
        {"1234,5", -2, true, "1.234"}, // no decimals, no decimal symbol
        {"1235,5", -2, false, "1236"},
        {"1234,567", 0, true, "1.234,57"}, // the regional currency decimals
        {"abc", -3, true, "abc"},
        {"", 2, false, "0,00"},
        {"1,23456", 6, false, "1,234600"}, // an amount keeps four decimals
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amount + " / " + std::to_string(c.decimals));
        EXPECT_EQ(FmtMoneda(c.amount, c.decimals, c.thousands), c.text);
    }
}

TEST_F(NumberText, FmtMonedaWidth)
{
    int width = 12;
    // The text is padded on the left to 12 characters, and the width variable is left unchanged.
    EXPECT_EQ(FmtMoneda("1234", 2, true, width), "    1.234,00");
    EXPECT_EQ(width, 12);

    width = 40;
    // The width is passed by reference: 40 is cut to 25 and written back, so the result is 17
    // blanks plus the 8 characters of "1.234,00".
    EXPECT_EQ(FmtMoneda("1234", 2, true, width), std::string(17, ' ') + "1.234,00");
    EXPECT_EQ(width, 25);

    // A width of zero or below adds no padding.
    EXPECT_EQ(FmtMoneda("1234", 2, true, 0), "1.234,00");
    EXPECT_EQ(FmtMoneda("1234", 2, true, -4), "1.234,00");
}

TEST_F(NumberText, FmtMonedaConfiguredDecimals)
{
    // A count of -1 uses the configured count: "3" gives three decimals, and "-2" applies the
    // no-decimals rule, so 1,5 rounds to the even neighbour 2.
    ModGlobal::gCantidadDecimales = "3";
    EXPECT_EQ(FmtMoneda("1,5", -1, false), "1,500");
    ModGlobal::gCantidadDecimales = "-2";
    EXPECT_EQ(FmtMoneda("1,5", -1, false), "2");
    // Blank (the value of an absent setting) or not a number: the regional count.
    for (const char *blank : {" ", "", "x"}) {
        ModGlobal::gCantidadDecimales = blank;
        EXPECT_EQ(FmtMoneda("1,5", -1, false), "1,50") << '<' << blank << '>';
    }
    // A configured count below the special ones is no count at all.
    ModGlobal::gCantidadDecimales = "-5";
    try {
        FmtMoneda("1,5", -1, false);
        FAIL() << "no error";
    } catch (const rt::Error &e) {
        // The configured -5 is refused with InvalidProcedureCall rather than being treated as a
        // count.
        EXPECT_EQ(e.number(), rt::errnum::InvalidProcedureCall);
    }
}

TEST_F(NumberText, FmtMonedaUnderAPointLocale)
{
    // Under the US settings the point is the decimal symbol and the comma groups thousands, for
    // both the input and the output.
    rt::RegionalScope us(rt::RegionalSettings::englishUnitedStates());
    EXPECT_EQ(FmtMoneda("1234.5", 2, true), "1,234.50");
    EXPECT_EQ(FmtMoneda("1234.5", -2, false), "1234");
}

TEST_F(NumberText, FmtMonedaRefusesText)
{
    // Non-numeric text with an ordinary decimal count throws TypeMismatch, unlike the -3
    // pass-through above.
    try {
        FmtMoneda("doce", 2, false);
        FAIL() << "no error";
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), rt::errnum::TypeMismatch);
    }
}

struct FixedCase
{
    std::string number;
    int integers;
    int decimals;
    std::string text;
};

TEST_F(NumberText, FmtNumeroFijo)
{
    // The integer part is zero-padded to at least `integers` digits but never cut, and the decimal
    // digits are truncated to `decimals` and appended with no decimal symbol: 12,05 with 4 and 2
    // gives "0012" + "05". A sign comes before the padding, and a non-number gives only zeros.
    const FixedCase cases[] = {
        {"12,05", 4, 2, "001205"}, {"123456", 4, 0, "123456"}, // a longer number is never cut
        {"7", 3, 0, "007"},        {"7", 3, 2, "00700"},       {"12,059", 4, 2, "001205"}, // decimals cut, not rounded
        {"12,5", 4, 3, "0012500"}, {"12,05", 4, 0, "0012"},    {"12,05", 0, 2, "1205"},
        {"-5,3", 3, 1, "-0053"},   {"abc", 3, 0, "000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FmtNroAS400::FmtNumeroFijo(c.number, c.integers, c.decimals), c.text) << c.number;

    rt::RegionalScope us(rt::RegionalSettings::englishUnitedStates());
    // The input is parsed with the regional decimal symbol, so the point form gives the same
    // digits.
    EXPECT_EQ(FmtNroAS400::FmtNumeroFijo("12.05", 4, 2), "001205");
}

TEST_F(NumberText, TextoABooleano)
{
    struct Case
    {
        std::string text;
        bool whenTrue;  // default true
        bool whenFalse; // default false
    };
    // whenTrue is the expected result with a default of true, and whenFalse with a default of
    // false. Known words and numbers give the same answer under either default. Unknown text such
    // as "x", "2" or an untrimmed " si " falls back to the default. Empty text is false even when
    // the default is true.
    const Case cases[] = {
        {"", false, false},   {"0", false, false},       {"si", true, true},   {"S", true, true},
        {"x", true, false},   {" si ", true, false},     {"no", false, false}, {"Falso", false, false},
        {"n", false, false},  {"verdadero", true, true}, {"-1", true, true},   {"1", true, true},
        {"TRUE", true, true}, {"false", false, false},   {"2", true, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ModGlobal::TextoABooleano(c.text, true), c.whenTrue) << '<' << c.text << '>';
        EXPECT_EQ(ModGlobal::TextoABooleano(c.text, false), c.whenFalse) << '<' << c.text << '>';
    }

    // The text is taken by reference: an empty string is rewritten to "0", while a blank string is
    // left as it was.
    std::string empty;
    EXPECT_FALSE(ModGlobal::TextoABooleano(empty, true));
    EXPECT_EQ(empty, "0");
    std::string blank = " ";
    ModGlobal::TextoABooleano(blank, false);
    EXPECT_EQ(blank, " ");
}

TEST(Stuff10, ReservedEntriesAnswerZero)
{
    // Both reserved entries return 0 for the arguments given, including a null variant.
    EXPECT_EQ(Stuff10::Reservada1("x", rt::Variant(1), rt::Variant::null()), 0);
    EXPECT_EQ(Stuff10::Reservada2(rt::Variant("y")), 0);
}

} // namespace
