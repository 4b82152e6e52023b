// Dates as the demo databases store them (ISO text: 'YYYY-MM-DD' for date
// columns, 'YYYY-MM-DD HH:MM:SS' for date-time columns), read also in the
// forms SQL text writes them ('YYYYMMDD', 'dd/mm/yyyy'), for the date
// functions and conversions of the dialect.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tsql {

struct DateTime
{
    int year = 1900, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int millisecond = 0; // as the server's datetime keeps them; texts of whole seconds have none
    bool hasTime = false;
};

std::optional<DateTime> parseDateText(std::string_view text);

// A text literal, apostrophes included, that the server reads as a date but
// that is not the stored ISO form: '20240301', '01/03/2024', '20240301 10:30'.
// Compared with a date column it must become the ISO text first.
bool isOtherDateLiteral(std::string_view literal);

// Days since 1970-01-01 (the runtime's civil day count); weekday: 0 Sunday .. 6 Saturday.
long long dayNumber(int year, int month, int day);
DateTime fromDayNumber(long long days);
int weekday(long long days);

// Seconds since the same epoch, and back (`hasTime` as given).
long long secondsOf(const DateTime &d);
DateTime fromSeconds(long long seconds, bool hasTime);

// 'YYYY-MM-DD' or, with its time, 'YYYY-MM-DD HH:MM:SS' (and '.fff' when it
// has milliseconds).
std::string isoText(const DateTime &d, bool withTime);

// The current local date and time.
DateTime now();

} // namespace tsql
