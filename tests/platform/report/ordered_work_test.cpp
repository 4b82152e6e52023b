// Pages made on several threads reach the file in their order, and a
// failure stops the work without losing which piece failed.
#include "platform/report/ordered_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace report {
namespace {

TEST(MakeInOrder, PiecesArriveInOrderWhateverTheirSpeed)
{
    for (std::size_t count : {0u, 1u, 2u, 7u, 500u}) {
        std::string joined, expected;
        makeInOrder(
            count,
            [](std::size_t i) {
                // Early pieces slowest, so later ones are ready first.
                if (i < 16)
                    std::this_thread::sleep_for(std::chrono::microseconds(200 * (16 - i)));
                return std::to_string(i) + ",";
            },
            [&](const std::string &piece) { joined += piece; });
        for (std::size_t i = 0; i < count; ++i)
            expected += std::to_string(i) + ",";
        EXPECT_EQ(joined, expected) << count;
    }
}

TEST(MakeInOrder, AFailedPieceStopsTheOutputAtItsTurn)
{
    std::string joined;
    std::atomic<std::size_t> made{0};
    try {
        makeInOrder(
            1000,
            [&](std::size_t i) {
                ++made;
                if (i == 40)
                    throw std::runtime_error("page 40 unreadable");
                return std::to_string(i) + ",";
            },
            [&](const std::string &piece) { joined += piece; });
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "page 40 unreadable");
    }
    std::string expected;
    for (std::size_t i = 0; i < 40; ++i)
        expected += std::to_string(i) + ",";
    EXPECT_EQ(joined, expected);   // everything before it, nothing after
    EXPECT_LT(made.load(), 1000u); // the workers stopped instead of making the rest
}

TEST(MakeInOrder, AFailedWriteStopsTheWorkers)
{
    std::atomic<std::size_t> made{0};
    std::size_t taken = 0;
    EXPECT_THROW(makeInOrder(
                     100000,
                     [&](std::size_t i) {
                         ++made;
                         return std::to_string(i);
                     },
                     [&](const std::string &) {
                         if (++taken == 3)
                             throw std::runtime_error("disk full");
                     }),
                 std::runtime_error);
    EXPECT_EQ(taken, 3u);
    EXPECT_LT(made.load(), 1000u);
}

} // namespace
} // namespace report
