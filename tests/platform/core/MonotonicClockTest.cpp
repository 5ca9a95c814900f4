/*
 * Takes a thousand readings in a row and requires that none is smaller than the one before; equal
 * readings pass.
 */
#include <gtest/gtest.h>

#include "platform/core/MonotonicClock.h"

using namespace quill;

TEST(MonotonicClock, NeverGoesBackwards) {
    double previous = MonotonicClock::now();
    EXPECT_GT(previous, 0);
    for (int i = 0; i < 1000; ++i) {
        const double now = MonotonicClock::now();
        ASSERT_GE(now, previous);
        previous = now;
    }
}
