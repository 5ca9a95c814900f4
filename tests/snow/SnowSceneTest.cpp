/*
 * Covers the scene's starting state and its reactions to new options and displays. Displays and
 * intensity together decide the ambient flake target of each display, and the flake list is
 * brought to those targets as soon as either one changes, without waiting for a frame. The tests
 * therefore compare lists directly after a setter, and call advance() only where wind, entry
 * points or finite positions over time matter. Odd input such as NaN, infinity or overflowing
 * areas must leave the scene usable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "snow/SnowSceneFixtures.h"

using namespace quill;
using namespace quill::test;

namespace {
const double inf = std::numeric_limits<double>::infinity();
const double qnan = std::numeric_limits<double>::quiet_NaN();
}  // namespace

TEST(SnowScene, NewScene) {
    SnowScene s(81);
    EXPECT_EQ(s.options(), SnowOptions::presets[1]);
    EXPECT_EQ(s.options().intensity, 0.55);
    EXPECT_EQ(s.options().wind, 0.30);
    EXPECT_EQ(s.time(), 0);
    EXPECT_TRUE(s.displays().empty());
    EXPECT_TRUE(s.ledges().empty());
    EXPECT_TRUE(s.flakes().empty());
    EXPECT_TRUE(s.powder().empty());
    EXPECT_EQ(s.nextID(), 1);
    EXPECT_TRUE(s.allowsDecorativeMotion());
    // The generator still holds the bare seed, so building a scene takes no random draw.
    EXPECT_EQ(s.random().state, 81u);
    // Starting at minus infinity makes the time since the last spray infinite, so a first spray
    // never has to wait for an earlier one.
    EXPECT_EQ(s.lastRollSpray(), -inf);
    // Without displays nothing moves, not even the clock.
    s.advance(1.0 / 60);
    EXPECT_EQ(s.time(), 0);
    // Unseeded scenes differ.
    EXPECT_NE(SnowScene().random().state, SnowScene().random().state);
}

TEST(SnowScene, WindVelocity) {
    SnowScene s(1);
    for (double w : {0.0, 0.3, 0.62, 1.0}) {
        s.setOptions(makeOptions(0.5, w));
        // At time 0 the velocity is the plain base value: wind 0 gives 6, wind 0.3 gives about
        // 44.5 and wind 1 gives 240.
        EXPECT_DOUBLE_EQ(s.windVelocity(), 6 + 234 * std::pow(w, 1.5)) << w;
    }
    s.setDisplays({fullHD});
    s.setOptions(makeOptions(0.5, 0));
    // Over 60 s of scene time the velocity may swing around its base of 6, but by less than 2.8
    // either way, so it stays positive even with the wind option at 0.
    for (int i = 0; i < 600; ++i) {
        s.advance(0.1);
        ASSERT_GT(s.windVelocity(), 3.2);
        ASSERT_LT(s.windVelocity(), 8.8);
    }
}

TEST(SnowScene, AmbientTargetsTable) {
    struct Case {
        std::vector<Rect> displays;
        double intensity;
        bool accumulation, falling;
        std::vector<int> targets;
    } cases[] = {
        // Capped at 1080 over all displays; truncation leaves 1079.
        {{{0, 0, 1440, 900}, {1440, 0, 2560, 1440}}, 1, true, true, {280, 799}},
        {{fullHD}, 0.55, true, true, {368}},
        {{fullHD}, 0, true, true, {55}},
        {{fullHD}, 0.55, true, false, {368}},  // accumulation alone keeps flakes falling
        {{fullHD}, 0.55, false, false, {0}},
        {{}, 1, true, true, {}},
    };
    // In the first case the areas are 1,296,000 and 3,686,400, so the shares of 1080 are 280.9 and
    // 799.1. Each is cut to a whole number on its own, which loses one flake.
    for (const auto& c : cases) {
        SnowScene s(5);
        s.setOptions(makeOptions(c.intensity, 0.3, c.accumulation, c.falling));
        s.setDisplays(c.displays);
        EXPECT_EQ(s.ambientTargets(), c.targets);
        int total = 0;
        for (int t : c.targets) total += t;
        EXPECT_EQ(static_cast<int>(s.flakes().size()), total);
        for (const Flake& f : s.flakes()) {
            EXPECT_EQ(f.lifetime, 0);
            // Flakes lying exactly on the bottom or right edge are accepted as well, so the check
            // does not depend on whether contains() includes those edges.
            EXPECT_TRUE(s.displays()[f.display].contains(f.p) || f.p.y == s.displays()[f.display].maxY() ||
                        f.p.x == s.displays()[f.display].maxX());
        }
    }
}

TEST(SnowScene, DisplaysKeepOnlyFinitePositiveRectangles) {
    SnowScene s(5);
    // Zero height, a NaN or infinite width and an infinite origin are dropped. The 1e300 square
    // stays because its sides are finite; only their product overflows.
    s.setDisplays({{0, 0, 100, 0},
                   {0, 0, qnan, 100},
                   {0, 0, inf, 100},
                   {-inf, 0, 100, 100},
                   {0, 0, 100, -5},
                   {0, 0, 1e300, 1e300},
                   {0, 0, 800, 600}});
    // A negative height is a valid rectangle reaching upward; it has positive height.
    ASSERT_EQ(s.displays().size(), 3u);
    EXPECT_EQ(s.displays()[0], (Rect{0, 0, 100, -5}));
    EXPECT_EQ(s.displays()[2], (Rect{0, 0, 800, 600}));
    // The huge screen's area overflows: its share and every other stay defined (zero here).
    EXPECT_EQ(s.ambientTargets(), (std::vector<int>{0, 0, 0}));
    s.advance(1.0 / 60);
    for (const Flake& f : s.flakes()) EXPECT_TRUE(f.p.isFinite());
}

TEST(SnowScene, IntensityChangesKeepOrTrimFlakes) {
    SnowScene s(5);
    s.setOptions(makeOptions(0.2, 0.3));
    s.setDisplays({fullHD, {1920, 0, 1280, 800}});
    const auto before = s.flakes();
    s.setOptions(makeOptions(0.9, 0.3));
    ASSERT_GT(s.flakes().size(), before.size());
    // Raising the intensity must leave the existing flakes at the front of the list, unmoved, with
    // the new ones after them, so nothing on screen jumps.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), s.flakes().begin()));

    const auto many = s.flakes();
    s.setOptions(makeOptions(0.1, 0.3));
    // Per display, the earliest flakes in list order stay.
    std::vector<Flake> expect;
    // Replays the trimming by hand: walk the old list in order and keep a flake while its display
    // is still below its new target.
    std::vector<int> counts(2, 0);
    for (const Flake& f : many) {
        if (counts[f.display] < s.ambientTargets()[f.display]) {
            ++counts[f.display];
            expect.push_back(f);
        }
    }
    EXPECT_EQ(s.flakes(), expect);

    // Both switches off: every ambient flake goes at once.
    s.setOptions(makeOptions(0.1, 0.3, false, false));
    EXPECT_TRUE(s.flakes().empty());
}

TEST(SnowScene, SwitchesWithoutReactionLeaveFlakesAlone) {
    SnowScene s(5);
    s.setDisplays({fullHD});
    const auto flakes = s.flakes();
    const auto targets = s.ambientTargets();
    // Comparing the generator as well shows that these switches do not even take a draw, which
    // would alter everything random that follows.
    const SnowRandom random = s.random();
    SnowOptions o = s.options();
    o.occasionalSanta = true;
    o.dockSnow = true;
    o.bottomSnow = true;
    o.christmas = true;
    s.setOptions(o);
    o.christmas = false;
    s.setOptions(o);
    EXPECT_EQ(s.flakes(), flakes);
    EXPECT_EQ(s.ambientTargets(), targets);
    EXPECT_EQ(s.random(), random);
}

TEST(SnowScene, NonFiniteOptionsAreClamped) {
    SnowScene s(5);
    s.setDisplays({fullHD});
    SnowOptions o = s.options();
    // NaN fails all ordered comparisons, so std::clamp would hand it back unchanged; it needs a
    // case of its own, and the expected result is 0.
    o.intensity = qnan;
    o.wind = inf;
    s.setOptions(o);
    EXPECT_EQ(s.options().intensity, 0);
    EXPECT_EQ(s.options().wind, 1);
    runFor(s, 1);
    for (const Flake& f : s.flakes()) ASSERT_TRUE(f.p.isFinite());
}

TEST(SnowScene, NonScatteredFlakesEnterAtTheTopOrTheLeftEdge) {
    for (double wind : {0.0, 1.0}) {
        SnowScene s(11);
        s.setOptions(makeOptions(1, wind));
        s.setDisplays({{100, 50, 800, 600}});
        int top = 0;
        int side = 0;
        for (int i = 0; i < 600; ++i) {
            s.advance(1.0 / 60);
            for (const Flake& f : s.flakes()) {
                // The display starts at (100, 50) and flakes enter 5 pt outside, so y 45 marks an
                // entry at the top and x 95 one at the left. The initial scattered flakes start
                // inside the display and are not counted.
                if (f.p.y == 45) ++top;
                if (f.p.x == 95) {
                    ++side;
                    EXPECT_GE(f.p.y, 50);
                    EXPECT_LE(f.p.y, 650);
                }
            }
        }
        if (wind == 0) {
            EXPECT_GT(top, 100);
            EXPECT_EQ(side, 0);
        } else {
            // With full wind about 77 of 100 entries should come from the left; the margin of 0.05
            // allows for random variation.
            const double share = static_cast<double>(side) / (side + top);
            EXPECT_NEAR(share, 0.77, 0.05);
        }
    }
}
