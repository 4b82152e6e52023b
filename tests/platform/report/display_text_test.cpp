// The texts of dates and whole-cent amounts are written without the
// runtime's Format; they must be exactly what Format writes.
#include "platform/report/display_text.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/format.h"
#include "platform/runtime/regional.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>

namespace report {
namespace {

std::vector<rt::Currency> amounts()
{
    std::vector<rt::Currency> out;
    for (std::int64_t raw :
         {0LL, 100LL, -100LL, 5000LL, -5000LL, 9999900LL, 10000000LL, -10000000LL, 123456789000LL, -98765432100LL,
          922337203685477500LL, -922337203685477500LL, 50LL, -50LL, 1LL, -1LL, 12345LL, -12355LL, 99999999LL})
        out.push_back(rt::Currency::fromRaw(raw));
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::int64_t> cents(-2'000'000'000'000LL, 2'000'000'000'000LL);
    std::uniform_int_distribution<int> rest(0, 99);
    for (int i = 0; i < 20000; ++i)
        out.push_back(rt::Currency::fromRaw(cents(random) * 100 + (i % 4 == 0 ? rest(random) : 0)));
    return out;
}

std::vector<rt::DateTime> dates()
{
    std::vector<rt::DateTime> out;
    for (auto [y, m, d] : std::vector<std::tuple<int, int, int>>{
             {100, 1, 1}, {999, 12, 31}, {1000, 1, 1}, {1899, 12, 30}, {1900, 2, 28}, {2024, 2, 29}, {9999, 12, 31}})
        out.push_back(rt::DateTime::fromYmd(y, m, d));
    std::mt19937 random(11);
    std::uniform_int_distribution<int> serial(-600000, 2900000);
    for (int i = 0; i < 20000; ++i) {
        const double s = serial(random);
        out.push_back(rt::DateTime(i % 5 == 0 ? s + 0.5 : s)); // some with a time of day
    }
    return out;
}

TEST(DisplayText, DatesAndAmountsAreTheRuntimesFormat)
{
    const rt::RegionalSettings saved = rt::regional();
    for (auto [decimal, thousands] : {std::pair{",", "."}, std::pair{".", ","}}) {
        rt::regional().decimalSymbol = decimal;
        rt::regional().thousandsSymbol = thousands;
        for (const rt::Currency &c : amounts()) {
            const rt::Variant v(c);
            const std::string expected = rt::Format(v, "#,##0.00");
            ASSERT_EQ(display(v, "#,##0.00"), expected) << c.raw();
            ASSERT_EQ(display(v, ""), rt::formatNumber(c, "#,##0.00")) << c.raw();
        }
        for (const rt::DateTime &d : dates()) {
            const rt::Variant v(d);
            ASSERT_EQ(display(v, "dd/mm/yyyy"), rt::Format(v, "dd/mm/yyyy")) << d.serial();
            ASSERT_EQ(display(v, ""), rt::formatDate(d, d.dateOnly() == d ? "dd/mm/yyyy" : "dd/mm/yyyy hh:nn"))
                << d.serial();
        }
    }
    rt::regional() = saved;
}

} // namespace
} // namespace report
