/*
 * Exercises the calls that trigger snow effects on demand: filling a powder bed, scheduling a
 * slide and starting a gust. Seeding acts at once on the bed's levels, a slide is only made due
 * and starts during later steps, and a gust starts inside the call. All three share the scene's
 * clock, beds and random generator, so the tests copy that state beforehand and compare it
 * afterwards to show exactly what a call touched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "snow/SnowSceneFixtures.h"

using namespace quill;
using namespace quill::test;

namespace {

// A settled scene with two beds: ledge 1 spans x 300 to 1200 and ledge 2 spans x 100 to 700. The
// half second of running comes last, once options, displays and ledges are set.
struct DemoScene {
    explicit DemoScene(double wind = 0.3) : scene(81) {
        scene.setOptions(makeOptions(0.5, wind));
        scene.setDisplays({fullHD});
        scene.setLedges({openWindow(1, {300, 400, 900, 300}), openWindow(2, {100, 800, 600, 200})});
        runFor(scene, 0.5);
    }
    // Returns a reference into the scene, so later reads see current values. An id without a bed
    // throws.
    const Powder& bed(LedgeID id = 1) const { return scene.powder().at(id); }
    SnowScene scene;
};

}  // namespace

TEST(SnowSceneDemos, SeedPowderFollowsItsWaveWithOneDrawPerCell) {
    for (double amount : {9.5, 4.0, 0.0, 30.0}) {
        DemoScene d;
        // A copy of the generator replays the draws that seedPowder is about to make. Comparing
        // both generators at the end proves one draw per cell, including cells whose noise is lost
        // to clamping.
        SnowRandom r = d.scene.random();
        Powder expected = d.bed();
        for (int i = 0; i < expected.count(); ++i) {
            const double noise = r.uniform(-0.7, 0.7);
            expected.levels[i] =
                std::min(std::max((0.79 + 0.2 * std::sin(0.53 * i)) * amount + noise, 0.0), Powder::capacity(i));
        }
        d.scene.seedPowder(1, amount);
        EXPECT_EQ(d.bed(), expected) << amount;  // the bed's clocks and drag fields untouched
        EXPECT_EQ(d.scene.random(), r) << amount;
    }

    DemoScene d;
    d.scene.seedPowder(1, 9.5);
    EXPECT_LE(d.bed().levels[0], 7.505 + 0.7);
    EXPECT_LE(d.bed().levels[0], Powder::capacity(0));
    EXPECT_NEAR(Powder::capacity(0), 7.7089, 1e-4);
    // The wave is near its crest here: (0.79 + 0.2 * sin(1.59)) * 9.5 is about 9.40, and even with
    // noise of -0.7 the 8.70 left exceeds the capacity.
    EXPECT_EQ(d.bed().levels[3], Powder::capacity(3));  // 8.19..., whatever the noise
    EXPECT_NEAR(Powder::capacity(3), 8.1926, 1e-4);

    // Amount 0: each cell holds max(noise, 0), so about half of them are bare.
    d.scene.seedPowder(1, 0);
    const auto& levels = d.bed().levels;
    const long bare = std::count(levels.begin(), levels.end(), 0.0);
    EXPECT_GT(bare, 30);
    EXPECT_LT(bare, 70);
    EXPECT_LE(*std::max_element(levels.begin(), levels.end()), 0.7);
}

TEST(SnowSceneDemos, SeedPowderWithoutABedOrWithABrokenAmount) {
    DemoScene d;
    const SnowRandom r = d.scene.random();
    const auto powder = d.scene.powder();
    d.scene.seedPowder(99, 9.5);
    EXPECT_EQ(d.scene.random(), r);
    EXPECT_EQ(d.scene.powder(), powder);

    // A NaN amount leaves bare cells; infinities give full or bare ones.
    d.scene.seedPowder(1, std::numeric_limits<double>::quiet_NaN());
    for (double l : d.bed().levels) EXPECT_EQ(l, 0);
    // The wave factor stays between 0.59 and 0.99, so it never multiplies infinity by zero.
    d.scene.seedPowder(1, std::numeric_limits<double>::infinity());
    for (int i = 0; i < d.bed().count(); ++i) EXPECT_EQ(d.bed().levels[i], Powder::capacity(i));
    d.scene.seedPowder(1, -std::numeric_limits<double>::infinity());
    for (double l : d.bed().levels) EXPECT_EQ(l, 0);
}

TEST(SnowSceneDemos, ReplayedSlideStartsSixTenthsOfASecondLater) {
    DemoScene d;
    const double t = d.scene.time();
    d.scene.replayPowderSlide(2);
    EXPECT_FALSE(d.scene.powderSlide());
    EXPECT_DOUBLE_EQ(d.bed(2).lastMovedAt, t - 1.5);
    EXPECT_DOUBLE_EQ(d.bed(2).nextSlideAt, t + 0.6);
    EXPECT_DOUBLE_EQ(d.scene.nextSlideSearch(), t + 0.6);
    ASSERT_TRUE(runUntil(
        d.scene, [&] { return d.scene.powderSlide().has_value(); }, 1));
    EXPECT_EQ(d.scene.powderSlide()->ledgeID, 2u);
    EXPECT_GE(d.scene.time(), t + 0.6);
    // A slide can start only on a step, so it may come up to one 1/60 step after its due time;
    // 1e-9 absorbs rounding.
    EXPECT_LT(d.scene.time(), t + 0.6 + 1.0 / 60 + 1e-9);

    // An id without a bed leaves the running slide alone.
    const auto slide = d.scene.powderSlide();
    d.scene.replayPowderSlide(99);
    EXPECT_EQ(d.scene.powderSlide(), slide);
}

TEST(SnowSceneDemos, ReplayedSlideWaitsForAHeldSnowball) {
    DemoScene d;
    d.scene.replayPowderSlide(2);
    d.scene.beginRoll(2, {400, 800});
    ASSERT_TRUE(d.scene.drag());
    // Runs well past the due time of 0.6. The held snowball only postpones the slide, which still
    // starts once the drag is cancelled.
    runFor(d.scene, 1.5);
    EXPECT_FALSE(d.scene.powderSlide());
    d.scene.cancelDrag();
    EXPECT_TRUE(runUntil(
        d.scene, [&] { return d.scene.powderSlide().has_value(); }, 1));
}

TEST(SnowSceneDemos, ReplayedGustRunsWhateverTheWind) {
    struct Case {
        double wind, length, dueLow, dueHigh;
    } cases[] = {{0.1, 69.2, 6, 12}, {0.5, 114, 6, 12}, {0.8, 147.6, 3, 6}};
    // The expected lengths follow 58 + 112 * wind, for example 58 + 56 = 114 at wind 0.5. At 0.8
    // the next gust also comes due in half the time.
    for (const auto& c : cases) {
        DemoScene d(c.wind);
        const double t = d.scene.time();
        d.scene.replayGust(1);
        ASSERT_TRUE(d.scene.powderGust()) << c.wind;
        const PowderGust gust = *d.scene.powderGust();
        EXPECT_EQ(gust.ledgeID, 1u);
        EXPECT_NEAR(gust.end - gust.start, c.length, 1e-9) << c.wind;
        // The gust keeps 18 clear of each end of ledge 1: 300 + 18 = 318 and 1200 - 18 = 1182.
        EXPECT_GE(gust.start, 318);
        EXPECT_LE(gust.end, 1182);
        EXPECT_GE(*d.bed().nextGustAt, t + c.dueLow);
        EXPECT_LE(*d.bed().nextGustAt, t + c.dueHigh);
        EXPECT_DOUBLE_EQ(d.scene.nextGustSearch(), t + 0.8);
        runFor(d.scene, 0.7);
        EXPECT_FALSE(d.scene.powderGust());
        std::size_t windborne = 0;
        for (const PowderSpill& s : d.scene.powderSpills()) windborne += s.windborne;
        EXPECT_EQ(windborne, c.wind >= 0.7 ? 4u : 2u) << c.wind;
    }
}

TEST(SnowSceneDemos, ReplayedGustNeedsMotionAndAccumulation) {
    for (int which = 0; which < 2; ++which) {
        DemoScene d;
        if (which == 0) {
            d.scene.setAllowsDecorativeMotion(false);
        } else {
            d.scene.setOptions(makeOptions(0.5, 0.3, false, true));
        }
        // Copied after the switch above, so changes made by the switch itself are not blamed on
        // replayGust.
        const SnowRandom r = d.scene.random();
        const auto powder = d.scene.powder();
        const double search = d.scene.nextGustSearch();
        d.scene.replayGust(1);
        EXPECT_EQ(d.scene.random(), r) << which;  // not even the seed
        EXPECT_EQ(d.scene.powder(), powder) << which;
        EXPECT_FALSE(d.scene.powderGust()) << which;
        EXPECT_EQ(d.scene.nextGustSearch(), search) << which;
    }
}

TEST(SnowSceneDemos, ReplayedGustOnAMissingOrNarrowLedge) {
    DemoScene d(0.5);
    d.scene.replayGust(1);
    ASSERT_TRUE(d.scene.powderGust());
    // No bed: the running gust goes on, the search waits.
    const double t = d.scene.time();
    d.scene.replayGust(99);
    EXPECT_TRUE(d.scene.powderGust());
    EXPECT_DOUBLE_EQ(d.scene.nextGustSearch(), t + 0.8);
    // A bed without a stretch of 30 pt ends the running gust.
    d.scene.setLedges({openWindow(1, {300, 400, 900, 300}), openWindow(3, {100, 800, 60, 200})});
    d.scene.replayGust(3);
    EXPECT_FALSE(d.scene.powderGust());
    // The bed still gets a time for its next gust although none could start.
    EXPECT_TRUE(d.scene.powder().at(3).nextGustAt);
}
