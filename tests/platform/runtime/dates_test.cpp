/*
 * Tests the serial calendar behind DateTime and the runtime's date functions. A serial counts days
 * from 30 December 1899, with the time of day as its fraction, and covers years 100 to 9999. The
 * tests cover converting between serials and parts, month lengths in leap years, rounding to the
 * millisecond, the rolling-over DateSerial and TimeSerial, DateAdd, DateDiff, Weekday, DatePart,
 * the clock functions and parseIso. One test checks DateAdd against std::chrono's calendar on 5000
 * random cases from a fixed seed.
 */
#include "platform/runtime/dates.h"

#include "platform/runtime/datetime.h"
#include "runtime_fixture.h"

#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace rt::test {
namespace {

using DatesTest = RuntimeTest;

TEST_F(DatesTest, SerialsOfKnownDates)
{
    struct Case
    {
        DateParts parts;
        double serial;
    };
    // 1900 has no 29 February here, so 1 March 1900 is day 61: day 2 plus the 31 days of January
    // and 28 of February. Before the epoch, 06:00 on day -1 moves the serial a quarter further
    // from zero, to -1.25.
    const std::vector<Case> cases = {
        {{1899, 12, 30}, 0},
        {{1899, 12, 31}, 1},
        {{1900, 1, 1}, 2},
        {{1900, 3, 1}, 61}, // no 29 February 1900
        {{2000, 1, 1}, 36526},
        {{2024, 2, 29}, 45351},
        {{9999, 12, 31}, 2958465},
        {{100, 1, 1}, -657434},
        {{1899, 12, 29}, -1},
        {{2024, 2, 5, 12, 0, 0}, 45327.5},
        {{1899, 12, 30, 6, 0, 0}, 0.25},
        {{1899, 12, 29, 6, 0, 0}, -1.25}, // before the epoch the time still runs forwards
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.serial);
        DateTime d = DateTime::fromParts(c.parts);
        EXPECT_DOUBLE_EQ(d.serial(), c.serial);
        DateParts back = d.parts();
        EXPECT_EQ(back.year, c.parts.year);
        EXPECT_EQ(back.month, c.parts.month);
        EXPECT_EQ(back.day, c.parts.day);
        EXPECT_EQ(back.hour, c.parts.hour);
    }
}

TEST_F(DatesTest, DaysInMonthFollowTheLeapYears)
{
    struct Case
    {
        int year, month, days;
    };
    // Century years are leap years only when divisible by 400: February has 28 days in 1900 and
    // 2100, and 29 in 2000.
    const std::vector<Case> cases = {
        {2025, 1, 31}, {2025, 2, 28}, {2024, 2, 29},  {1900, 2, 28},  {2000, 2, 29},
        {2100, 2, 28}, {2025, 4, 30}, {2025, 11, 30}, {2025, 12, 31}, {100, 2, 28},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        EXPECT_EQ(DaysInMonth(c.year, c.month), c.days);
        // The last day is a date; the day after it is not.
        EXPECT_NO_THROW(DateTime::fromYmd(c.year, c.month, c.days));
        // fromYmd does not roll over; a day past the month's end throws Error.
        EXPECT_THROW(DateTime::fromYmd(c.year, c.month, c.days + 1), Error);
    }
}

TEST_F(DatesTest, PartsRoundToTheMillisecondAndShowTheSecondTheyAreIn)
{
    // 10:30 built from fractions is not exact in binary; it still reads 10:30:00.
    DateTime d(45327.0 + 10.0 / 24 + 30.0 / 1440);
    // Parts are read after rounding to the nearest millisecond, so the tiny binary shortfall does
    // not show up as 10:29:59.
    EXPECT_EQ(Hour(d), 10);
    EXPECT_EQ(Minute(d), 30);
    EXPECT_EQ(Second(d), 0);
    // A hair (less than half a millisecond) before midnight is the next day at 00:00:00.
    DateTime late(45327.0 + 1.0 - 1e-9);
    // 1e-9 of a day is about 0.09 ms, less than half a millisecond, so it rounds up to 00:00 on 6
    // February.
    EXPECT_EQ(Day(late), 6);
    EXPECT_EQ(Hour(late), 0);
    // A server's last datetime of a day, and its last millisecond, are still that day.
    for (const char *text : {"2024-02-05 23:59:59.997", "2024-02-05 23:59:59.999", "2024-02-05 23:59:59.9999"}) {
        SCOPED_TRACE(text);
        DateTime last;
        ASSERT_TRUE(DateTime::parseIso(text, last));
        EXPECT_EQ(Day(last), 5);
        EXPECT_EQ(Hour(last), 23);
        EXPECT_EQ(Second(last), 59);
        DateTime whole;
        ASSERT_TRUE(DateTime::parseIso("2024-02-05 23:59:59", whole));
        EXPECT_LT(whole, last) << "a time keeps its milliseconds apart from the whole second";
        // Only three fractional digits are kept, and a fourth is cut off rather than rounded. So
        // .9999 prints as .999 and stays on the 5th.
        EXPECT_EQ(last.toIso(), std::string(text).substr(0, 23));
    }
}

TEST_F(DatesTest, InvalidPartsAreError5)
{
    // Each row breaks one limit: a day the month lacks, month 0 or 13, day 0, a year below 100 or
    // above 9999, or an hour, minute or second one past its top.
    const std::vector<DateParts> bad = {
        {2024, 2, 30}, {2023, 2, 29}, {2024, 13, 1},          {2024, 0, 1},           {2024, 1, 0},
        {99, 1, 1},    {10000, 1, 1}, {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0}, {2024, 1, 1, 0, 0, 60},
    };
    for (const DateParts &p : bad) {
        SCOPED_TRACE(testing::Message() << p.year << "-" << p.month << "-" << p.day << " " << p.hour << ":" << p.minute
                                        << ":" << p.second);
        EXPECT_EQ(errorOf([&] { DateTime::fromParts(p); }), 5);
    }
}

TEST_F(DatesTest, SerialsOutsideTheCalendarOverflow)
{
    // 2958466 is one day past 31 December 9999, and -657436 is before 1 January 100. Reading the
    // parts of either, or of NaN, is error 6.
    for (double serial : {1e10, -1e10, 2958466.0, -657436.0, std::nan("")}) {
        SCOPED_TRACE(serial);
        EXPECT_EQ(errorOf([&] { DateTime(serial).parts(); }), 6);
    }
    // Serials inside the first and last days still fall in years 100 and 9999, whatever their
    // time.
    EXPECT_EQ(Year(DateTime(2958465.5)), 9999);
    EXPECT_EQ(Year(DateTime(-657434.5)), 100);
}

TEST_F(DatesTest, DateSerialRollsOver)
{
    struct Case
    {
        int y, m, d;
        DateParts expected;
    };
    // Months outside 1 to 12 carry into the year, and days carry into the months. For example, day
    // 366 of December 2024 is 365 days after 1 December, which lands on 1 December 2025 because
    // 2025 has no 29 February. Years 0 to 99 are read as two-digit years; 100 and above are taken
    // as written.
    const std::vector<Case> cases = {
        {2024, 2, 5, {2024, 2, 5}},    {2024, 13, 1, {2025, 1, 1}},
        {2024, 0, 1, {2023, 12, 1}},   {2024, -1, 15, {2023, 11, 15}},
        {2024, 25, 1, {2026, 1, 1}},   {2024, 3, 0, {2024, 2, 29}}, // day 0: last day of the previous month
        {2023, 3, 0, {2023, 2, 28}},   {2024, 1, 0, {2023, 12, 31}},
        {2024, 1, 32, {2024, 2, 1}},   {2024, 2, 30, {2024, 3, 1}},
        {2024, 1, -1, {2023, 12, 30}}, {2024, 12, 366, {2025, 12, 1}},
        {24, 2, 5, {2024, 2, 5}}, // two-digit years: 0-29 are 20xx
        {29, 1, 1, {2029, 1, 1}},      {30, 1, 1, {1930, 1, 1}},
        {99, 12, 31, {1999, 12, 31}},  {100, 1, 1, {100, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "DateSerial(" << c.y << "," << c.m << "," << c.d << ")");
        DateTime r = DateSerial(c.y, c.m, c.d);
        EXPECT_EQ(Year(r), c.expected.year);
        EXPECT_EQ(Month(r), c.expected.month);
        EXPECT_EQ(Day(r), c.expected.day);
        EXPECT_EQ(r.serial(), std::trunc(r.serial())) << "no time part";
    }
    // Rolling past 31 December 9999 or back before year 100 is error 5.
    EXPECT_EQ(errorOf([] { DateSerial(9999, 12, 32); }), 5);
    EXPECT_EQ(errorOf([] { DateSerial(100, 0, 1); }), 5);
}

TEST_F(DatesTest, TimeSerialRollsOver)
{
    // TimeSerial carries the same way and keeps whole days: 25 hours gives 1 + 1/24, and 10:61:61
    // gives 11:02:01.
    EXPECT_DOUBLE_EQ(TimeSerial(12, 0, 0).serial(), 0.5);
    EXPECT_DOUBLE_EQ(TimeSerial(0, 90, 0).serial(), 1.5 / 24);
    EXPECT_DOUBLE_EQ(TimeSerial(25, 0, 0).serial(), 1 + 1.0 / 24);
    DateTime t = TimeSerial(10, 61, 61);
    EXPECT_EQ(Hour(t), 11);
    EXPECT_EQ(Minute(t), 2);
    EXPECT_EQ(Second(t), 1);
    // Before midnight of day zero: 23:00 of 29 December 1899.
    DateTime before = TimeSerial(-1, 0, 0);
    EXPECT_EQ(Day(before), 29);
    EXPECT_EQ(Hour(before), 23);
}

TEST_F(DatesTest, DateAddClampsMonthEnds)
{
    struct Case
    {
        const char *interval;
        double n;
        DateTime from;
        DateTime expected;
    };
    // The month intervals clamp the day to the target month's last day: 'm', 'q' as three months
    // and 'yyyy' as twelve. 'y', 'w' and 'd' all add days, 'ww' adds weeks, and 'h', 'n' and 's'
    // add hours, minutes and seconds. A fractional n is cut to whole units towards zero, so 1.9
    // adds one day and -1.9 subtracts one.
    const std::vector<Case> cases = {
        {"m", 1, at(2024, 1, 31), at(2024, 2, 29)},
        {"m", 1, at(2023, 1, 31), at(2023, 2, 28)},
        {"m", 1, at(2024, 3, 31), at(2024, 4, 30)},
        {"m", -1, at(2024, 3, 31), at(2024, 2, 29)},
        {"m", 12, at(2024, 2, 29), at(2025, 2, 28)},
        {"m", -13, at(2024, 1, 15), at(2022, 12, 15)},
        {"M", 2, at(2024, 12, 31, 10, 30), at(2025, 2, 28, 10, 30)}, // keeps the time
        {"yyyy", 1, at(2024, 2, 29), at(2025, 2, 28)},
        {"yyyy", -4, at(2024, 2, 29), at(2020, 2, 29)},
        {"q", 1, at(2024, 11, 30), at(2025, 2, 28)},
        {"d", 1, at(2024, 2, 28), at(2024, 2, 29)},
        {"d", 1, at(2023, 12, 31), at(2024, 1, 1)},
        {"d", -1, at(2024, 3, 1), at(2024, 2, 29)},
        {"d", 1.9, at(2024, 3, 1), at(2024, 3, 2)}, // whole days only
        {"d", -1.9, at(2024, 3, 2), at(2024, 3, 1)},
        {"y", 10, at(2024, 1, 1), at(2024, 1, 11)},
        {"w", 3, at(2024, 1, 1), at(2024, 1, 4)},
        {"ww", 2, at(2024, 1, 1), at(2024, 1, 15)},
        {"h", 25, at(2024, 1, 1, 0, 0), at(2024, 1, 2, 1, 0)},
        {"h", -1, at(2024, 1, 1, 0, 30), at(2023, 12, 31, 23, 30)},
        {"n", 90, at(2024, 1, 1, 23, 0), at(2024, 1, 2, 0, 30)},
        {"s", 59, at(2024, 1, 1, 0, 0, 1), at(2024, 1, 1, 0, 1, 0)},
        {"d", 1, at(1899, 12, 29, 6, 0), at(1899, 12, 30, 6, 0)}, // across the epoch
        {"d", -1, at(1899, 12, 30, 6, 0), at(1899, 12, 29, 6, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " " << c.n << " " << c.from.toIso());
        EXPECT_EQ(DateAdd(c.interval, c.n, c.from).toIso(), c.expected.toIso());
    }
    // An unknown interval, or a result outside years 100 to 9999, is error 5.
    EXPECT_EQ(errorOf([] { DateAdd("x", 1, at(2024, 1, 1)); }), 5);
    EXPECT_EQ(errorOf([] { DateAdd("yyyy", 1, at(9999, 6, 1)); }), 5);
    EXPECT_EQ(errorOf([] { DateAdd("d", -1, at(100, 1, 1)); }), 5);
}

// A server's datetime keeps milliseconds and the dialect's DATEADD keeps
// them; so does the runtime's: a line at 23:59:59.997 moved a day is still
// its day's last instant.
TEST_F(DatesTest, DateAddKeepsTheMilliseconds)
{
    struct Case
    {
        const char *interval;
        double n;
        DateTime from;
        const char *expected;
    };
    // Day, hour, minute and second steps keep the millisecond part exactly. Month steps clamp the
    // day and also keep it: 31 December plus two months is 28 February 2026 at 23:59:59.997.
    const std::vector<Case> cases = {
        {"d", 1, at(2025, 12, 31, 23, 59, 59, 997), "2026-01-01 23:59:59.997"},
        {"d", -1, at(2026, 3, 1, 0, 0, 0, 1), "2026-02-28 00:00:00.001"},
        {"m", 2, at(2025, 12, 31, 23, 59, 59, 997), "2026-02-28 23:59:59.997"},
        {"yyyy", 1, at(2024, 2, 29, 12, 0, 0, 500), "2025-02-28 12:00:00.500"},
        {"ww", 1, at(2026, 2, 1, 0, 0, 0, 50), "2026-02-08 00:00:00.050"},
        {"h", 1, at(2025, 12, 31, 23, 59, 59, 997), "2026-01-01 00:59:59.997"},
        {"n", -1, at(2026, 1, 1, 0, 0, 30, 999), "2025-12-31 23:59:30.999"},
        {"s", 1, at(2025, 12, 31, 23, 59, 59, 997), "2026-01-01 00:00:00.997"},
        {"d", 1, at(1899, 12, 29, 6, 0, 0, 250), "1899-12-30 06:00:00.250"}, // across the epoch
        {"d", -1, at(1899, 12, 30, 6, 0, 0, 250), "1899-12-29 06:00:00.250"},
        {"d", 1, at(2026, 2, 1), "2026-02-02"}, // a date without a time stays one
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " " << c.n << " " << c.from.toIso());
        EXPECT_EQ(DateAdd(c.interval, c.n, c.from).toIso(), c.expected);
    }
}

// Random dates and intervals against the standard library's calendar: the
// instant in milliseconds moved by whole units, months clamped to the
// target month's last day.
TEST_F(DatesTest, DateAddAgreesWithTheStandardCalendar)
{
    using namespace std::chrono;
    // A fixed seed makes any failure replayable; the failure message prints the seed.
    const unsigned seed = 132;
    std::mt19937 rng(seed);
    const char *const intervals[] = {"yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s"};
    for (int round = 0; round < 5000; ++round) {
        // Years 1950 to 2049 and days 1 to 31. The next line moves an impossible day, such as 31
        // April, to the month's last day.
        const year_month_day day{year(1950 + int(rng() % 100)), month(1 + rng() % 12),
                                 std::chrono::day(1 + rng() % 31)};
        const year_month_day from = day.ok() ? day : year_month_day(day.year() / day.month() / last);
        // One case in four has no time of day, so date-only values are covered. The others take a
        // random millisecond of the day.
        const long long ms = rng() % 4 == 0 ? 0 : (long long)(rng() % 86400000);
        const std::string interval = intervals[rng() % std::size(intervals)];
        // n runs from -500 to 500.
        const int n = int(rng() % 1001) - 500;

        sys_time<milliseconds> expected;
        const milliseconds time{ms};
        if (interval == "yyyy" || interval == "q" || interval == "m") {
            const int per = interval == "yyyy" ? 12 : interval == "q" ? 3 : 1;
            // chrono adds months without fixing the day, so a result such as 31 February is
            // clamped to the month's last day, as DateAdd does.
            year_month_day to = from + months(n * per);
            if (!to.ok())
                to = to.year() / to.month() / last;
            expected = sys_days(to) + time;
        } else {
            milliseconds unit = days(1); // "d", "y", "w"
            if (interval == "ww")
                unit = days(7);
            else if (interval == "h")
                unit = hours(1);
            else if (interval == "n")
                unit = minutes(1);
            else if (interval == "s")
                unit = seconds(1);
            // The other intervals add n whole units to the instant, crossing days when they must.
            expected = sys_days(from) + time + unit * n;
        }
        // The expected instant is split into calendar day and time of day so it can be compared
        // part by part.
        const year_month_day wantDay{floor<days>(expected)};
        const hh_mm_ss<milliseconds> wantTime{expected - floor<days>(expected)};

        // The start is built from the same day and milliseconds: ms / 3600000 gives the hours,
        // then come minutes, seconds and milliseconds.
        const DateTime start = at(int(from.year()), int(unsigned(from.month())), int(unsigned(from.day())),
                                  int(ms / 3600000), int(ms / 60000 % 60), int(ms / 1000 % 60), int(ms % 1000));
        const DateParts got = DateAdd(interval, n, start).parts();
        const bool same = got.year == int(wantDay.year()) && got.month == int(unsigned(wantDay.month())) &&
                          got.day == int(unsigned(wantDay.day())) && got.hour == int(wantTime.hours().count()) &&
                          got.minute == int(wantTime.minutes().count()) &&
                          got.second == int(wantTime.seconds().count()) &&
                          got.millisecond == int(wantTime.subseconds().count());
        if (!same) {
            ADD_FAILURE() << "seed " << seed << ", round " << round << ": DateAdd(\"" << interval << "\", " << n << ", "
                          << start.toIso() << ") gave " << DateAdd(interval, n, start).toIso();
            // Stopping at the first mismatch gives one report per fault instead of thousands.
            return;
        }
    }
}

TEST_F(DatesTest, DateDiffCountsBoundaries)
{
    struct Case
    {
        const char *interval;
        DateTime a, b;
        long long expected;
    };
    // DateDiff counts the interval boundaries crossed from a to b, not the elapsed time. 31
    // December to 1 January is one year, while 1 January to 31 December of the same year is none.
    // 'w' counts whole seven-day spans instead: 13 days give 1 and 14 give 2. 'ww' counts week
    // starts, Sunday by default. The result is negative when b comes before a.
    const std::vector<Case> cases = {
        {"yyyy", at(2023, 12, 31), at(2024, 1, 1), 1},
        {"yyyy", at(2024, 1, 1), at(2024, 12, 31), 0},
        {"yyyy", at(2024, 1, 1), at(2020, 12, 31), -4},
        {"q", at(2024, 3, 31), at(2024, 4, 1), 1},
        {"m", at(2024, 1, 31), at(2024, 2, 1), 1},
        {"m", at(2024, 1, 1), at(2024, 1, 31), 0},
        {"m", at(2024, 3, 15), at(2023, 3, 15), -12},
        {"d", at(2024, 1, 1, 23, 59), at(2024, 1, 2, 0, 1), 1},
        {"d", at(2024, 1, 1), at(2024, 3, 1), 60},
        {"d", at(2024, 3, 1), at(2024, 1, 1), -60},
        {"d", at(1899, 12, 29, 18, 0), at(1899, 12, 30, 6, 0), 1},
        {"w", at(2024, 1, 1), at(2024, 1, 14), 1},
        {"w", at(2024, 1, 1), at(2024, 1, 15), 2},
        {"ww", at(2024, 1, 6), at(2024, 1, 7), 1}, // Saturday to Sunday
        {"ww", at(2024, 1, 7), at(2024, 1, 13), 0},
        {"h", at(2024, 1, 1, 10, 59), at(2024, 1, 1, 11, 0), 1},
        {"h", at(2024, 1, 1, 11, 0), at(2024, 1, 1, 10, 59), -1},
        {"n", at(2024, 1, 1, 10, 0, 59), at(2024, 1, 1, 10, 1, 0), 1},
        {"s", at(2024, 1, 1), at(2024, 1, 2), 86400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " " << c.a.toIso() << " -> " << c.b.toIso());
        EXPECT_EQ(DateDiff(c.interval, c.a, c.b), c.expected);
    }
    // The fourth argument sets the first day of the week; with 2, Monday 8 January starts a week.
    EXPECT_EQ(DateDiff("ww", at(2024, 1, 7), at(2024, 1, 8), 2), 1); // weeks from Monday
    EXPECT_EQ(errorOf([] { DateDiff("zz", at(2024, 1, 1), at(2024, 1, 2)); }), 5);
}

TEST_F(DatesTest, WeekdayAndParts)
{
    struct Case
    {
        DateTime d;
        int sunday, monday;
    };
    // Weekday numbers Sunday as 1 by default, and Monday as 1 when the second argument is 2. The
    // 1899-12-29 12:00 row checks that a negative serial with a time still falls on a Friday.
    const std::vector<Case> cases = {
        {at(2024, 2, 4), 1, 7},   // Sunday
        {at(2024, 2, 5), 2, 1},   // Monday
        {at(2024, 2, 10), 7, 6},  // Saturday
        {at(1899, 12, 30), 7, 6}, // day zero was a Saturday
        {at(1899, 12, 29, 12), 6, 5}, {at(2000, 1, 1), 7, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.d.toIso());
        EXPECT_EQ(Weekday(c.d), c.sunday);
        EXPECT_EQ(Weekday(c.d, 2), c.monday);
        EXPECT_EQ(DatePart("w", c.d), c.sunday);
    }
    DateTime d = at(2024, 11, 5, 13, 4, 5);
    EXPECT_EQ(DatePart("yyyy", d), 2024);
    EXPECT_EQ(DatePart("q", d), 4);
    EXPECT_EQ(DatePart("m", d), 11);
    EXPECT_EQ(DatePart("d", d), 5);
    // Day of the year: 2024 has 305 days through October, plus 5.
    EXPECT_EQ(DatePart("y", d), 310);
    EXPECT_EQ(DatePart("h", d), 13);
    EXPECT_EQ(DatePart("n", d), 4);
    EXPECT_EQ(DatePart("s", d), 5);
    // Week 1 ends on Saturday 6 January 2024, so Sunday 7 January starts week 2.
    EXPECT_EQ(DatePart("ww", at(2024, 1, 6)), 1);
    EXPECT_EQ(DatePart("ww", at(2024, 1, 7)), 2);
    // 0 is not accepted as the first day of the week.
    EXPECT_EQ(errorOf([] { Weekday(at(2024, 1, 1), 0); }), 5);
}

TEST_F(DatesTest, ClockFunctionsAgree)
{
    DateTime now = Now();
    DateTime today = Date();
    DateTime time = Time();
    // Date() has no fraction, and Time() has no whole days.
    EXPECT_EQ(today.serial(), std::trunc(today.serial()));
    EXPECT_LT(time.serial(), 1.0);
    EXPECT_GE(time.serial(), 0.0);
    // Allow for the clock passing midnight between the calls.
    EXPECT_LE(std::fabs(now.dateOnly().serial() - today.serial()), 1.0);
}

// The database's date texts, read the quick way ("YYYY-MM-DD" and
// "YYYY-MM-DD HH:MM:SS") or the general one (a "T", no seconds, a fraction),
// give the same dates; anything else, or a day the calendar lacks, is no date.
TEST_F(DatesTest, IsoTextsTheDatabaseGives)
{
    // Each row gives a text, whether parseIso must accept it and, if it does, the parts it must
    // give. Fractional seconds are accepted but not compared. Slashes, a trailing space, a
    // one-digit day, 24:00:00 and 29 February of a common year are all rejected.
    struct Caso
    {
        const char *texto;
        bool fecha;
        int y, m, d, h, mi, s;
    } casos[] = {
        {"2026-12-31", true, 2026, 12, 31, 0, 0, 0},
        {"2024-02-29 23:59:58", true, 2024, 2, 29, 23, 59, 58},
        {"2024-02-29T23:59:58", true, 2024, 2, 29, 23, 59, 58},
        {"2024-02-29 23:59", true, 2024, 2, 29, 23, 59, 0},
        {"2024-02-29 23:59:58.750", true, 2024, 2, 29, 23, 59, 58},
        {"0100-01-01", true, 100, 1, 1, 0, 0, 0},
        {"2023-02-29", false, 0, 0, 0, 0, 0, 0},
        {"2026-13-01", false, 0, 0, 0, 0, 0, 0},
        {"2026-12-31 24:00:00", false, 0, 0, 0, 0, 0, 0},
        {"2026-12-31 23:5x:00", false, 0, 0, 0, 0, 0, 0},
        {"2026/12/31", false, 0, 0, 0, 0, 0, 0},
        {"2026-12-31 ", false, 0, 0, 0, 0, 0, 0},
        {"2026-12-3", false, 0, 0, 0, 0, 0, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        DateTime t;
        ASSERT_EQ(DateTime::parseIso(c.texto, t), c.fecha);
        if (!c.fecha)
            continue;
        const DateParts p = t.parts();
        EXPECT_EQ(std::vector<int>({p.year, p.month, p.day, p.hour, p.minute, p.second}),
                  std::vector<int>({c.y, c.m, c.d, c.h, c.mi, c.s}));
    }
}

} // namespace
} // namespace rt::test
