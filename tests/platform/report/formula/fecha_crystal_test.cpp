// Dll_Funciones::FechaCrystal writes the date literal that follows ">= " and
// "<= " in a selection formula; the literal must read back as that day.
#include "platform/utility/dll_funciones.h"

#include "platform/errors/error.h"
#include "platform/report/formula/named_row.h"
#include "platform/runtime/regional.h"

#include <gtest/gtest.h>

namespace rf = report::formula;

namespace {

// Each test gets its own Dll_Funciones and the Spanish (Argentina) regional settings, whose
// day/month/year order the inputs follow.
class FechaCrystal : public ::testing::Test
{
protected:
    rt::RegionalScope regional{rt::RegionalSettings::spanishArgentina()};
    Dll_Funciones f;
};

// The day comes first and blanks around the text are ignored. A one-digit day or month is
// accepted, a two-digit year reads as 2024, and ISO text works too. Month and day always come out
// as two digits.
TEST_F(FechaCrystal, RegionalDateTextBecomesDateLiteral)
{
    const std::pair<const char *, const char *> cases[] = {
        {"01/03/2024", "Date(2024,03,01)"}, {" 31/12/2024 ", "Date(2024,12,31)"}, {"1/3/24", "Date(2024,03,01)"},
        {"2024-03-01", "Date(2024,03,01)"}, {"29/02/2024", "Date(2024,02,29)"},
    };
    for (const auto &[text, literal] : cases)
        EXPECT_EQ(f.FechaCrystal(text), literal) << text;
}

TEST_F(FechaCrystal, TextThatIsNoDateRaises)
{
    // Empty and blank text, trailing characters, 31 February and 32/13 all raise rt::Error.
    for (const char *text : {"", "   ", "31/02/2024x", "hola", "32/13/2024"})
        EXPECT_THROW(f.FechaCrystal(text), rt::Error) << text;
}

TEST_F(FechaCrystal, LiteralSelectsTheRangeItNames)
{
    // Builds the range the way the request does. The 23:59 on 31 March is kept because <= compares
    // only the day, and 29 February lies before the range.
    const std::string formula = " ({Aux_Mayores.fecha} >= " + f.FechaCrystal("01/03/2024") +
                                " and  {Aux_Mayores.fecha} <= " + f.FechaCrystal("31/03/2024") + ")";
    rf::NamedRow row;
    row.set("AUX_MAYORES.FECHA", rt::DateTime::fromParts({2024, 3, 31, 23, 59, 0}));
    EXPECT_TRUE(rf::selects(formula, row));
    row.set("AUX_MAYORES.FECHA", rt::DateTime::fromYmd(2024, 2, 29));
    EXPECT_FALSE(rf::selects(formula, row));
}

} // namespace
