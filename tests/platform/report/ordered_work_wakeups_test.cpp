// The threads of makeInOrder are woken only for what each waits for: the
// caller for the next piece, a worker for room in the window. Whatever the
// pieces' and the caller's speeds, every piece arrives once, in order, and
// the run ends; one that stalled would hang the test.
#include "platform/report/ordered_work.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace report {
namespace {

TEST(MakeInOrderWakeups, RandomSpeedsOnBothSidesKeepEveryPieceInOrder)
{
    std::mt19937 random(95);
    for (int round = 0; round < 40; ++round) {
        // Around the window's size (four pieces a worker) and well past it.
        const std::size_t count = std::size_t(random() % 80) + (round % 4 == 0 ? 400 : 0);
        std::vector<int> makeDelay(count), takeDelay(count);
        for (std::size_t i = 0; i < count; ++i) {
            makeDelay[i] = random() % 4 == 0 ? int(random() % 300) : 0;
            takeDelay[i] = random() % 6 == 0 ? int(random() % 300) : 0;
        }
        std::string joined, expected;
        std::size_t taken = 0;
        makeInOrder(
            count,
            [&](std::size_t i) {
                std::this_thread::sleep_for(std::chrono::microseconds(makeDelay[i]));
                return std::to_string(i) + ",";
            },
            [&](const std::string &piece) {
                std::this_thread::sleep_for(std::chrono::microseconds(takeDelay[taken++]));
                joined += piece;
            });
        for (std::size_t i = 0; i < count; ++i)
            expected += std::to_string(i) + ",";
        ASSERT_EQ(joined, expected) << "round " << round << ", " << count << " pieces";
    }
}

} // namespace
} // namespace report
