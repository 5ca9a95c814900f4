/*
 * Runs pixelsCovering over a table of rectangles and divisors. The edges are divided, the minimum
 * is rounded down and the maximum up, and the size is the difference between the two.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/DevicePixels.h"

namespace quill {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(DevicePixels, CoverEveryPixelTheRectangleTouches) {
    struct Row {
        const char* what;
        Rect rect;
        double divisor;
        // An empty PixelRect is the answer for input that covers nothing or cannot be computed.
        PixelRect expected;
    };
    // For the scale of two, x runs from 3 / 2 = 1.5 to 10 / 2 = 5, giving pixels 1 to 5 and a
    // width of 4. Edges are clamped before the subtraction, so the width can reach two million.
    const Row rows[] = {
        {"whole pixels stay", Rect(2, 3, 10, 20), 1, {2, 3, 10, 20}},
        {"fractions grow outward", Rect(2.5, 3.25, 1, 1), 1, {2, 3, 2, 2}},
        {"negative fractions round down at the minimum", Rect(-2.5, -0.25, 1, 0.5), 1, {-3, -1, 2, 2}},
        {"a negative maximum rounds up toward zero", Rect(-3.75, -3.75, 1.5, 1.5), 1, {-4, -4, 2, 2}},
        {"a tiny sliver is one pixel", Rect(7.999, 0, 0.002, 1), 1, {7, 0, 2, 1}},
        {"halved for a scale of two", Rect(3, 5, 7, 9), 2, {1, 2, 4, 5}},
        {"a negative width counts from its other edge", Rect(10, 0, -4, 2), 1, {6, 0, 4, 2}},
        {"huge edges are held at a million", Rect(-1e300, 0, 2e300, 1), 1, {-1'000'000, 0, 2'000'000, 1}},
        {"an infinite edge is held too", Rect(0, 0, inf, 1), 1, {0, 0, 1'000'000, 1}},
        {"NaN origin gives nothing", Rect(nan, 0, 5, 5), 1, {}},
        {"NaN size gives nothing", Rect(0, 0, 5, nan), 1, {}},
        {"an empty rectangle gives nothing", Rect(4, 4, 0, 3), 1, {}},
        {"a zero divisor gives nothing", Rect(0, 0, 5, 5), 0, {}},
        {"a NaN divisor gives nothing", Rect(0, 0, 5, 5), nan, {}},
    };
    for (const Row& r : rows) EXPECT_EQ(pixelsCovering(r.rect, r.divisor), r.expected) << r.what;
}

}  // namespace
}  // namespace quill
