#include "platform/runtime/format.h"

#include "runtime_fixture.h"

#include <limits>
#include <vector>

namespace rt::test {
namespace {

using FormatTest = RuntimeTest;

struct Case
{
    Variant value;
    const char *pattern;
    const char *expected;
};

void check(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "Format(" << (c.value.isNull() ? std::string("Null") : c.value.toString())
                                        << ", \"" << c.pattern << "\")");
        EXPECT_EQ(Format(c.value, c.pattern), c.expected);
    }
}

TEST_F(FormatTest, NumberPatternsUseTheRegionalMarks)
{
    check({
        {1234.5, "#,##0.00", "1.234,50"},
        {1234567.891, "#,##0.00", "1.234.567,89"},
        {-1234.5, "#,##0.00", "-1.234,50"},
        {0.0, "#,##0.00", "0,00"},
        {0.5, "#,##0.00", "0,50"},
        {999.995, "#,##0.00", "1.000,00"}, // carry through the grouping
        {1234.5, "0.00", "1234,50"},
        {0.125, "0.00", "0,13"}, // Format rounds halves away from zero
        {-0.125, "0.00", "-0,13"},
        {2.5, "0", "3"},
        {1.005, "0.00", "1,01"},  // on the 15-digit decimal value
        {-0.001, "0.00", "0,00"}, // no "-0,00"
        {1234567.0, "#,##0", "1.234.567"},
        {-1234.5, "#,##0", "-1.235"},
        {999.0, "#,##0", "999"},
        {0.4, "#,##0", "0"},
        {123.0, "00000000", "00000123"},
        {123456789.0, "00000000", "123456789"}, // more digits than placeholders: all shown
        {7.0, "0000", "0007"},
        {7.0, "000", "007"},
        {7.0, "00", "07"},
        {5.0, "#####00", "05"},
        {12345.0, "#####00", "12345"},
        {0.5, "#####.00", ",50"}, // no digit before the mark
        {12.345, "#####.00", "12,35"},
        {1234.5, "########0.00", "1234,50"},
        {1234.5, "#######0.00", "1234,50"},
        {1234.5, "#####0.00", "1234,50"},
        {0.0, "###0.00", "0,00"},
        {1234567.0, "###,###,###,###0.", "1.234.567,"},
        {1234.5, "###,###,###,###0.00", "1.234,50"},
        {-1234.5, "############0.00", "-1234,50"},
        {0.5 / 1024 / 1024 * 1048576, "###,###,###,###.#0", ",50"},
        {5.0, "############0.", "5,"},
        {1.25, "#.#", "1,3"},
        {3.0, "#.#", "3,"},
        {0.0, "#.#", ","},
        {1234.5, "###,###,###,###.#0", "1.234,50"},
        {1234.56, "###,##0.00", "1.234,56"},
        {0.125, "0.00%", "12,50%"},
        {1234.5, "0.00E+00", "1,23E+03"},
        {0.00012, "0.00E+00", "1,20E-04"},
        {9.999, "0.00E+00", "1,00E+01"},
        {1234.5, "0.0E-0", "1,2E3"},
        {1234567.0, "#,##0,", "1.235"}, // a comma before the end divides by 1000
        {1234.5, "\"$ \"#,##0.00", "$ 1.234,50"},
        {1234.5, "#,##0.00 \"ARS\"", "1.234,50 ARS"},
        {1234.5, "\"<&>\" 0.0", "<&> 1234,5"}, // quoted marks are text, not a text pattern
        {-5.0, "0.00;(0.00)", "(5,00)"},
        {0.0, "0.00;(0.00);\"cero\"", "cero"},
        {5.0, "0.00;(0.00);\"cero\"", "5,00"},
        {-5.0, "0.00;;\"cero\"", "-5,00"}, // empty negative section: the positive one, signed
        {5.0, "", "5"},
        {1234.5, "", "1234,5"},
    });
}

TEST_F(FormatTest, NamedNumberFormats)
{
    check({
        {1234.5, "Standard", "1.234,50"},
        {1234.5, "Fixed", "1234,50"},
        {0.5, "Fixed", "0,50"},
        {1234.5, "Currency", "$ 1.234,50"},
        {-5.0, "Currency", "-$ 5,00"},
        {0.125, "Percent", "12,50%"},
        {1234.5, "Scientific", "1,23E+03"},
        {1234.5, "General Number", "1234,5"},
        {true, "Yes/No", "Yes"},
        {false, "True/False", "False"},
        {true, "On/Off", "On"},
    });
}

TEST_F(FormatTest, ExactTypesKeepEveryDigit)
{
    check({
        {Currency::parse("0.125"), "0.00", "0,13"},
        {Currency::parse("-0.0001"), "0.0000", "-0,0001"},
        {Currency::fromRaw(std::numeric_limits<std::int64_t>::max()), "#,##0.0000", "922.337.203.685.477,5807"},
        {Currency::fromRaw(std::numeric_limits<std::int64_t>::min()), "#,##0.0000", "-922.337.203.685.477,5808"},
        {Currency::parse("1234.5"), "#,##0.00", "1.234,50"},
        {std::int64_t(9007199254740993), "0", "9007199254740993"},
        {std::numeric_limits<std::int64_t>::min(), "#,##0", "-9.223.372.036.854.775.808"},
        {std::int32_t(-42), "00000", "-00042"},
        {std::int16_t(7), "000", "007"},
        {true, "0", "-1"},
    });
}

TEST_F(FormatTest, NullEmptyAndTexts)
{
    check({
        {Variant::null(), "#,##0.00", ""},
        {Variant::null(), "dd/mm/yyyy", ""},
        {Variant::null(), "0;0;0;\"nada\"", "nada"},
        {Variant(), "", ""},
        {Variant(), "0.00", "0,00"},
        {"1234,5", "#,##0.00", "1.234,50"}, // a numeric text reads regionally
        {"abc", "#,##0.00", "abc"},         // any other text comes back as it is
        {"2024-02-05", "dd/mm/yyyy", "05/02/2024"},
        {"05/02/2024", "yyyymmdd", "20240205"},
        {"hola", "dd/mm/yyyy", "hola"},
        {"texto", "", "texto"},
        {"abc", ">", "ABC"},
        {"ÁBC", "<", "ábc"},
        {"ab", "@@@@@", "   ab"},
        {"ab", "!@@@@@", "ab   "},
        {"abcdef", "@@@", "abcdef"},
        {"12345678", "@@-@@@@@@", "12-345678"},
    });
}

TEST_F(FormatTest, DatePatterns)
{
    const DateTime d = at(2024, 2, 5, 13, 4, 5);
    check({
        {d, "dd/mm/yyyy", "05/02/2024"},
        {d, "yyyy-mm-dd", "2024-02-05"},
        {d, "yyyymmdd", "20240205"},
        {d, "hh:mm:ss", "13:04:05"},
        {d, "hh:nn", "13:04"},
        {d, "hh:mm", "13:04"}, // "m" right after an hour means minutes
        {d, "dd/mm/yy hh:mm", "05/02/24 13:04"},
        {d, "dd/mm/yyyy hh:mm:ss", "05/02/2024 13:04:05"},
        {d, "yyyy-mm-dd hh:nn:ss", "2024-02-05 13:04:05"},
        {d, "DD/MM/YYYY", "05/02/2024"}, // letter case of the pattern does not matter
        {d, "DD/MM/YY", "05/02/24"},
        {d, "HH:MM", "13:04"},
        {DateTime(0.75), "hh:mm", "18:00"}, // a time alone
        {at(2024, 12, 31, 23, 59, 59), "dd/mm/yyyy hh:mm:ss", "31/12/2024 23:59:59"},
        {d, "d/m/yy", "5/2/24"},
        {d, "mmm", "feb"},
        {d, "mmmm", "febrero"},
        {d, "ddd", "lun"},
        {d, "dddd", "lunes"},
        {d, "dddd d \"de\" mmmm", "lunes 5 de febrero"},
        {d, "ddddd", "05/02/2024"},
        {d, "h:nn AM/PM", "1:04 PM"},
        {d, "hh:nn am/pm", "01:04 pm"},
        {d, "h A/P", "1 P"},
        {at(2024, 2, 5, 0, 30), "h:nn AM/PM", "12:30 AM"},
        {d, "q", "1"},
        {d, "w", "2"},
        {d, "y", "36"},
        {d, "ww", "6"},
        {d, "ttttt", "13:04:05"},
        {d, "\"Fecha: \"dd/mm/yyyy", "Fecha: 05/02/2024"},
        {d, "Short Date", "05/02/2024"},
        {d, "Long Date", "lunes, 5 de febrero de 2024"},
        {d, "Medium Date", "05-feb-24"},
        {d, "Long Time", "13:04:05"},
        {d, "Short Time", "13:04"},
        {d, "General Date", "05/02/2024 13:04:05"},
        {d, "", "05/02/2024 13:04:05"},
        {d, "c", "05/02/2024 13:04:05"},
        {45327.0, "dd/mm/yyyy", "05/02/2024"}, // a number takes a date pattern as a serial
        {at(2024, 2, 5), "0.00", "45327,00"},  // and a date a number pattern
        {at(2024, 9, 1), "Long Date", "domingo, 1 de septiembre de 2024"},
    });
}

TEST_F(FormatTest, FollowsOtherRegionalSettings)
{
    RegionalSettings dashes = RegionalSettings::spanishArgentina();
    dashes.shortDate = "dd-mm-yyyy";
    {
        RegionalScope scope(dashes);
        // "/" in a pattern is the regional date separator.
        EXPECT_EQ(Format(at(2024, 2, 5), "dd/mm/yyyy"), "05-02-2024");
    }
    RegionalScope us(RegionalSettings::englishUnitedStates());
    check({
        {1234.5, "#,##0.00", "1,234.50"},
        {1234.5, "Currency", "$ 1,234.50"},
        {at(2024, 2, 5), "Long Date", "Monday, February 5, 2024"},
        {at(2024, 2, 5), "Short Date", "2/5/2024"},
        {1234.5, "", "1234.5"},
    });
}

} // namespace
} // namespace rt::test
