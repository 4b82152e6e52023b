#include "platform/runtime/regional.h"

#include <cctype>

namespace rt {

DateOrder RegionalSettings::dateOrder() const
{
    for (char c : shortDate) {
        switch (std::tolower(static_cast<unsigned char>(c))) {
        case 'd':
            return DateOrder::DayMonthYear;
        case 'm':
            return DateOrder::MonthDayYear;
        case 'y':
            return DateOrder::YearMonthDay;
        default:
            break;
        }
    }
    return DateOrder::DayMonthYear;
}

std::string RegionalSettings::dateSeparator() const
{
    for (char c : shortDate) {
        if (!std::isalpha(static_cast<unsigned char>(c)))
            return std::string(1, c);
    }
    return "/";
}

RegionalSettings RegionalSettings::englishUnitedStates()
{
    RegionalSettings s;
    s.decimalSymbol = ".";
    s.thousandsSymbol = ",";
    s.shortDate = "m/d/yyyy";
    s.longDate = "dddd, mmmm d, yyyy";
    s.longTime = "h:mm:ss AM/PM";
    s.shortTime = "h:mm";
    s.monthNames = {"January", "February", "March",     "April",   "May",      "June",
                    "July",    "August",   "September", "October", "November", "December"};
    s.monthAbbrevs = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    s.dayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    s.dayAbbrevs = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    return s;
}

RegionalSettings &regional()
{
    static RegionalSettings settings;
    return settings;
}

RegionalScope::RegionalScope(RegionalSettings settings) : saved_(regional())
{
    regional() = std::move(settings);
}

RegionalScope::~RegionalScope()
{
    regional() = std::move(saved_);
}

} // namespace rt
