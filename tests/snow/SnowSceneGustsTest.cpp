#include <gtest/gtest.h>

#include <cmath>

#include "snow/SnowSceneFixtures.h"

using namespace quill;
using namespace quill::test;

namespace {

int sprayCount(const SnowScene& s) {
    return static_cast<int>(
        std::count_if(s.flakes().begin(), s.flakes().end(), [](const Flake& f) { return f.isSpray(); }));
}

void fill(SnowScene& s, LedgeID id, double depth) {
    for (double& l : s.editPowder().at(id).levels) l = depth;
}

// A scene with one exposed window under the given wind, run until its first gust has started.
struct GustScene {
    explicit GustScene(double wind, Rect frame = {300, 400, 900, 300}) : scene(31) {
        scene.setOptions(makeOptions(0.5, wind));
        scene.setDisplays({fullHD});
        scene.setLedges({openWindow(1, frame)});
        fill(scene, 1, 9);
        started = runUntil(
            scene, [&] { return scene.powderGust().has_value(); }, 30);
    }
    SnowScene scene;
    bool started = false;
};

}  // namespace

TEST(SnowSceneGusts, NoGustBelowThreshold) {
    SnowScene s(31);
    s.setOptions(makeOptions(0.5, 0.34));
    s.setDisplays({fullHD});
    s.setLedges({openWindow(1, {300, 400, 900, 300})});
    for (int i = 0; i < 60 * 60; ++i) {
        s.advance(1.0 / 60);
        ASSERT_FALSE(s.powderGust());
    }
    EXPECT_FALSE(s.powder().at(1).nextGustAt);
}

TEST(SnowSceneGusts, FirstSearchSchedulesThenTheGustStartsWhenDue) {
    for (double wind : {0.35, 0.7}) {
        SnowScene s(32);
        s.setOptions(makeOptions(0.5, wind));
        s.setDisplays({fullHD});
        s.setLedges({openWindow(1, {300, 400, 900, 300})});
        s.advance(1.0 / 60);
        ASSERT_TRUE(s.powder().at(1).nextGustAt);
        const double due = *s.powder().at(1).nextGustAt - s.time();
        if (wind < 0.7) {
            EXPECT_GE(due, 6);
            EXPECT_LE(due, 12);
        } else {
            EXPECT_GE(due, 3);
            EXPECT_LE(due, 6);
        }
        const double dueAt = *s.powder().at(1).nextGustAt;
        // No slides: a bed with a running slide is passed over by the gust search.
        for (int i = 0; i < 60 * 15 && !s.powderGust(); ++i) s.advance(1.0 / 60, false);
        ASSERT_TRUE(s.powderGust());
        EXPECT_GE(s.time(), dueAt);
        EXPECT_LE(s.time(), dueAt + 0.25 + 1.0 / 60);
        EXPECT_DOUBLE_EQ(s.nextGustSearch(), s.time() + 0.8);
        // The winning bed is scheduled anew.
        EXPECT_GT(*s.powder().at(1).nextGustAt, s.time() + 2.9);
    }
}

TEST(SnowSceneGusts, PuffsAreDueAtEvenAgesAlongTheStretch) {
    struct Case {
        double wind;
        int puffs;
    } cases[] = {{0.5, 2}, {0.7, 4}, {1.0, 4}};
    for (const auto& c : cases) {
        GustScene g(c.wind);
        ASSERT_TRUE(g.started);
        SnowScene& s = g.scene;
        const PowderGust gust = *s.powderGust();
        EXPECT_EQ(gust.age, 0);
        const std::size_t base = s.powderSpills().size();
        std::vector<double> releaseAges;
        while (s.powderGust()) {
            fill(s, 1, 9);  // every puff finds deep snow
            const std::size_t before = s.powderSpills().size();
            const double age = s.powderGust()->age + 0.01;
            s.advance(0.01);
            for (std::size_t k = before; k < s.powderSpills().size(); ++k) releaseAges.push_back(age);
        }
        ASSERT_EQ(releaseAges.size(), static_cast<std::size_t>(c.puffs)) << c.wind;
        const Powder& bed = s.powder().at(1);
        for (int k = 0; k < c.puffs; ++k) {
            // Puff k is due from age k * 0.64 / P, in the first sub-step reaching it.
            const double dueAge = k * 0.64 / c.puffs;
            EXPECT_GE(releaseAges[k], dueAge - 1e-9) << c.wind << " " << k;
            EXPECT_LT(releaseAges[k], dueAge + 0.01 + 1e-9) << c.wind << " " << k;
            const double x = gust.start + (gust.end - gust.start) * k / c.puffs;
            EXPECT_EQ(s.powderSpills()[base + k].origin.x, bed.x(bed.index(x)));
        }
    }
}

TEST(SnowSceneGusts, PuffSize) {
    GustScene g(0.8);
    ASSERT_TRUE(g.started);
    SnowScene& s = g.scene;
    fill(s, 1, 5);
    const std::size_t base = s.powderSpills().size();
    s.advance(1e-4);  // the first puff, without settling or landing in between
    ASSERT_EQ(s.powderSpills().size(), base + 1);
    const PowderSpill& spill = s.powderSpills().back();
    const Powder& bed = s.powder().at(1);
    const int i = bed.index(s.powderGust()->start);
    EXPECT_NEAR(bed.levels[i], 5 - 0.72, 1e-12);
    EXPECT_NEAR(bed.levels[i - 1], 5 - 0.24, 1e-12);
    EXPECT_NEAR(bed.levels[i + 1], 5 - 0.24, 1e-12);
    EXPECT_NEAR(spill.mass, 1.2, 1e-12);
    EXPECT_DOUBLE_EQ(spill.width, 18.5);
    EXPECT_DOUBLE_EQ(spill.origin.y, 400 - 2.25);
    EXPECT_EQ(spill.sourceEdge, 400);
    EXPECT_EQ(spill.source, 1u);
    EXPECT_TRUE(spill.windborne);
    EXPECT_FALSE(spill.dragged);
    EXPECT_DOUBLE_EQ(spill.drift, 0.82 * s.windVelocity());
}

TEST(SnowSceneGusts, ShallowSnowReleasesNothingButCounts) {
    GustScene g(0.8);
    ASSERT_TRUE(g.started);
    SnowScene& s = g.scene;
    fill(s, 1, 1.3);
    const std::size_t base = s.powderSpills().size();
    s.advance(1e-4);
    EXPECT_EQ(s.powderSpills().size(), base);
    EXPECT_EQ(s.powderGust()->released, 1);
}

TEST(SnowSceneGusts, GustLengthOnAWideWindow) {
    // 700 pt: the visible span is inset by 10, the stretch by a further 8 at each end: 664 pt.
    GustScene g(1.0, {300, 400, 700, 300});
    ASSERT_TRUE(g.started);
    const PowderGust gust = *g.scene.powderGust();
    EXPECT_DOUBLE_EQ(gust.end - gust.start, 170);
    EXPECT_GE(gust.start, 318);
    EXPECT_LE(gust.start, 318 + 494);
}

TEST(SnowSceneGusts, ExactFitStretchStartsAtItsLowerEnd) {
    // A stretch narrower than the gust: the gust covers it whole, and the range of the start
    // draw may be inverted by a rounding step; that must not trap.
    for (double lower : {100.1, 123.7, 211.3}) {
        SnowScene s(33);
        s.setOptions(makeOptions(0.5, 1));
        s.setDisplays({fullHD});
        s.setLedges({makeLedge(1, {90, 400, 200, 300}, {{lower, lower + 56.3}})});
        ASSERT_TRUE(runUntil(
            s, [&] { return s.powderGust().has_value(); }, 15));
        EXPECT_NEAR(s.powderGust()->start, lower + 8, 1e-9);
        EXPECT_NEAR(s.powderGust()->end, lower + 56.3 - 8, 1e-9);
    }
}

TEST(SnowSceneGusts, NoStretchNoGust) {
    SnowScene s(33);
    s.setOptions(makeOptions(0.5, 1));
    s.setDisplays({fullHD});
    // 29 pt after the insets, and a window off every display.
    s.setLedges({makeLedge(1, {90, 400, 200, 300}, {{100, 145}}), openWindow(2, {300, 1200, 400, 100})});
    for (int i = 0; i < 60 * 20; ++i) {
        s.advance(1.0 / 60);
        ASSERT_FALSE(s.powderGust());
    }
}

TEST(SnowSceneGusts, WindChangesResetSchedules) {
    GustScene g(0.4);
    ASSERT_TRUE(g.started);
    SnowScene& s = g.scene;
    s.setLedges({openWindow(1, {300, 400, 900, 300}), openWindow(2, {300, 800, 900, 200})});
    s.advance(1.0 / 60);
    runFor(s, 1);
    ASSERT_TRUE(s.powder().at(1).nextGustAt && s.powder().at(2).nextGustAt);
    const auto due1 = s.powder().at(1).nextGustAt;

    s.setOptions(makeOptions(0.5, 0.5));
    s.setOptions(makeOptions(0.5, 0.6));  // same side of both thresholds
    EXPECT_EQ(s.powder().at(1).nextGustAt, due1);
    s.setOptions(makeOptions(0.5, 0.7));  // crosses 0.7
    EXPECT_FALSE(s.powder().at(1).nextGustAt);
    EXPECT_FALSE(s.powder().at(2).nextGustAt);

    // Dropping under 0.35 ends a running gust.
    GustScene h(0.4);
    ASSERT_TRUE(h.started);
    h.scene.setOptions(makeOptions(0.5, 0.3));
    EXPECT_FALSE(h.scene.powderGust());
    EXPECT_FALSE(h.scene.powder().at(1).nextGustAt);
}

TEST(SnowSceneGusts, MovingTheWindowEndsItsGust) {
    GustScene g(0.8);
    ASSERT_TRUE(g.started);
    g.scene.setLedges({openWindow(1, {310, 400, 900, 300})});
    EXPECT_FALSE(g.scene.powderGust());
}

// --- Slides --------------------------------------------------------------------------------------

namespace {

// A bed whose top edge lies below the display: no new snow, no landing flakes, and spray flakes
// thrown there are gone by the next sub-step, so the spray after each step is that step's own.
struct SlideScene {
    SlideScene() : scene(41) {
        scene.setOptions(makeOptions(0.5, 0));
        scene.setDisplays({fullHD});
        scene.setLedges({makeLedge(1, {100, 1500, 270, 50}, {{80, 400}})});
        runFor(scene, 1.6, false);
        if (scene.meltElapsed() > 0.15) runFor(scene, 0.1, false);
    }
    static void runFor(SnowScene& s, double seconds, bool slides) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) s.advance(1.0 / 60, slides);
    }
    // Sets the levels and lets one tiny sub-step search.
    std::optional<PowderSlide> search(const std::vector<std::pair<int, double>>& cells, double base = 0) {
        fill(scene, 1, base);
        for (auto [i, l] : cells) scene.editPowder().at(1).levels[i] = l;
        scene.advance(1e-6);
        return scene.powderSlide();
    }
    SnowScene scene;
};

}  // namespace

TEST(SnowSceneSlides, SearchTable) {
    // Cell 17 (capacity 9.91) with partners three cells away.
    // Cell 17 (capacity 9.91) on a bed whose other cells all hold `base`.
    struct Case {
        double source, base;
        bool slides;
    } cases[] = {
        {8, 8.05, true},     // difference -0.05, but the snow is at least 7 deep
        {6.9, 6.95, false},  // the same differences under 7
        {6, 5.35, true},     // difference 0.65
        {6, 5.36, false},    // 0.64
        {5.8, 0, true},      // 0.58 of capacity 9.91 is 5.75
        {5.7, 0, false},    {3.3, 0, false},
    };
    for (const auto& c : cases) {
        SlideScene t;
        const auto slide = t.search({{17, c.source}}, c.base);
        ASSERT_EQ(slide.has_value(), c.slides) << c.source << " " << c.base;
        if (!slide) {
            EXPECT_DOUBLE_EQ(t.scene.nextSlideSearch(), t.scene.time() + 0.25);
            continue;
        }
        if (c.base < 7) {
            EXPECT_EQ(slide->source, 17);
            EXPECT_TRUE(slide->destination == 14 || slide->destination == 20);
            EXPECT_DOUBLE_EQ(slide->amount, 0.55 * c.source);
        }
        EXPECT_EQ(std::abs(slide->destination - slide->source), 3);
        EXPECT_EQ(slide->age, 0);
        const double rest = t.scene.powder().at(1).nextSlideAt - t.scene.time();
        EXPECT_GE(rest, 12);
        EXPECT_LE(rest, 16);
        const double next = t.scene.nextSlideSearch() - t.scene.time();
        EXPECT_GE(next, 3);
        EXPECT_LE(next, 5);
    }
}

TEST(SnowSceneSlides, NeedsRoomAndTwoNeighbours) {
    // The middle of source and partner must lie 26.5 pt inside a visible span.
    SlideScene t;
    t.scene.setLedges({makeLedge(1, {100, 1500, 270, 50}, {{80, 100 + 9 * 15.5 + 26.4}})});
    EXPECT_FALSE(t.search({{17, 8}}));  // middle of 17 and 14 at x 239.5; of 17 and 20 beyond

    // A bed of 4 cells never slides.
    SlideScene u;
    u.scene.setLedges({makeLedge(1, {100, 1500, 27, 50}, {{0, 400}})});
    ASSERT_EQ(u.scene.powder().at(1).count(), 4);
    EXPECT_FALSE(u.search({{1, 9}, {2, 9}}));
}

TEST(SnowSceneSlides, EarlierDueBedIsSearchedFirst) {
    SlideScene t;
    t.scene.setLedges(
        {makeLedge(5, {100, 1500, 270, 50}, {{80, 400}}), makeLedge(1, {100, 1500, 270, 50}, {{80, 400}})});
    fill(t.scene, 5, 0);
    fill(t.scene, 1, 0);
    t.scene.editPowder().at(5).levels[17] = 9.5;
    t.scene.editPowder().at(1).levels[17] = 6;
    // Equal due times: the smaller id (1) first, even though bed 5 has the steeper pair.
    t.scene.advance(1e-6);
    ASSERT_TRUE(t.scene.powderSlide());
    EXPECT_EQ(t.scene.powderSlide()->ledgeID, 1u);
}

TEST(SnowSceneSlides, AFullSlideMovesItsAmountAndSpraysSevenTimes) {
    SlideScene t;
    SnowScene& s = t.scene;
    const auto slide = t.search({{16, 6}, {17, 6}, {18, 6}}, 3);
    ASSERT_TRUE(slide);
    ASSERT_DOUBLE_EQ(slide->amount, 3.3);
    const Powder& bed = s.powder().at(1);
    double mass = bedMass(bed);
    double evaporated = 0;
    int sprays = 0;
    while (s.powderSlide()) {
        const double melt = s.meltElapsed();
        const std::vector<double> before = bed.levels;
        s.advance(1.0 / 60);
        if (s.meltElapsed() == 0) {
            // The beds settled: evaporation and thin-snow loss over the gathered time.
            const double dt = melt + 1.0 / 60;
            for (int i = 0; i < bed.count(); ++i) {
                const double e = 0.028 + 0.034 * (0.5 + 0.5 * std::sin(0.41 * i + 0.6));
                evaporated += (e + 0.022 * std::max(1 - before[i] / 3, 0.0)) * dt;
            }
        }
        const int spray = sprayCount(s);
        if (spray > 0) {
            EXPECT_EQ(spray, 5);
            ++sprays;
        }
    }
    EXPECT_EQ(sprays, 7);
    // The eased shares add up to the amount: 3.3 from the source and 0.46 of it from each
    // neighbour; the destination receives 0.32 of that, the rest leaves the bed.
    const double taken = 3.3 * 1.92;
    EXPECT_NEAR(mass - bedMass(bed), 0.68 * taken + evaporated, 0.02);
}

TEST(SnowSceneSlides, EndsWhenSlidesAreNotAllowed) {
    SlideScene t;
    ASSERT_TRUE(t.search({{17, 8}}));
    t.scene.advance(1.0 / 60, false);
    EXPECT_FALSE(t.scene.powderSlide());
}

TEST(SnowSceneSlides, MovingOrLosingTheWindowEndsTheSlide) {
    SlideScene t;
    ASSERT_TRUE(t.search({{17, 8}}));
    t.scene.setLedges({makeLedge(1, {101, 1500, 270, 50}, {{80, 400}})});
    EXPECT_FALSE(t.scene.powderSlide());

    SlideScene u;
    ASSERT_TRUE(u.search({{17, 8}}));
    u.scene.setLedges({makeLedge(2, {101, 1500, 270, 50}, {{80, 400}})});
    EXPECT_FALSE(u.scene.powderSlide());

    // A span that shrinks under the running slide ends it without touching the bed.
    SlideScene v;
    ASSERT_TRUE(v.search({{17, 8}}));
    v.scene.editPowder().at(1).ledge.visible = {{80, 200}};
    const auto levels = v.scene.powder().at(1).levels;
    v.scene.advance(1e-6);
    EXPECT_FALSE(v.scene.powderSlide());
    EXPECT_EQ(v.scene.powder().at(1).levels, levels);
}

// --- Option changes on a lively scene ------------------------------------------------------------

TEST(SnowSceneOptions, AccumulationOffEmptiesBedsAndPowderInMotion) {
    SnowScene s(8);
    s.setOptions(makeOptions(1, 0.9));
    s.setDisplays({fullHD});
    s.setLedges({openWindow(1, {200, 400, 1400, 300}), openWindow(2, {200, 800, 900, 200})});
    ASSERT_TRUE(runUntil(
        s, [&] { return sprayCount(s) > 0 && !s.powderSpills().empty() && s.powderGust() && s.powderSlide(); }, 300));
    std::vector<Flake> ambient;
    for (const Flake& f : s.flakes()) {
        if (!f.isSpray()) ambient.push_back(f);
    }
    const auto targets = s.ambientTargets();
    s.setOptions(makeOptions(1, 0.9, false, true));
    EXPECT_TRUE(s.powder().empty());
    EXPECT_TRUE(s.stacks().empty());
    EXPECT_FALSE(s.drag());
    EXPECT_TRUE(s.fallingBalls().empty());
    EXPECT_TRUE(s.snowmanFragments().empty());
    EXPECT_TRUE(s.powderSpills().empty());
    EXPECT_FALSE(s.powderGust());
    EXPECT_FALSE(s.powderSlide());
    // The ambient flakes stay in order; the targets are recomputed (equal here: falling snow on).
    EXPECT_EQ(s.flakes(), ambient);
    EXPECT_EQ(s.ambientTargets(), targets);
    // Flakes keep falling, nothing lands, no slide starts.
    for (int i = 0; i < 60 * 5; ++i) {
        s.advance(1.0 / 60);
        ASSERT_TRUE(s.powder().empty());
        ASSERT_FALSE(s.powderSlide());
    }
    EXPECT_EQ(static_cast<int>(s.flakes().size()), targets[0]);

    s.setOptions(makeOptions(1, 0.9, true, true));
    ASSERT_EQ(s.powder().size(), 2u);
    for (const auto& [id, bed] : s.powder()) EXPECT_EQ(bedMass(bed), 0);
}

TEST(SnowSceneOptions, DecorativeMotionOffClearsTransientPowderOnce) {
    SnowScene s(8);
    s.setOptions(makeOptions(1, 0.9));
    s.setDisplays({fullHD});
    s.setLedges({openWindow(1, {200, 400, 1400, 300})});
    ASSERT_TRUE(runUntil(
        s, [&] { return sprayCount(s) > 0 && !s.powderSpills().empty(); }, 300));
    const auto beds = s.powder();
    s.setAllowsDecorativeMotion(false);
    EXPECT_EQ(sprayCount(s), 0);
    EXPECT_TRUE(s.powderSpills().empty());
    EXPECT_FALSE(s.powderGust());
    EXPECT_FALSE(s.powderSlide());
    EXPECT_EQ(s.powder(), beds);
}
