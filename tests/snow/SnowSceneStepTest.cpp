/*
 * Checks how a frame passed to advance() is split into sub-steps and what those steps do to the
 * beds and the flakes. The tests set options, displays and ledges on a seeded scene, run frames,
 * and read the outcome back from flakes(), powder() and the clocks. Some expected values are
 * recomputed here from the scene's rates, so changing a rate or the sub-step rule means changing
 * these numbers too. Fixed seeds make a failure repeatable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "snow/SnowSceneFixtures.h"

using namespace quill;
using namespace quill::test;

// The counts fit sub-steps of at most 0.125 / 3 = 0.0417 s: 1/30 s fits in one, 0.05 s needs two,
// 0.1 s needs three. From there the count stays at three, even for infinity, while zero, negative
// and NaN frames give none.
TEST(SnowSceneStep, SubStepCounts) {
    struct Case {
        double dt;
        int steps;
    } cases[] = {
        {1.0 / 60, 1}, {1.0 / 30, 1}, {0.05, 2},         {0.1, 3},
        {0.125, 3},    {0.5, 3},      {1e300, 3},        {std::numeric_limits<double>::infinity(), 3},
        {0, 0},        {-1, 0},       {std::nan(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(SnowScene::subStepCount(c.dt), c.steps) << c.dt;
}

TEST(SnowSceneStep, NonPositiveFramesChangeNothing) {
    SnowScene s(4);
    // The display is needed for the test to mean anything: without one the clock stands still for
    // valid frames too.
    s.setDisplays({fullHD});
    const auto flakes = s.flakes();
    for (double dt : {0.0, -1.0, std::nan(""), -std::numeric_limits<double>::infinity()}) {
        s.advance(dt);
        EXPECT_EQ(s.time(), 0);
        EXPECT_EQ(s.flakes(), flakes);
    }
    s.advance(0.5);
    EXPECT_DOUBLE_EQ(s.time(), 0.125);  // a long frame is cut, the world slows down
}

TEST(SnowSceneStep, BedsSettleOverTheGatheredTime) {
    SnowScene s(4);
    s.setDisplays({fullHD});
    s.setLedges({openWindow(1, {100, 500, 600, 300})});
    // Three sub-steps of 0.0417 s per frame: the fifth sub-step gathers 0.2083 s and settles.
    s.advance(0.5);
    EXPECT_DOUBLE_EQ(s.meltElapsed(), 0.125);
    s.advance(0.5);
    // Two frames make six sub-steps. The fourth brings the gathered time to 0.1667 s, still too
    // little; the fifth settles it and restarts the count, so only the sixth sub-step's 0.125 / 3
    // s is left.
    EXPECT_DOUBLE_EQ(s.meltElapsed(), 0.125 / 3);
    EXPECT_GT(bedMass(s.powder().at(1)), 0);
}

TEST(SnowSceneStep, DisplaysWithoutLedgesLetFlakesFallAndBeReplaced) {
    SnowScene s(4);
    s.setOptions(makeOptions(0.55, 0.62));
    const Rect display{100, 50, 1280, 800};
    s.setDisplays({display});
    const int target = s.ambientTargets()[0];
    // A negative inset grows the rectangle, here by 12 pt on each side, which leaves room for
    // flakes entering 5 pt outside and for those on their way out.
    const Rect grown = display.insetBy(-12, -12);
    int replaced = 0;
    auto previous = s.flakes();
    for (int i = 0; i < 60 * 30; ++i) {
        s.advance(1.0 / 60);
        ASSERT_EQ(static_cast<int>(s.flakes().size()), target);
        for (const Flake& f : s.flakes()) {
            ASSERT_EQ(f.lifetime, 0);
            ASSERT_TRUE(grown.contains(f.p));
            // A replacement starts exactly 5 pt above the top (y 45) or left of the left edge (x
            // 95). A 1/60 s frame is a single sub-step, so the exact comparison catches the flake
            // before it has moved on.
            if (f.p.y == display.minY() - 5 || f.p.x == display.minX() - 5) ++replaced;
        }
    }
    EXPECT_GT(replaced, target);  // the whole population turned over
    EXPECT_TRUE(s.powder().empty());
}

TEST(SnowSceneStep, FlakesLandOnlyWhereACellHasRoom) {
    // A ledge just below the display's bottom: flakes still cross it (they leave 12 pt below the
    // display), but no new snow settles there, so every gain comes from landing flakes.
    const Rect display{0, 0, 1920, 1080};
    // Both scenes share seed, options and ledge and differ only in how full the bed starts, so the
    // two outcomes can be set side by side.
    auto make = [&](bool full) {
        auto s = std::make_unique<SnowScene>(9);
        s->setOptions(makeOptions(1, 0));
        s->setDisplays({display});
        s->setLedges({openWindow(1, {0, 1085, 1920, 40})});
        if (full) {
            auto& bed = s->editPowder().at(1);
            // Capacity differs from cell to cell, so each cell is filled to its own limit rather
            // than to one common level.
            for (int i = 0; i < bed.count(); ++i) bed.levels[i] = Powder::capacity(i);
        }
        return s;
    };
    auto empty = make(false);
    auto full = make(true);
    const double fullMass = bedMass(full->powder().at(1));
    for (int frame = 0; frame < 60 * 5; ++frame) {
        // No slides: their delivery may overfill a cell on purpose.
        empty->advance(1.0 / 60, false);
        full->advance(1.0 / 60, false);
        for (const auto* s : {empty.get(), full.get()}) {
            const Powder& bed = s->powder().at(1);
            for (int i = 0; i < bed.count(); ++i) ASSERT_LE(bed.levels[i], Powder::capacity(i));
        }
    }
    EXPECT_GT(bedMass(empty->powder().at(1)), 1);
    // The full bed only loses snow to evaporation and gains it back by landings, never above
    // where it started.
    EXPECT_LE(bedMass(full->powder().at(1)), fullMass);
}

TEST(SnowSceneStep, LedgeGathersPowderAtTheDepositionRate) {
    for (double intensity : {0.0, 0.55, 1.0}) {
        SnowScene s(21);
        s.setOptions(makeOptions(intensity, 0.3));
        s.setDisplays({fullHD});
        const Ledge window = openWindow(1, {300, 400, 900, 300});
        s.setLedges({window});
        runFor(s, 3);
        // Time still gathered in meltElapsed() has not reached the beds yet. Counting it would
        // make the prediction too high.
        const double settled = s.time() - s.meltElapsed();
        // New snow per visible cell: capacity / 7.3 * deposition, less evaporation and thin-snow
        // loss (low beds: nearly the full 0.022).
        const double d = 0.27 + 0.75 * intensity;
        const Powder& bed = s.powder().at(1);
        double predicted = 0;
        for (int i = 0; i < bed.count(); ++i) {
            if (!bed.isVisibleCell(i)) continue;
            // Evaporation varies along the bed with the cell index, between 0.028 and 0.062, so
            // the sum has to be taken cell by cell.
            const double e = 0.028 + 0.034 * (0.5 + 0.5 * std::sin(0.41 * i + 0.6));
            // The thin-snow loss fades to nothing at a level of 3. It is computed from the final
            // level, although the bed was lower for most of the run, so the prediction is an
            // estimate and the checks below need a margin.
            const double l = 0.022 * std::max(1 - bed.levels[i] / 3, 0.0);
            predicted += (Powder::capacity(i) / 7.3 * d - e - l) * settled;
        }
        const double mass = bedMass(bed);
        EXPECT_GT(mass, 0.97 * predicted) << intensity;
        EXPECT_LT(mass, 1.25 * predicted) << intensity;  // the rest: flakes that landed
    }
}

TEST(SnowSceneStep, SameSeedSameWorld) {
    // The drive mixes frames of one and two sub-steps, shifts the first window by 40 pt to and fro
    // every 300 frames and changes the options midway, so that hidden state outside the seed would
    // have many chances to make the worlds differ.
    auto drive = [](SnowScene& s) {
        s.setOptions(makeOptions(0.92, 0.62));
        s.setDisplays({fullHD, {1920, 0, 1440, 900}});
        Rect a{200, 300, 700, 500};
        s.setLedges({openWindow(1, a), openWindow(2, {1000, 600, 500, 300})});
        for (int i = 0; i < 60 * 40; ++i) {
            s.advance(i % 7 == 0 ? 0.05 : 1.0 / 60);
            if (i % 300 == 299) {
                a = a.offsetBy(i % 600 == 299 ? 40 : -40, 0);
                s.setLedges({openWindow(1, a), openWindow(2, {1000, 600, 500, 300})}, 0.11);
            }
            if (i == 1500) s.setOptions(makeOptions(0.4, 0.8));
        }
    };
    SnowScene a(77);
    SnowScene b(77);
    drive(a);
    drive(b);
    expectSameWorld(a, b);
    EXPECT_GT(bedMass(a.powder().at(1)), 0);

    // A neighbouring seed must give other flakes; otherwise the equality above would also hold for
    // a scene that ignores its seed.
    SnowScene c(78);
    drive(c);
    EXPECT_NE(a.flakes(), c.flakes());
}

TEST(SnowSceneStep, ClearTransientPowderKeepsAmbientFlakesInOrder) {
    SnowScene s(8);
    s.setOptions(makeOptions(1, 0.9));
    s.setDisplays({fullHD});
    s.setLedges({openWindow(1, {200, 400, 1400, 300})});
    auto spray = [&] {
        return std::count_if(s.flakes().begin(), s.flakes().end(), [](const Flake& f) { return f.isSpray(); });
    };
    // Both kinds of flying snow must be present at the same moment, or the clearing below would
    // have nothing to remove and would pass without proof.
    ASSERT_TRUE(runUntil(
        s, [&] { return spray() > 0 && !s.powderSpills().empty(); }, 120));
    // The expected list is copied in its present order, because the comparison after the clearing
    // also fails if the remaining flakes are merely rearranged.
    std::vector<Flake> ambient;
    for (const Flake& f : s.flakes()) {
        if (!f.isSpray()) ambient.push_back(f);
    }
    const auto beds = s.powder();
    s.clearTransientPowder();
    EXPECT_EQ(s.flakes(), ambient);
    EXPECT_TRUE(s.powderSpills().empty());
    EXPECT_FALSE(s.powderGust());
    EXPECT_FALSE(s.powderSlide());
    EXPECT_EQ(s.powder(), beds);
}

TEST(SnowSceneStep, DecorativeMotionOffStopsSprayGustsAndSlides) {
    SnowScene s(8);
    s.setOptions(makeOptions(1, 0.9));
    s.setDisplays({fullHD});
    s.setLedges({openWindow(1, {200, 400, 1400, 300})});
    // Motion is allowed for the first 20 s, so the switch meets a bed with snow on it and perhaps
    // snow in flight. From the first frame after switching off, none of it may be seen.
    runFor(s, 20);
    s.setAllowsDecorativeMotion(false);
    for (int i = 0; i < 60 * 30; ++i) {
        s.advance(1.0 / 60);
        ASSERT_FALSE(s.powderGust());
        ASSERT_FALSE(s.powderSlide());
        ASSERT_TRUE(s.powderSpills().empty());
        for (const Flake& f : s.flakes()) ASSERT_FALSE(f.isSpray());
    }
    // Setting it off again does nothing; on again lets them return.
    s.setAllowsDecorativeMotion(false);
    s.setAllowsDecorativeMotion(true);
    EXPECT_TRUE(runUntil(
        s, [&] { return s.powderSlide().has_value(); }, 60));
}
