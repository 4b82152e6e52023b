// Regional settings: the one place that says how numbers and dates read and
// print. The program was written for workstations set to Spanish (Argentina),
// and its texts (amounts with "," as decimal mark, dates as dd/mm/yyyy) depend
// on that, so that is the default here. The host's LANG or C locale never
// takes part: every conversion in this layer is done by hand from these
// values, and tests pin them with RegionalScope.
#pragma once

#include <array>
#include <string>

namespace rt {

// Order of day, month and year in the short date, which decides how an
// ambiguous text such as "05/02/2024" is read.
enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

struct RegionalSettings
{
    std::string decimalSymbol = ",";
    std::string thousandsSymbol = ".";
    std::string shortDate = "dd/mm/yyyy";
    std::string longDate = "dddd, d \"de\" mmmm \"de\" yyyy";
    std::string longTime = "hh:mm:ss";
    std::string shortTime = "hh:mm";
    std::string currencySymbol = "$";
    int currencyDecimals = 2;
    // Shown for Boolean values: the runtime prints them in English whatever
    // the language of the workstation, and so do we.
    std::string trueText = "True";
    std::string falseText = "False";
    std::array<std::string, 12> monthNames{"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                                           "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
    std::array<std::string, 12> monthAbbrevs{"ene", "feb", "mar", "abr", "may", "jun",
                                             "jul", "ago", "sep", "oct", "nov", "dic"};
    // Sunday first, as the runtime's weekday numbers.
    std::array<std::string, 7> dayNames{"domingo", "lunes", "martes", "miércoles", "jueves", "viernes", "sábado"};
    std::array<std::string, 7> dayAbbrevs{"dom", "lun", "mar", "mié", "jue", "vie", "sáb"};

    // Derived from shortDate: the order in which d, m and y first appear.
    DateOrder dateOrder() const;
    // The separator of the short date ("/" when it has none).
    std::string dateSeparator() const;

    static RegionalSettings spanishArgentina() { return {}; }
    static RegionalSettings englishUnitedStates();
};

// The settings in force for the whole program.
RegionalSettings &regional();

// Sets other settings for the life of the object and restores the previous
// ones on exit (tests, and a workstation configured otherwise).
class RegionalScope
{
public:
    explicit RegionalScope(RegionalSettings settings);
    ~RegionalScope();
    RegionalScope(const RegionalScope &) = delete;
    RegionalScope &operator=(const RegionalScope &) = delete;

private:
    RegionalSettings saved_;
};

} // namespace rt
