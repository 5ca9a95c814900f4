#include <gtest/gtest.h>

#include <limits>

#include "platform/core/FrameCadence.h"

namespace quill {
namespace {

// Frames fall due exactly one period apart however late each fires, a stalled loop starts afresh,
// and a new rate counts from the last deadline, never before now.
TEST(FrameCadence, DeadlinesStayExactWhateverTheTimerDoes) {
    FrameCadence cadence(60);
    cadence.start(10);
    // Each frame fires up to a millisecond late: the deadlines stay on the 1/60 s grid.
    for (int k = 1; k <= 600; ++k) {
        const double due = 10 + k / 60.0;
        EXPECT_NEAR(cadence.next(), due, 1e-9) << k;
        EXPECT_NEAR(cadence.fire(due + 0.001 * (k % 2)), due, 1e-9) << k;
    }
    EXPECT_NEAR(cadence.next(), 20 + 1 / 60.0, 1e-9);

    struct Case {
        const char* name;
        double rate;  // set after a frame due at 1.0, at time `at`
        double at;
        double next;  // the next deadline
    };
    const Case cases[] = {
        {"30 to 60 early", 60, 1.001, 1 + 1 / 60.0},
        {"30 to 60 late: at once", 60, 1.02, 1.02},
        {"down to 10", 10, 1.001, 1.1},
        {"held 120", 120, 1.004, 1 + 1 / 120.0},
        {"not finite: 60", std::numeric_limits<double>::quiet_NaN(), 1.0, 1 + 1 / 60.0},
        {"above the range: 480", 1000, 1.0, 1 + 1 / 480.0},
    };
    for (const Case& c : cases) {
        FrameCadence slow(30);
        slow.start(1 - 1 / 30.0);
        slow.fire(1.0005);  // the frame due at 1.0
        slow.setRate(c.rate, c.at);
        EXPECT_NEAR(slow.next(), c.next, 1e-9) << c.name;
    }

    // Stalled for half a second: no burst of missed frames, the next one is a period from now.
    FrameCadence stalled(60);
    stalled.start(0);
    EXPECT_NEAR(stalled.fire(0.5), 1 / 60.0, 1e-12);
    EXPECT_NEAR(stalled.next(), 0.5 + 1 / 60.0, 1e-9);
}

}  // namespace
}  // namespace quill
