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

// A text literal, apostrophes included, that the server reads as a date:
// the ISO form ('2024-03-01', '2024-03-01 10:30:00.000', '2024-03-01T10:30'),
// '01/03/2024' and the unseparated '20240301' (its time may follow). The
// unseparated form counts only from year 1753, the first the server's
// datetime holds: eight digits below it ('00000123') are the voucher numbers
// the program compares with text columns. Compared with a date column it is
// compared as a date (tsql_date_bound, tsql_date_order).
bool isDateLiteral(std::string_view literal);

// The instant a date stands for, in milliseconds since 1970-01-01: the one
// order of dates whatever text holds them.
long long instantOf(const DateTime &d);

// The bounds a date comparison of a column against a literal is written with
// (expression_writer.cpp): for a date column, the texts around the literal's
// day, whatever form its rows hold it in; for any other column the literal
// itself, or a range no value is in, so that the comparison stays the one
// written. The numbers are written into the translated text.
enum class DateBound {
    Below = 0,      // below every text of the day, above the day before's
    From = 1,       // the day's first text
    Through = 2,    // above every text of the day, below the next day's
    DayFrom = 3,    // the day's own texts: From and Through, for a date column;
    DayThrough = 4, // an empty range otherwise
};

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
