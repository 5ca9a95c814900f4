/*
 * Pins down the rectangle arithmetic and the double-to-integer clamp at their edges. Rectangles
 * are treated as half-open, so two that merely touch share nothing, and a result without area
 * comes back as the null rectangle. NaN and infinite inputs must give a defined answer in the
 * finiteness, overlap and clamping checks.
 */
#include <gtest/gtest.h>

#include "platform/core/Geometry.h"

using namespace quill;

TEST(Rect, ContainmentIsHalfOpen) {
    // Covers x from 10 up to but not including 40, and y from 20 up to but not including 60.
    const Rect r(10, 20, 30, 40);
    struct Case {
        Point p;
        bool inside;
    } cases[] = {
        {{10, 20}, true}, {{39.999, 59.999}, true}, {{40, 30}, false}, {{20, 60}, false}, {{9.999, 30}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << "," << c.p.y;
    // A rectangle with a negative size is standardised first.
    EXPECT_TRUE(Rect(40, 60, -30, -40).contains(Point{10, 20}));
    // With zero width even x = 0 is outside, since 0 < 0 fails.
    EXPECT_FALSE(Rect(0, 0, 0, 10).contains(Point{0, 5}));
}

TEST(Rect, IntersectionNeedsPositiveArea) {
    const Rect a(0, 0, 10, 10);
    EXPECT_FALSE(a.intersects(Rect(10, 0, 5, 5)));   // touching edge
    EXPECT_FALSE(a.intersects(Rect(10, 10, 5, 5)));  // touching corner
    EXPECT_TRUE(a.intersection(Rect(10, 0, 5, 5)).isNull());
    EXPECT_TRUE(a.intersects(Rect(9.5, 9.5, 5, 5)));
    // Overlap runs from the larger start to the smaller end: x from 5 to 10, y from 0 to 5.
    EXPECT_EQ(a.intersection(Rect(5, -5, 10, 10)), Rect(5, 0, 5, 5));
    EXPECT_FALSE(a.intersects(Rect::null()));
}

TEST(Rect, EmptyNullAndFinite) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(Rect(0, 0, 0, 5).isEmpty());
    EXPECT_TRUE(Rect(0, 0, nan, 5).isEmpty());
    // A negative size still spans area once standardised, so only a zero or NaN size counts as
    // empty here.
    EXPECT_FALSE(Rect(0, 0, -3, 5).isEmpty());
    EXPECT_TRUE(Rect::null().isNull());
    EXPECT_TRUE(Rect::null().isEmpty());
    EXPECT_TRUE(Rect(0, 0, 10, 10).isFinite());
    for (const Rect& r : {Rect(nan, 0, 1, 1), Rect(0, inf, 1, 1), Rect(0, 0, -inf, 1), Rect(0, 0, 1, nan)}) {
        EXPECT_FALSE(r.isFinite());
        EXPECT_FALSE(r.intersects(Rect(-1e9, -1e9, 2e9, 2e9)));
    }
}

TEST(Rect, InsetOffsetAndUnion) {
    EXPECT_EQ(Rect(0, 0, 10, 10).insetBy(2, 3), Rect(2, 3, 6, 4));
    // Taking 6 from both sides leaves a width of 10 - 12 = -2, which must end as null and not as a
    // flipped rectangle.
    EXPECT_TRUE(Rect(0, 0, 10, 10).insetBy(6, 0).isNull());
    EXPECT_EQ(Rect(0, 0, 10, 10).insetBy(-1, -1), Rect(-1, -1, 12, 12));
    EXPECT_EQ(Rect(0, 0, 10, 10).offsetBy(5, -5), Rect(5, -5, 10, 10));
    EXPECT_EQ(Rect(0, 0, 1, 1).united(Rect(4, 5, 1, 1)), Rect(0, 0, 5, 6));
    EXPECT_EQ(Rect::null().united(Rect(1, 2, 3, 4)), Rect(1, 2, 3, 4));
}

TEST(ClampToInteger, NeverUndefined) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double v;
        long long expect;
    } cases[] = {
        {std::nan(""), 2}, {inf, 2048}, {-inf, 2}, {1e300, 2048}, {-1e300, 2}, {17.9, 17}, {2, 2}, {2048, 2048},
    };
    // Converting NaN or an out-of-range double to an integer is undefined in C++, so the bounds
    // have to apply before the cast. NaN lands on the lower bound, and 17.9 is cut to 17.
    for (const auto& c : cases) EXPECT_EQ(clampToInteger(c.v, 2, 2048), c.expect) << c.v;
}
