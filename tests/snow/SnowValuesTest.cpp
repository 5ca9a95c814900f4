/*
 * Pins down the default values and small formulas of the snow value types, without a scene.
 * Objects are filled in directly and their derived values read at chosen ages or speeds, mostly at
 * the ends and the middle of a ramp. The simulation tests rely on the same spill path and
 * lifetimes, so a change to these constants affects their numbers too.
 */
#include <gtest/gtest.h>

#include "snow/FallingBall.h"
#include "snow/Flake.h"
#include "snow/PowderGust.h"
#include "snow/PowderSlide.h"
#include "snow/PowderSpill.h"
#include "snow/SnowDrag.h"
#include "snow/SnowStack.h"
#include "snow/SnowmanFragment.h"

using namespace quill;

TEST(SnowValues, Defaults) {
    const Flake f{.p = {1, 2}, .size = 1, .depth = 0.5, .speed = 30};
    EXPECT_EQ(f.vx, 0);
    EXPECT_EQ(f.lifetime, 0);
    EXPECT_EQ(f.display, 0);
    EXPECT_FALSE(f.settles);
    EXPECT_FALSE(f.isSpray());

    const FallingBall b{.position = {0, 0}, .radius = 8};
    EXPECT_EQ(b.speed, 46);
    EXPECT_EQ(b.lifetime, 0.47);
    EXPECT_FALSE(b.canHitSnowmen);

    const SnowmanFragment s({1, 1}, {2, 2}, 3, 0.1, 4);
    EXPECT_EQ(s.age, 0);
    EXPECT_EQ(s.lifetime, 0.95);

    SnowDrag d;
    d.position = {5, 5};
    d.radius = 6;
    d.previousX = 5;
    EXPECT_TRUE(d.rolling);
    EXPECT_FALSE(d.source);
    EXPECT_FALSE(d.carriedStack);
    EXPECT_EQ(d.lastMotionAt, -std::numeric_limits<double>::infinity());
    // Rolling on a ledge needs both the rolling flag and a matching source. Here the flag is set
    // but the source is empty; below, each condition is tried in turn.
    EXPECT_FALSE(d.isRollingOn(3));
    SnowDrag rolled = d;
    rolled.source = 3;
    EXPECT_TRUE(rolled.isRollingOn(3));
    rolled.rolling = false;
    EXPECT_FALSE(rolled.isRollingOn(3));

    const SnowStack st{.id = 1, .ledge = 2, .x = 10, .sizes = {15}, .settledAt = 0};
    EXPECT_EQ(st.style, SnowmanStyle::classic);
    EXPECT_EQ(st.visibleAge, 0);
}

TEST(SnowValues, SnowStackDerivedValues) {
    SnowStack s{.id = 1, .ledge = 2, .x = 0, .sizes = {15, 11}, .settledAt = 0};
    EXPECT_FALSE(s.complete());
    s.sizes = {15};
    EXPECT_FALSE(s.complete());
    s.sizes = {15, 11, 8};
    EXPECT_TRUE(s.complete());
    // The height is 0.93 times twice the sum of the sizes: 2 * (15 + 11 + 8) = 68, and 68 * 0.93 =
    // 63.24.
    EXPECT_DOUBLE_EQ(s.height(), 63.24);
    // Melting starts after 900 s of visible age and is complete at 3600 s, so 2250 s gives (2250 -
    // 900) / 2700 = 0.5.
    struct Case {
        double age, progress;
    } cases[] = {{0, 0}, {900, 0}, {2250, 0.5}, {3600, 1}, {5000, 1}};
    for (const auto& c : cases) {
        s.visibleAge = c.age;
        EXPECT_DOUBLE_EQ(s.meltProgress(), c.progress) << c.age;
    }
}

TEST(SnowValues, SpillPathAndLifetime) {
    PowderSpill plain;
    plain.source = 1;
    plain.origin = {100, 200};
    plain.sourceEdge = 200;
    plain.width = 10;
    plain.mass = 1;
    plain.age = 0.5;
    EXPECT_DOUBLE_EQ(plain.position().x, 100);
    // After 0.5 s the fall is 27 * 0.5 + 143 * 0.25 = 49.25 below the origin.
    EXPECT_DOUBLE_EQ(plain.position().y, 249.25);
    EXPECT_EQ(plain.lifetime(), 0.94);

    PowderSpill wind = plain;
    wind.windborne = true;
    wind.drift = 80;
    wind.age = 0.4;
    EXPECT_NEAR(wind.position().x, 100 + 80 * 0.4 / 1.3, 1e-12);
    // A windborne clump first moves up, since y grows downward: -25 * 0.4 + 94 * 0.16 = 5.04.
    EXPECT_NEAR(wind.position().y, 205.04, 1e-12);
    // It rises until 25/188 s, then falls.
    const double apex = 25.0 / 188;
    EXPECT_LT(wind.pathPoint(apex).y, wind.pathPoint(apex - 0.01).y);
    EXPECT_LT(wind.pathPoint(apex).y, wind.pathPoint(apex + 0.01).y);

    PowderSpill dragged = plain;
    dragged.dragged = true;
    dragged.age = 0.5;
    EXPECT_DOUBLE_EQ(dragged.position().y, 200 + 55 * 0.5 + 143 * 0.25);
    EXPECT_EQ(dragged.lifetime(), 1.15);
    // An impact overrides the dragged state: the lifetime shrinks to that of the splash, and the
    // position stays at the hit point whatever the age.
    dragged.impact = Point{3, 4};
    EXPECT_EQ(dragged.lifetime(), 0.22);
    EXPECT_EQ(dragged.position(), (Point{3, 4}));

    // Energy ramps linearly from 145 to 1000, so 572.5 gives 427.5 / 855 = 0.5, and it is held at
    // 0 and 1 outside that range.
    struct Case {
        double speed, energy;
    } cases[] = {{0, 0}, {145, 0}, {572.5, 0.5}, {1000, 1}, {3000, 1}};
    for (const auto& c : cases) {
        plain.dragSpeed = c.speed;
        EXPECT_DOUBLE_EQ(plain.dragEnergy(), c.energy);
    }
}

TEST(SnowValues, GustFrontAndSlideEasing) {
    PowderGust g{.ledgeID = 1, .start = 100, .end = 270};
    EXPECT_EQ(g.front(), 100);
    g.age = 0.32;
    // The front crosses its span in 0.64 s, so half that time gives 100 + 170 / 2 = 185; later
    // ages stay at the end.
    EXPECT_DOUBLE_EQ(g.front(), 185);
    g.age = 0.64;
    EXPECT_EQ(g.front(), 270);
    g.age = 2;
    EXPECT_EQ(g.front(), 270);

    EXPECT_EQ(PowderSlide::easedProgress(0), 0);
    EXPECT_DOUBLE_EQ(PowderSlide::easedProgress(0.42), 0.5);
    EXPECT_EQ(PowderSlide::easedProgress(0.84), 1);
    EXPECT_EQ(PowderSlide::easedProgress(3), 1);
}
