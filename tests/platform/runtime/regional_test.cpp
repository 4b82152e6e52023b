#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/runtime/regional.h"

#include "runtime_fixture.h"

#include <clocale>
#include <vector>

namespace rt::test {
namespace {

TEST(Regional, DefaultIsSpanishArgentina)
{
    const RegionalSettings s = RegionalSettings::spanishArgentina();
    EXPECT_EQ(s.decimalSymbol, ",");
    EXPECT_EQ(s.thousandsSymbol, ".");
    EXPECT_EQ(s.shortDate, "dd/mm/yyyy");
    EXPECT_EQ(s.currencyDecimals, 2);
    EXPECT_EQ(s.dateOrder(), DateOrder::DayMonthYear);
    EXPECT_EQ(s.dateSeparator(), "/");
    EXPECT_EQ(RegionalSettings::englishUnitedStates().dateOrder(), DateOrder::MonthDayYear);
    RegionalSettings iso;
    iso.shortDate = "yyyy-mm-dd";
    EXPECT_EQ(iso.dateOrder(), DateOrder::YearMonthDay);
    EXPECT_EQ(iso.dateSeparator(), "-");
}

TEST(Regional, ScopeRestoresThePreviousSettings)
{
    const std::string before = regional().decimalSymbol;
    {
        RegionalScope us(RegionalSettings::englishUnitedStates());
        EXPECT_EQ(regional().decimalSymbol, ".");
        {
            RegionalScope ar(RegionalSettings::spanishArgentina());
            EXPECT_EQ(regional().decimalSymbol, ",");
        }
        EXPECT_EQ(regional().decimalSymbol, ".");
    }
    EXPECT_EQ(regional().decimalSymbol, before);
}

// The host's locale must not change a single result: switch the C locale to
// every one the machine has that writes numbers differently and compare.
TEST(Regional, HostLocaleChangesNothing)
{
    RegionalScope ar(RegionalSettings::spanishArgentina());
    auto results = [] {
        return std::vector<std::string>{
            Format(1234.5, "#,##0.00"), CStr(12.5),       Str(12.5),
            CStr(CDbl("12,5")),         CStr(Val("1.5")), Format(at(2024, 2, 5), "Long Date"),
            CStr(CDate("05/02/2024")),  CStr(1e-5),
        };
    };
    const std::vector<std::string> expected = results();
    EXPECT_EQ(expected[0], "1.234,50");
    std::string saved = std::setlocale(LC_ALL, nullptr);
    for (const char *name : {"de_DE.UTF-8", "es_AR.UTF-8", "fr_FR.UTF-8", "C.UTF-8", "en_US.UTF-8"}) {
        if (!std::setlocale(LC_ALL, name))
            continue;
        SCOPED_TRACE(name);
        EXPECT_EQ(results(), expected);
    }
    std::setlocale(LC_ALL, saved.c_str());
}

} // namespace
} // namespace rt::test
