// The load bots' send times: a late bot keeps its place in the period, and
// the players of a load are spread over it rather than sending in step.
#include "send_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace st {
namespace {

TEST(SendSchedule, NextSendComesAfterNowAndKeepsThePhase) {
    struct Case {
        double due, now, period;
    };
    for (Case c : {Case{250, 100, 100}, Case{100, 100, 100}, Case{100, 130, 100}, Case{100, 199.5, 100},
                   Case{100, 200, 100}, Case{37, 5012.25, 100}, Case{0, 123456, 5000}}) {
        double next = nextSendAfter(c.due, c.now, c.period);
        SCOPED_TRACE(testing::Message() << "due " << c.due << " now " << c.now);
        if (c.due > c.now) {
            EXPECT_EQ(next, c.due);
            continue;
        }
        EXPECT_GT(next, c.now);
        EXPECT_LE(next, c.now + c.period);
        double periods = (next - c.due) / c.period;
        EXPECT_NEAR(periods, std::round(periods), 1e-9);
    }
}

TEST(SendSchedule, BotsHeldUpTogetherDoNotFallIntoStep) {
    // Ready at different points of the period, then all waiting a second
    // for the load to start: they stay as far apart as they were.
    std::vector<double> due{1000, 1023, 1050, 1099};
    std::vector<double> next;
    for (double d : due) next.push_back(nextSendAfter(d, 2500, 100));
    for (std::size_t i = 1; i < next.size(); ++i)
        EXPECT_NEAR(std::fmod(next[i] - next[0] + 100, 100), std::fmod(due[i] - due[0] + 100, 100), 1e-9);
}

TEST(SendSchedule, PlayersOfALoadSpreadOverThePeriod) {
    // 300 rooms of four: no twentieth of the period holds more than twice its share.
    constexpr int kRooms = 300, kSeats = 4, kSlots = 20;
    std::vector<int> slots(kSlots, 0);
    for (int room = 0; room < kRooms; ++room)
        for (int seat = 0; seat < kSeats; ++seat) {
            double phase = sendPhase(room, seat);
            ASSERT_GE(phase, 0);
            ASSERT_LT(phase, 1);
            ++slots[static_cast<std::size_t>(phase * kSlots)];
        }
    EXPECT_LE(*std::max_element(slots.begin(), slots.end()), 2 * kRooms * kSeats / kSlots);
}

}  // namespace
}  // namespace st
