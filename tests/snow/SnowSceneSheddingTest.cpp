#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "snow/SnowSceneFixtures.h"
#include "snow/SnowSceneProbe.h"

using namespace quill;
using namespace quill::test;

namespace {

double spillMass(const std::vector<PowderSpill>& spills) {
    double m = 0;
    for (const PowderSpill& s : spills) m += s.mass;
    return m;
}

// A parked spill that stays in flight for the rest of a test and lands nowhere.
PowderSpill parkedSpill() {
    PowderSpill s;
    s.source = 99;
    s.origin = {5000, 5000};
    s.sourceEdge = 5000;
    s.dragged = true;
    s.mass = 1;
    return s;
}

// One window covered evenly with snow, moved by whole samples. No wind, so the clumps' drift
// comes from the move alone.
struct DragScene {
    explicit DragScene(double width, double depth = 5, Rect display = fullHD) : scene(11), frame{100, 300, width, 400} {
        scene.setOptions(makeOptions(0.5, 0));
        scene.setDisplays({display});
        scene.setLedges({ledge()});
        fill(depth);
    }
    Ledge ledge() const { return openWindow(1, frame); }
    void fill(double depth) {
        for (double& l : scene.editPowder().at(1).levels) l = depth;
    }
    void move(double dx, double interval = 0.11, double dy = 0) {
        frame = frame.offsetBy(dx, dy);
        scene.setLedges({ledge()}, interval);
    }
    const Powder& bed() const { return scene.powder().at(1); }
    SnowScene scene;
    Rect frame;
};

}  // namespace

TEST(SnowSceneShedding, NothingBeforeTwentyFourPointsOfTravel) {
    DragScene d(400);
    d.move(20);
    EXPECT_DOUBLE_EQ(d.bed().dragTravel, 20);
    for (int i = 0; i < 6; ++i) d.scene.advance(1.0 / 60);  // between samples, still short
    EXPECT_TRUE(d.scene.powderSpills().empty());
    EXPECT_EQ(d.bed().dragRemovedMass, 0);

    d.move(4, 0.02);  // 200 pt/s, 24 pt in all
    EXPECT_DOUBLE_EQ(d.bed().dragTravel, 24);
    EXPECT_GE(d.scene.powderSpills().size(), 2u);
    EXPECT_GT(d.bed().dragRemovedMass, 0);
}

TEST(SnowSceneShedding, ShareOfTheBaselineByTravelAndWidth) {
    // The travel scale is 0.6 x width within 180...480 pt; the share is capped at 0.55.
    struct Case {
        double width, travel, share;
    } cases[] = {
        {200, 90, 0.5},   {300, 90, 0.5},   {300, 120, 0.55}, {400, 24, 0.1},   {400, 120, 0.5},
        {400, 132, 0.55}, {400, 200, 0.55}, {800, 240, 0.5},  {1000, 240, 0.5}, {1000, 400, 0.55},
    };
    for (const auto& c : cases) {
        DragScene d(c.width);
        d.move(c.travel);
        const double baseline = d.bed().dragBaselineMass;
        ASSERT_GT(baseline, 0);
        // The flushes between samples take what a single flush could not reach.
        for (int i = 0; i < 15; ++i) {
            ASSERT_LE(d.bed().dragRemovedMass, baseline * c.share + 1e-9) << c.width << " " << c.travel;
            d.scene.advance(1.0 / 60);
        }
        EXPECT_NEAR(d.bed().dragRemovedMass, baseline * c.share, 1e-9) << c.width << " " << c.travel;
    }
}

TEST(SnowSceneShedding, ClumpsPerFlush) {
    // 24 pt on a 400 pt window: the portion fits in one clump, yet the first flush of a move
    // makes two when there is room.
    struct Case {
        int inFlight;
        std::size_t added;
    } cases[] = {{0, 2}, {22, 2}, {23, 1}, {24, 0}};
    for (const auto& c : cases) {
        DragScene d(400);
        for (int i = 0; i < c.inFlight; ++i) SnowSceneProbe::spills(d.scene).push_back(parkedSpill());
        d.move(24);
        EXPECT_EQ(d.scene.powderSpills().size(), c.inFlight + c.added) << c.inFlight;
        // A flush that cannot start leaves the spacing clock alone.
        EXPECT_EQ(d.bed().nextSpillAt, c.added == 0 ? 0 : d.scene.time() + 0.07) << c.inFlight;
    }

    // Once something has been shed in the move, one clump is enough.
    DragScene d(400);
    d.move(24);
    for (int i = 0; i < 5; ++i) d.scene.advance(1.0 / 60);
    const std::size_t before = d.scene.powderSpills().size();
    d.move(24);
    EXPECT_EQ(d.scene.powderSpills().size(), before + 1);
}

TEST(SnowSceneShedding, SpillValues) {
    DragScene d(600);
    const std::vector<double> levels = d.bed().levels;
    d.move(100, 0.11);
    const Powder& bed = d.bed();
    const auto& spills = d.scene.powderSpills();
    ASSERT_GE(spills.size(), 2u);
    EXPECT_NEAR(bedMass(bed), 5.0 * bed.count() - spillMass(spills), 1e-9);
    for (const PowderSpill& s : spills) {
        const double cells = s.width / 9;
        ASSERT_EQ(cells, std::round(cells));
        ASSERT_GE(cells, 1);
        ASSERT_LE(cells, 11);
        // Centred on the emptied run, lifted above the snow floor by 0.45 x its mean depth.
        const double first = (s.origin.x - 4.5 * (cells - 1) - bed.ledge.frame.minX()) / 9;
        EXPECT_NEAR(first, std::round(first), 1e-9);
        EXPECT_DOUBLE_EQ(s.sourceEdge, bed.ledge.frame.minY() + 0.6);
        EXPECT_DOUBLE_EQ(s.origin.y, s.sourceEdge - 0.45 * s.mass / cells);
        EXPECT_EQ(s.source, 1u);
        EXPECT_TRUE(s.dragged);
        EXPECT_FALSE(s.windborne);
        EXPECT_FALSE(s.softPowder);
        EXPECT_EQ(s.dragSpeed, bed.dragSpeed);
        EXPECT_LE(std::abs(s.drift - bed.dragDrift), 12);
        EXPECT_EQ(s.age, 0);
        EXPECT_FALSE(s.impact || s.landingPoint);
    }
    // Successive clumps come from successive stretches, left to right.
    for (std::size_t k = 1; k < spills.size(); ++k) EXPECT_LT(spills[k - 1].origin.x, spills[k].origin.x);
    // Every cell that gave snow starts recovering from zero.
    for (int i = 0; i < bed.count(); ++i) {
        if (bed.levels[i] < levels[i]) {
            EXPECT_EQ(bed.dragRecovery.at(i), 0) << i;
        }
    }
}

TEST(SnowSceneShedding, ClosedCellsAreNeverTaken) {
    // Cells under a window in front, within 5 pt of a span's end or off every display keep
    // their snow however much is shed.
    const Rect display{0, 0, 600, 1080};
    SnowScene s(12);
    s.setOptions(makeOptions(0.5, 0));
    s.setDisplays({display});
    Rect frame{100, 300, 600, 400};
    const auto ledge = [&] { return makeLedge(1, frame, {{110, 250}, {262, 690}}, {{300, 150, 100, 250}}); };
    s.setLedges({ledge()});
    for (double& l : s.editPowder().at(1).levels) l = 5;
    frame = frame.offsetBy(0, -30);  // straight up: the spans and the window in front still fit
    s.setLedges({ledge()}, 0.11);
    for (int i = 0; i < 11; ++i) s.advance(1.0 / 60, false);  // three flushes, before any settling
    const Powder& bed = s.powder().at(1);
    ASSERT_GT(bed.dragRemovedMass, 0);
    int closed = 0;
    for (int i = 0; i < bed.count(); ++i) {
        const Point p{bed.x(i), bed.ledge.frame.minY() - 1};
        if (bed.ledge.exposes(p, 5) && display.contains(p)) continue;
        ++closed;
        EXPECT_EQ(bed.levels[i], 5) << i;
    }
    EXPECT_EQ(closed, 27);  // 2 + 2 at span ends, 11 behind the window, 12 off the screen
}

TEST(SnowSceneShedding, ShallowCellsGoOnlyWithARun) {
    // Only cell 20 is deep enough to be picked. The run around it takes shallow cells deeper
    // than 0.05 and stops at the first that is not.
    DragScene d(600, 0.3);
    std::vector<double>& levels = d.scene.editPowder().at(1).levels;
    levels[20] = 5;
    for (int i : {15, 16, 17, 18, 19, 23}) levels[i] = 0.04;
    d.move(300);
    const Powder& bed = d.bed();
    ASSERT_EQ(d.scene.powderSpills().size(), 1u);  // the second clump finds no candidate
    for (int i : {20, 21, 22}) EXPECT_EQ(bed.levels[i], 0) << i;
    for (int i : {15, 16, 17, 18, 19, 23}) EXPECT_EQ(bed.levels[i], 0.04) << i;
    EXPECT_EQ(bed.levels[24], 0.3);
    const PowderSpill& spill = d.scene.powderSpills()[0];
    EXPECT_DOUBLE_EQ(spill.width, 27);
    EXPECT_NEAR(spill.mass, 5.6, 1e-12);
    EXPECT_DOUBLE_EQ(spill.origin.x, bed.x(21));
}

TEST(SnowSceneShedding, BetweenSamplesForThreeTenthsOfASecond) {
    // Every other cell deep, the rest too shallow to join a run: each clump is a single cell,
    // so one flush falls far short of its portion and the step keeps flushing.
    DragScene d(1000, 0.04);
    for (int i = 0; i < d.bed().count(); i += 2) d.scene.editPowder().at(1).levels[i] = 5;
    d.move(400);
    const double movedAt = d.bed().lastMovedAt;
    double lastFlush = d.scene.time();
    std::size_t spills = d.scene.powderSpills().size();
    int flushes = 1;
    while (d.scene.time() - movedAt < 0.5) {
        d.scene.advance(0.01, false);
        if (d.scene.powderSpills().size() > spills) {
            ++flushes;
            EXPECT_LE(d.scene.time() - movedAt, 0.3 + 1e-9);
            EXPECT_GE(d.scene.time() - lastFlush, 0.07 - 1e-9);
            lastFlush = d.scene.time();
        }
        spills = d.scene.powderSpills().size();
    }
    EXPECT_EQ(flushes, 5);  // at 0 and every 0.07 s up to 0.3 s
    // The move is over: its bookkeeping is reset; the drift and the recovery clocks stay.
    const Powder& bed = d.bed();
    EXPECT_EQ(bed.dragTravel, 0);
    EXPECT_EQ(bed.dragBaselineMass, 0);
    EXPECT_EQ(bed.dragRemovedMass, 0);
    EXPECT_EQ(bed.dragSpeed, 0);
    EXPECT_NE(bed.dragDrift, 0);
    EXPECT_FALSE(bed.dragRecovery.empty());
}

TEST(SnowSceneShedding, NoSheddingWithoutMotionOrUnderARollingBall) {
    {
        DragScene d(400);
        d.move(30);
        const Powder bed = d.bed();
        d.scene.setAllowsDecorativeMotion(false);  // clears the spills too
        for (int i = 0; i < 10; ++i) d.scene.advance(1.0 / 60, false);
        EXPECT_TRUE(d.scene.powderSpills().empty());
        EXPECT_EQ(d.bed().dragRemovedMass, bed.dragRemovedMass);
    }
    {
        DragScene d(400);
        d.scene.beginRoll(1, {300, 300});
        ASSERT_TRUE(d.scene.drag());
        d.move(60);
        EXPECT_TRUE(d.scene.powderSpills().empty());
        EXPECT_EQ(d.bed().dragTravel, 0);
    }
}

TEST(SnowSceneShedding, WindowMovedAt300PointsPerSecondFeedsTheLedgeBelow) {
    // Two thin screens, too small for a single ambient flake: the beds change only by settling
    // (every 0.2 s), shedding and landing clumps.
    SnowScene s(2026);
    s.setOptions(makeOptions(0, 0));
    s.setDisplays({{0, 85, 1200, 30}, {0, 190, 1200, 30}});
    ASSERT_TRUE(s.flakes().empty());
    Rect window{100, 100, 400, 80};
    const Ledge below = makeLedge(2, {0, 200, 1200, 400}, {{10, 1190}});
    s.setLedges({openWindow(1, window), below});
    s.seedPowder(1, 9.5);
    s.seedPowder(2, 3);
    runFor(s, 0.5);

    const auto total = [&] {
        double m = 0;
        for (const auto& [id, bed] : s.powder()) m += bedMass(bed);
        for (const PowderSpill& p : s.powderSpills()) {
            if (!p.impact && !p.landingPoint) m += p.mass;  // still in flight
        }
        return m;
    };

    int shed = 0, landed = 0, checkedFrames = 0;
    const double h = 1.0 / 60;
    double lowerGain = 0;
    for (int frame = 0; frame < 180; ++frame) {
        if (frame < 36 && frame % 3 == 0) {
            window = window.offsetBy(15, 0);  // 15 pt every 0.05 s
            const double before = total();
            s.setLedges({openWindow(1, window), below}, 0.05);
            ASSERT_LE(total(), before + 1e-9) << frame;
        }
        const double before = total();
        const double melt = s.meltElapsed();
        const double lower = bedMass(s.powder().at(2));
        s.advance(h);
        if (s.meltElapsed() > melt) {  // the beds did not settle in this frame
            ++checkedFrames;
            ASSERT_LE(total(), before + 1e-9) << frame;
            lowerGain += bedMass(s.powder().at(2)) - lower;
        }
        for (const PowderSpill& p : s.powderSpills()) {
            if (!p.landingPoint) continue;
            EXPECT_EQ(p.landingPoint->y, 200);
            EXPECT_TRUE(p.landingPoint->x >= 10 && p.landingPoint->x <= 1190);
        }
        // New spills have flown one sub-step; new landings have a landing age of 0.
        for (const PowderSpill& p : s.powderSpills()) {
            shed += p.age == h;
            landed += p.landingPoint && p.landingAge == 0;
        }
    }
    EXPECT_GT(checkedFrames, 150);
    EXPECT_GE(shed, 5);
    EXPECT_EQ(landed, shed);  // every clump reached the ledge below
    EXPECT_GT(lowerGain, 5);
    EXPECT_TRUE(s.powderSpills().empty());
}

TEST(SnowScenePresentedGeometry, OffsetsMoveLedgesAndPoints) {
    SnowScene s(1);
    Ledge l = makeLedge(7, {100, 200, 300, 50}, {{110, 200}, {250, 390}}, {{150, 150, 40, 80}}, {{0, 25, 800, 600}});
    EXPECT_EQ(s.presentedLedge(l), l);
    EXPECT_EQ(s.presentedPoint({120, 190}, 7), (Point{120, 190}));

    s.setWindowDragOffsets({{7, {30, 6}}, {8, {-5, 0}}});
    const Ledge shown = s.presentedLedge(l);
    EXPECT_EQ(shown.frame, (Rect{130, 206, 300, 50}));
    EXPECT_EQ(shown.visible, (std::vector<ClosedInterval>{{140, 230}, {280, 420}}));
    EXPECT_EQ(shown.occluders, l.occluders);
    EXPECT_EQ(shown.capAreas, l.capAreas);
    EXPECT_EQ(shown.id, 7u);
    EXPECT_EQ(s.presentedPoint({120, 190}, 7), (Point{150, 196}));
    EXPECT_EQ(s.presentedPoint({120, 190}, 9), (Point{120, 190}));
    // The model stays where the last sample put it.
    EXPECT_TRUE(s.ledges().empty());

    // A broken offset is dropped rather than throwing the drawing off screen.
    const double qnan = std::numeric_limits<double>::quiet_NaN();
    s.setWindowDragOffsets({{7, {qnan, 0}}, {8, {0, std::numeric_limits<double>::infinity()}}, {9, {1, 2}}});
    EXPECT_EQ(s.windowDragOffsets().size(), 1u);
    EXPECT_EQ(s.presentedLedge(l), l);
}

TEST(SnowScenePresentedGeometry, WindowFramesFollowTheDragOnlyWhenPresented) {
    SnowScene s(1);
    s.setDisplays({fullHD});
    // Two samples of window 3 in one list: the first, the front one, stands.
    s.setLedges(
        {openWindow(3, {100, 300, 200, 100}), openWindow(3, {500, 500, 50, 50}), openWindow(4, {700, 200, 100, 100})});
    s.setWindowDragOffsets({{3, {20, -10}}});
    const WindowFrames sampled{{3, {100, 300, 200, 100}}, {4, {700, 200, 100, 100}}};
    const WindowFrames presented{{3, {120, 290, 200, 100}}, {4, {700, 200, 100, 100}}};
    EXPECT_EQ(s.windowFrames(), sampled);
    EXPECT_EQ(s.windowFrames(true), presented);
}
