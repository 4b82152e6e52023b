#include "platform/runtime/random.h"

#include <gtest/gtest.h>

#include <set>

namespace rt::test {
namespace {

TEST(RandomTest, ANegativeArgumentRestartsTheSameSequence)
{
    Rnd(-1.0f);
    const float a = Rnd();
    const float b = Rnd();
    EXPECT_EQ(Rnd(0.0f), b);
    Rnd(-1.0f);
    EXPECT_EQ(Rnd(), a);
    EXPECT_EQ(Rnd(), b);
    EXPECT_NE(a, b);
}

TEST(RandomTest, ValuesStayInTheHalfOpenUnitRangeAndSpread)
{
    Randomize(42.0);
    std::set<int> tenths;
    for (int i = 0; i < 2000; ++i) {
        const float value = Rnd();
        ASSERT_GE(value, 0.0f);
        ASSERT_LT(value, 1.0f);
        tenths.insert(static_cast<int>(value * 10));
    }
    EXPECT_EQ(tenths.size(), 10u);
}

TEST(RandomTest, TheSameSeedGivesTheSameFiguresAndAnotherSeedOthers)
{
    Rnd(-3.0f);
    Randomize(7.0);
    const float first = Rnd();
    Rnd(-3.0f);
    Randomize(7.0);
    EXPECT_EQ(Rnd(), first);
    Rnd(-3.0f);
    Randomize(1234.5);
    EXPECT_NE(Rnd(), first);
}

} // namespace
} // namespace rt::test
