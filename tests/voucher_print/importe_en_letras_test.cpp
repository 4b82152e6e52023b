// The amount in words under the regional decimal comma.
#include "platform/errors/error.h"
#include "voucher_print/importe_en_letras.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// One row of the amount table: the amount as text with a decimal comma, the optional width and
// currency, and the exact words expected back.
struct Caso
{
    const char *importe;
    int ancho;          // 0: not given
    const char *moneda; // nullptr: not given
    std::string esperado;
};

TEST(ImporteEnLetras, TableOfAmounts)
{
    const std::string largo = "ciento veintitres Pesos" + std::string(7, ' ') + " con 00/100";
    // The rows show the rules the function keeps. "100,00" gives "cien" with no cents text, but
    // "100" gives "cien con 00/100". "-0,50" loses "menos". "10,999" keeps 99 cents rather than
    // rounding up. A space inside the digits is skipped. The currency is trimmed. The text
    // "Centavos" passed as the fourth argument shows up in no expected result.
    const Caso casos[] = {
        {"0,50", 0, nullptr, "cero con 50/100"},
        {"1", 0, nullptr, "un con 00/100"},
        {"21,00", 0, "Pesos", "veintiun Pesos"},
        {"100,00", 0, nullptr, "cien"},
        {"100", 0, nullptr, "cien con 00/100"},
        {"100,5", 0, nullptr, "cien con 50/100"},
        {"101,5", 0, nullptr, "ciento un con 50/100"},
        {"115,00", 0, nullptr, "ciento quince"},
        {"16,00", 0, nullptr, "dieciseis"},
        {"71,00", 0, nullptr, "setenta y un"},
        {"1000", 0, nullptr, "un mil con 00/100"},
        {"21000", 0, nullptr, "veintiun mil con 00/100"},
        {"1234,56", 0, "Pesos", "un mil doscientos treinta y cuatro Pesos con 56/100"},
        {"1000000,00", 0, nullptr, "un millon"},
        {"1500000,00", 0, nullptr, "un millon quinientos mil"},
        {"1001000,00", 0, nullptr, "un millon un mil"},
        {"2500000,10", 0, nullptr, "dos millones quinientos mil con 10/100"},
        {"987654321,00", 0, nullptr,
         "novecientos ochenta y siete millones seiscientos cincuenta y cuatro mil trescientos veintiun"},
        {"1000000000", 0, nullptr, "un mil millones con 00/100"},
        {"999999999999,99", 0, nullptr,
         "novecientos noventa y nueve mil novecientos noventa y nueve millones novecientos noventa y nueve mil "
         "novecientos noventa y nueve con 99/100"},
        {"-15,25", 0, nullptr, "menos quince con 25/100"},
        {"-0,50", 0, nullptr, "cero con 50/100"},
        {",75", 0, nullptr, "cero con 75/100"},
        {"1 234,5", 0, nullptr, "un mil doscientos treinta y cuatro con 50/100"},
        {"10,999", 0, "  Dolares ", "diez Dolares con 99/100"},
        {"123,456", 20, "Pesos", "ciento veintitres Pe"},
        {"123", 30, "Pesos", largo},
    };
    // A width of 0 and a null currency become empty optionals, so the function sees those
    // arguments as not given.
    for (const Caso &c : casos) {
        std::optional<rt::Variant> ancho;
        if (c.ancho != 0)
            ancho = rt::Variant(std::int32_t(c.ancho));
        std::optional<std::string> moneda;
        if (c.moneda)
            moneda = std::string(c.moneda);
        // Streaming the amount names the failing row, since every row shares one assertion.
        EXPECT_EQ(ModGlobal::ImporteEnLetras(c.importe, ancho, moneda, rt::Variant("Centavos")), c.esperado)
            << c.importe;
    }
    // Worked count for the padded row: "ciento veintitres Pesos" is 23 characters, 7 spaces bring
    // it to width 30, and " con 00/100" adds 11, for 41.
    EXPECT_EQ(largo.size(), 41u);
}

// The table's largest amount has 12 integer digits. Thirteen must raise error number 6 rather than
// lose the leading digit, with or without sign and cents.
TEST(ImporteEnLetras, ThirteenDigitsAreRefusedNotCut)
{
    for (const char *importe : {"1000000000000", "1234567890123,45", "-1000000000000,00"}) {
        try {
            ModGlobal::ImporteEnLetras(importe);
            ADD_FAILURE() << importe << " gave words";
        } catch (const rt::Error &e) {
            EXPECT_EQ(e.number(), 6) << importe;
        }
    }
}

// A width that is text or negative raises rt::Error, while unreadable digits are read as zero.
TEST(ImporteEnLetras, BadWidthRaisesAndUnreadableNumberIsZero)
{
    EXPECT_THROW(ModGlobal::ImporteEnLetras("1", rt::Variant("ancho")), rt::Error);
    EXPECT_THROW(ModGlobal::ImporteEnLetras("1", rt::Variant(std::int32_t(-1))), rt::Error);
    EXPECT_EQ(ModGlobal::NumeroEnLetras("abc"), "cero");
    EXPECT_EQ(ModGlobal::NumeroEnLetras(""), "cero");
}

} // namespace
