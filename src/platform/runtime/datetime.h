// DateTime: the classic runtime's serial date, a double counting days since
// 30 December 1899 with the time of day as the fraction. Kept as the runtime
// keeps it because date arithmetic in the program (date + 1, date1 - date2)
// relies on that representation.
#pragma once

#include <compare>
#include <string>

namespace rt {

// The Gregorian calendar's rule: 28 to 31 days; February has 29 in a leap
// year. `month` is 1..12.
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

struct DateParts
{
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
    // A server's datetime keeps milliseconds; the runtime shows none, but two
    // times of one second still sort apart.
    int millisecond = 0;
};

class DateTime
{
public:
    constexpr DateTime() = default;
    constexpr explicit DateTime(double serial) : serial_(serial) {}
    // Throws rt::Error 5 when the parts do not make a valid date (no rollover;
    // DateSerial in functions.h rolls over as the runtime does).
    static DateTime fromParts(const DateParts &parts);
    static DateTime fromYmd(int year, int month, int day);
    static DateTime now();
    static DateTime today();

    constexpr double serial() const { return serial_; }
    // Throws rt::Error 6 for a serial outside the years 100..9999.
    DateParts parts() const;
    int year() const { return parts().year; }
    int month() const { return parts().month; }
    int day() const { return parts().day; }
    DateTime dateOnly() const;
    // "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" when there is a time part, with
    // ".fff" when it has milliseconds.
    std::string toIso() const;
    static bool parseIso(const std::string &text, DateTime &out);

    constexpr auto operator<=>(const DateTime &) const = default;

private:
    double serial_ = 0.0;
};

// Days counted from 1970-01-01 in the proleptic Gregorian calendar, and
// back: the civil reckoning every layer's dates share.
long long daysFromCivil(long long year, unsigned month, unsigned day);
void civilFromDays(long long days, int &year, int &month, int &day);

} // namespace rt
