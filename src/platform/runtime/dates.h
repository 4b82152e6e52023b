// The runtime's date functions over serial dates (datetime.h).
#pragma once

#include "platform/runtime/datetime.h"

#include <cstdint>
#include <string_view>

namespace rt {

// Rolls over as the runtime: month 13 is January of the next year, month 0
// December of the previous one, day 0 the last day of the previous month,
// day 32 of January is 1 February. Years 0-29 are 2000-2029, 30-99 are
// 1930-1999. Error 5 outside 1 January 100 .. 31 December 9999.
DateTime DateSerial(int year, int month, int day);
// Rolls over too: TimeSerial(25, 0, 0) is one day and one hour.
DateTime TimeSerial(int hour, int minute, int second);

// Intervals "yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s" (any case).
// Adding months keeps the day when the target month has it and otherwise
// takes that month's last day (31 January + 1 month is 29 February 2024).
// The number is truncated to a whole count; the date's milliseconds stay as
// they were. Error 5 for an unknown interval or a result out of range.
DateTime DateAdd(std::string_view interval, double number, DateTime date);

// Number of interval boundaries crossed from `from` to `to` (negative when
// `to` is earlier): DateDiff("yyyy", 31/12/2023, 1/1/2024) is 1. "ww"
// counts the weeks' first days (Sunday unless told otherwise), "w" whole
// weeks of seven days.
std::int64_t DateDiff(std::string_view interval, DateTime from, DateTime to, int firstDayOfWeek = 1);

// The part of a date named by an interval, as DatePart.
int DatePart(std::string_view interval, DateTime date, int firstDayOfWeek = 1);

int Year(DateTime date);
int Month(DateTime date);
int Day(DateTime date);
int Hour(DateTime date);
int Minute(DateTime date);
int Second(DateTime date);
// 1 for the first day of the week: Sunday unless `firstDayOfWeek` (1 Sunday
// .. 7 Saturday) says otherwise.
int Weekday(DateTime date, int firstDayOfWeek = 1);

// The present moment, today's date (no time) and the present time on day 0,
// from the local clock.
DateTime Now();
DateTime Date();
DateTime Time();

} // namespace rt
