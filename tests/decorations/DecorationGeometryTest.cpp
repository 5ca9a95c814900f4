#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <utility>

#include "decorations/DecorationGeometry.h"

using namespace quill;
namespace A = DecorationArtwork;

TEST(DecorationGeometry, BoundsGrowTheKindBoxAndScaleAroundTheAnchor) {
    DecorationItem tree{.kind = DecorationKind::tree};
    EXPECT_EQ(A::bounds(tree, {100, 200}), Rect(54, 90, 92, 112));
    tree.scale = 2;
    EXPECT_EQ(A::bounds(tree, {100, 200}), Rect(8, -20, 184, 224));
    tree.scale = 1.5;
    tree.presentationScale = 0.5;  // measured at scale x presentationScale
    EXPECT_EQ(A::bounds(tree, {0, 0}), Rect(-34.5, -82.5, 69, 84));

    const DecorationItem boat{.kind = DecorationKind::boat};
    EXPECT_EQ(A::bounds(boat, {0, 0}), Rect(-33, -74, 66, 76));
    // Every box stands on its anchor, centred (before the margin).
    for (DecorationKind kind : allDecorationKinds) {
        if (kind == DecorationKind::lights) continue;
        const Rect b = A::artworkBox(kind);
        EXPECT_EQ(b.maxY(), 0) << rawValue(kind);
        EXPECT_EQ(b.midX(), 0) << rawValue(kind);
    }
}

TEST(DecorationGeometry, LightStringBoxComesFromSpanAndSag) {
    DecorationItem lights{.kind = DecorationKind::lights};
    lights.span = 180;
    lights.sag = 20;
    EXPECT_EQ(A::bounds(lights, {0, 0}), Rect(-98, -8, 196, 47));
    lights.span = 600;
    lights.sag = 0;
    lights.scale = 0.5;
    EXPECT_EQ(A::bounds(lights, {10, 10}), Rect(10 - 154, 6, 308, 13.5));
}

TEST(DecorationGeometry, ResizeHandleReachesExactly13PointsFromGrownCorners) {
    const DecorationItem tree{.kind = DecorationKind::tree};
    // Box (54, 90, 92, 112) grown by 4: corners (50, 86), (150, 86), (50, 206), (150, 206).
    const Point anchor{100, 200};
    const Point corners[] = {{50, 86}, {150, 86}, {50, 206}, {150, 206}};
    for (Point c : corners) {
        EXPECT_TRUE(A::resizeHandle(tree, anchor, c));
        EXPECT_TRUE(A::resizeHandle(tree, anchor, {c.x, c.y + (c.y < 100 ? -13 : 13)}));
        EXPECT_FALSE(A::resizeHandle(tree, anchor, {c.x, c.y + (c.y < 100 ? -13.01 : 13.01)}));
    }
    EXPECT_TRUE(A::resizeHandle(tree, anchor, {50 + 5, 86 + 12}));      // hypot(5, 12) = 13
    EXPECT_FALSE(A::resizeHandle(tree, anchor, {50 + 9.2, 86 + 9.2}));  // 13.01 away
    EXPECT_FALSE(A::resizeHandle(tree, anchor, {100, 150}));            // inside, far from corners
}

// The sway follows its curve in steps that move the farthest corner a quarter point; a wind too
// light to move it that far leaves the decoration still.
TEST(DecorationGeometry, SwayMovesInQuarterPointStepsAndNotAtAllInALightWind) {
    const DecorationItem tree{.kind = DecorationKind::tree};
    const double reach = std::hypot(46, 110);  // the farthest corner of the tree's box
    const double step = 0.25 / reach;
    double largest = 0;
    int changes = 0;
    double last = A::swayAngle(tree, 0, 280, true);
    for (double t = 0; t < 5; t += 1.0 / 60) {
        const double curve = std::sin(1.5 * t + 4) * A::swayLimit;
        const double angle = A::swayAngle(tree, t, 280, true);
        EXPECT_NEAR(angle, curve, step / 2 + 1e-12) << t;
        EXPECT_NEAR(std::remainder(angle, step), 0, 1e-12) << t;
        largest = std::max(largest, std::abs(angle));
        if (angle != last) ++changes;
        last = angle;
    }
    EXPECT_NEAR(largest, A::swayLimit, step);
    EXPECT_LT(changes, 300);  // fewer than one change a frame even in a gale
    EXPECT_TRUE(A::sways(tree, 280));

    // Light winds: below half a step's worth nothing turns; the scaled-up tree reaches farther.
    DecorationItem big = tree;
    big.scale = 3;
    const double light = 8000 * step / 2 * 0.9;
    EXPECT_FALSE(A::sways(tree, light));
    EXPECT_TRUE(A::sways(big, light));
    for (double t = 0; t < 5; t += 0.05) EXPECT_EQ(A::swayAngle(tree, t, light, true), 0) << t;

    // Never for a light string, without motion, or from a broken clock or wind.
    const DecorationItem lights{.kind = DecorationKind::lights};
    const double nan = std::nan("");
    EXPECT_FALSE(A::sways(lights, 280));
    for (const auto& [item, time, wind, animated] :
         {std::tuple{lights, 1.0, 280.0, true}, std::tuple{tree, 1.0, 280.0, false}, std::tuple{tree, nan, 280.0, true},
          std::tuple{tree, 1.0, nan, true}, std::tuple{tree, HUGE_VAL, 280.0, true}}) {
        EXPECT_EQ(A::swayAngle(item, time, wind, animated), 0) << rawValue(item.kind) << " " << time << " " << wind;
    }
}

TEST(DecorationGeometry, MotionClockKeepsTheLastWholeStep) {
    const double step = 1 / A::motionSteps;
    const double nan = std::nan("");
    for (const auto& [time, expected] :
         {std::pair{0.0, 0.0}, std::pair{0.6 * step, 0.0}, std::pair{1.2 * step, step}, std::pair{1.0, 1.0},
          std::pair{10 + 2.5 * step, 10 + 2 * step}, std::pair{-0.1 * step, -step}}) {
        EXPECT_NEAR(A::motionTime(time), expected, 1e-12) << time;
    }
    EXPECT_TRUE(std::isnan(A::motionTime(nan)));
    EXPECT_EQ(A::motionTime(HUGE_VAL), HUGE_VAL);
    // Two seconds sampled finely hold two seconds' steps.
    int steps = 0;
    for (double t = 0, last = A::motionTime(0); t < 2; t += 1 / 120.0) {
        if (A::motionTime(t) != last) ++steps;
        last = A::motionTime(t);
    }
    EXPECT_NEAR(steps, 2 * A::motionSteps, 1);
}
