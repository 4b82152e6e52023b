/*
 * Tests the conversion of text to dates and of dates to text under the regional settings. IsDate,
 * parseDateText and CDate must agree on what is a date and on its value, and dateToText and CStr
 * must print in the order the settings give. Under the fixture's default settings, day comes
 * before month both when reading and when printing. A RegionalScope built inside a test switches
 * to United States settings, which put the month first.
 */
#include "platform/runtime/conversions.h"
#include "platform/runtime/date_text.h"
#include "platform/runtime/dates.h"

#include "runtime_fixture.h"

#include <vector>

namespace rt::test {
namespace {

using DateTextTest = RuntimeTest;

TEST_F(DateTextTest, ReadsUnderTheRegionalOrder)
{
    // Read at run time, so the day-and-month-only case holds in any year.
    const int thisYear = Year(Date());
    struct Case
    {
        const char *text;
        DateTime expected;
    };
    // Separators may be slash, dash or dot. Times may be 24-hour or use AM/PM, and month names may
    // be written out or shortened.
    const std::vector<Case> cases = {
        {"05/02/2024", at(2024, 2, 5)},
        {"5/2/2024", at(2024, 2, 5)},
        {"05-02-2024", at(2024, 2, 5)},
        {"05.02.2024", at(2024, 2, 5)},
        {"  05/02/2024  ", at(2024, 2, 5)},
        {"29/02/2024", at(2024, 2, 29)},
        {"31/12/99", at(1999, 12, 31)}, // two-digit years: 30-99 are 19xx
        {"1/1/29", at(2029, 1, 1)},     // 00-29 are 20xx
        {"1/1/30", at(1930, 1, 1)},
        {"2024-02-05", at(2024, 2, 5)}, // ISO
        {"2024/02/05", at(2024, 2, 5)}, // a leading year is year, month, day
        {"2024-02-05 13:45:10", at(2024, 2, 5, 13, 45, 10)},
        {"2024-02-05T13:45:10", at(2024, 2, 5, 13, 45, 10)},
        {"2024-02-05 13:45:10.123", at(2024, 2, 5, 13, 45, 10, 123)}, // a server's datetime keeps milliseconds
        {"05/02/2024 13:45", at(2024, 2, 5, 13, 45)},
        {"05/02/2024 1:45:30 PM", at(2024, 2, 5, 13, 45, 30)},
        {"05/02/2024 12:00 am", at(2024, 2, 5, 0, 0)},
        {"05/02/2024 3 PM", at(2024, 2, 5, 15, 0)},
        {"13/01/2024", at(2024, 1, 13)},
        {"01/13/2024", at(2024, 1, 13)}, // no month 13: read month first, as the runtime
        {"5 de febrero de 2024", at(2024, 2, 5)},
        {"lunes, 5 de febrero de 2024", at(2024, 2, 5)},
        {"5-feb-2024", at(2024, 2, 5)},
        {"5 Feb 2024", at(2024, 2, 5)},
        {"February 5, 2024", at(2024, 2, 5)},
        {"SEPTIEMBRE 2024", at(2024, 9, 1)},
        {"5 ENE 24", at(2024, 1, 5)},
        {"02/2024", at(2024, 2, 1)},   // month and year
        {"05/02", at(thisYear, 2, 5)}, // day and month of this year
    };
    // All three entry points are checked on each case, so they cannot drift apart.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(IsDate(c.text));
        DateTime d;
        ASSERT_TRUE(parseDateText(c.text, d));
        EXPECT_EQ(d.toIso(), c.expected.toIso());
        EXPECT_EQ(CDate(c.text).toIso(), c.expected.toIso());
    }
}

TEST_F(DateTextTest, TimesAloneAreOnDayZero)
{
    struct Case
    {
        const char *text;
        double serial;
    };
    // A time alone gives a serial below 1: the fraction of a day. For example 6:00 PM is 18/24 =
    // 0.75.
    const std::vector<Case> cases = {
        {"12:00", 0.5}, {"06:00:00", 0.25}, {"6:00 PM", 0.75}, {"00:00", 0.0}, {"23:59:59", 86399.0 / 86400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(IsDate(c.text));
        EXPECT_DOUBLE_EQ(CDate(c.text).serial(), c.serial);
    }
}

TEST_F(DateTextTest, RejectsWhatIsNoDate)
{
    // These all fail: impossible calendar days, bare numbers, out-of-range times, PM after 13
    // o'clock, and text before or after a date. Each must also make CDate raise error 13.
    const std::vector<const char *> cases = {
        "31/02/2024",
        "30/02/2024",
        "29/02/2023",
        "32/01/2024",
        "31/13/2024",
        "13/13/2024",
        "00/01/2024",
        "",
        "   ",
        "abc",
        "12",
        "2024",
        "12.5",
        "12,5",
        "1,5",
        "-5",
        "05/02/2024 25:00",
        "05/02/2024 10:60",
        "05/02/2024 13:00 PM",
        "05//",
        "2024-02-30",
        "1/2/3/4",
        "5 de marzo de abril",
        "05/02/2024x",
        "05/02/20245",
        "hola 05/02/2024",
    };
    for (const char *text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(IsDate(text));
        EXPECT_EQ(errorOf([&] { CDate(text); }), 13);
    }
    // IsDate goes by the Variant's kind: null, default and numeric Variants are no date, and a
    // DateTime is one.
    EXPECT_FALSE(IsDate(Variant::null()));
    EXPECT_FALSE(IsDate(Variant()));
    EXPECT_FALSE(IsDate(45000.0)); // a number is not a date, even if CDate takes it
    EXPECT_TRUE(IsDate(at(2024, 1, 1)));
}

TEST_F(DateTextTest, MonthFirstUnderUnitedStatesSettings)
{
    RegionalScope us(RegionalSettings::englishUnitedStates());
    EXPECT_EQ(CDate("05/02/2024").toIso(), "2024-05-02");
    // Month first fails because there is no month 13, so the day-first reading is used.
    EXPECT_EQ(CDate("13/02/2024").toIso(), "2024-02-13"); // falls back to day first
    EXPECT_FALSE(IsDate("12.5"));
    // Month first makes 02 the month, and February has no 30th.
    EXPECT_FALSE(IsDate("02/30/2024"));
}

TEST_F(DateTextTest, DatesPrintAsTheRuntimePrintsThem)
{
    struct Case
    {
        DateTime d;
        const char *text;
    };
    // Day zero (serial 0) prints only its time, even at midnight. Any other day prints its date,
    // followed by the time only when it has one.
    const std::vector<Case> cases = {
        {at(2024, 2, 5), "05/02/2024"},
        {at(2024, 2, 5, 13, 5, 9), "05/02/2024 13:05:09"},
        {DateTime(0.5), "12:00:00"}, // day zero with a time: time alone
        {DateTime(0.0), "00:00:00"},
        {at(1899, 12, 31), "31/12/1899"},
        {at(1899, 12, 29, 6), "29/12/1899 06:00:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(dateToText(c.d), c.text);
        EXPECT_EQ(CStr(c.d), c.text);
        // What prints also reads back to the same value.
        EXPECT_EQ(CDate(c.text).serial(), c.d.serial());
    }
    RegionalScope us(RegionalSettings::englishUnitedStates());
    // United States printing puts the month first, drops leading zeros and uses a 12-hour clock.
    EXPECT_EQ(CStr(at(2024, 2, 5, 13, 5, 9)), "2/5/2024 1:05:09 PM");
}

} // namespace
} // namespace rt::test
