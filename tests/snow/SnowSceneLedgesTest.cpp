#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "snow/SnowSceneFixtures.h"

using namespace quill;
using namespace quill::test;

namespace {

const Rect windowFrame{400, 300, 500, 400};

// A snowy scene: one window under heavy snow for 15 s.
class SnowyWindow : public ::testing::Test {
protected:
    SnowyWindow() : scene(3) {
        scene.setOptions(makeOptions(1, 0.1));
        scene.setDisplays({fullHD});
        scene.setLedges({openWindow(42, windowFrame)});
        runFor(scene, 15);
    }
    const Powder& bed() const { return scene.powder().at(42); }
    SnowScene scene;
};

double openMass(const Powder& bed, const Rect& display) {
    double m = 0;
    for (int i = 0; i < bed.count(); ++i) {
        const Point p{bed.x(i), bed.ledge.frame.minY() - 1};
        if (bed.ledge.exposes(p, 5) && display.contains(p)) m += bed.levels[i];
    }
    return m;
}

}  // namespace

TEST_F(SnowyWindow, GathersPowder) { EXPECT_GT(bedMass(bed()), 100); }

TEST_F(SnowyWindow, MovingWindowKeepsItsBed) {
    const auto levels = bed().levels;
    const Ledge moved = openWindow(42, windowFrame.offsetBy(10, 5));  // 11 pt in 0.11 s: slow
    scene.setLedges({moved});
    EXPECT_EQ(bed().levels, levels);
    EXPECT_EQ(bed().ledge, moved);
    EXPECT_EQ(bed().lastMovedAt, scene.time());
    EXPECT_EQ(bed().dragTravel, 0);
}

TEST_F(SnowyWindow, WidthChangeResizesTheBed) {
    const auto levels = bed().levels;
    scene.setLedges({openWindow(42, {400, 300, 300, 400})});
    ASSERT_EQ(bed().count(), Powder::cellCount(300));
    EXPECT_TRUE(std::equal(bed().levels.begin(), bed().levels.end(), levels.begin()));
    EXPECT_EQ(bed().lastMovedAt, scene.time());
    EXPECT_EQ(bed().dragBaselineMass, 0);  // nothing is measured or shed when only the width changes
    scene.setLedges({openWindow(42, {400, 300, 700, 400})});
    ASSERT_EQ(bed().count(), Powder::cellCount(700));
    EXPECT_EQ(bed().levels.back(), 0);
}

TEST_F(SnowyWindow, FastMoveIsMeasuredForShedding) {
    const double t = scene.time();
    const Ledge moved = openWindow(42, windowFrame.offsetBy(20, 0));  // 182 pt/s
    scene.setLedges({moved}, 0.11);
    EXPECT_DOUBLE_EQ(bed().dragBaselineMass, openMass(bed(), fullHD));
    EXPECT_GT(bed().dragBaselineMass, 0);
    EXPECT_DOUBLE_EQ(bed().dragTravel, 20);
    EXPECT_DOUBLE_EQ(bed().dragSpeed, 20 / 0.11);
    EXPECT_DOUBLE_EQ(bed().dragDrift, std::clamp(0.32 * 0.1 * scene.windVelocity() - 0.38 * 20 / 0.11, -300.0, 300.0));
    EXPECT_EQ(bed().lastMovedAt, t);

    // Further fast samples add travel; the baseline is measured once per move.
    const double baseline = bed().dragBaselineMass;
    scene.setLedges({openWindow(42, windowFrame.offsetBy(-10, 0))}, 0.11);
    EXPECT_DOUBLE_EQ(bed().dragTravel, 50);
    EXPECT_EQ(bed().dragBaselineMass, baseline);
    // Moving left throws to the right.
    EXPECT_DOUBLE_EQ(bed().dragDrift, 0.32 * 0.1 * scene.windVelocity() + 0.38 * 30 / 0.11);
    const double drift = bed().dragDrift;

    // 15 pt in 0.11 s (136 pt/s) is not fast: the move is reset.
    scene.setLedges({openWindow(42, windowFrame.offsetBy(5, 0))}, 0.11);
    EXPECT_EQ(bed().dragTravel, 0);
    EXPECT_EQ(bed().dragBaselineMass, 0);
    EXPECT_EQ(bed().dragSpeed, 0);
    EXPECT_EQ(bed().dragDrift, drift);  // the drift is never reset here
    // A jump far to the left is clamped.
    scene.setLedges({openWindow(42, windowFrame.offsetBy(-500, 0))}, 0.11);
    EXPECT_EQ(bed().dragDrift, 300);
}

TEST_F(SnowyWindow, SampleIntervalHasAFloor) {
    for (double interval : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        SnowScene& s = scene;
        const Rect f = s.powder().at(42).ledge.frame;
        s.setLedges({openWindow(42, f.offsetBy(2, 0))}, interval);  // 2 pt in 1/120 s: 240 pt/s
        EXPECT_GT(s.powder().at(42).dragTravel, 0) << interval;
    }
}

TEST_F(SnowyWindow, NoSheddingWhereNotAllowed) {
    // Shedding not allowed by the caller.
    scene.setLedges({openWindow(42, windowFrame.offsetBy(50, 0))}, 0.11, {}, false);
    EXPECT_EQ(bed().dragTravel, 0);
    // Decorative motion off.
    scene.setAllowsDecorativeMotion(false);
    scene.setLedges({openWindow(42, windowFrame.offsetBy(100, 0))}, 0.11);
    EXPECT_EQ(bed().dragTravel, 0);
    EXPECT_EQ(bed().lastMovedAt, scene.time());
    // The Dock never sheds.
    scene.setAllowsDecorativeMotion(true);
    Ledge dock = openWindow(Ledge::dockID, {300, 1000, 800, 80});
    dock.isDock = true;
    scene.setLedges({dock});
    dock.frame = dock.frame.offsetBy(0, -60);
    scene.setLedges({dock}, 0.11);
    EXPECT_EQ(scene.powder().at(Ledge::dockID).dragTravel, 0);
}

TEST_F(SnowyWindow, NewWindowNeverCountsAsMoved) {
    runFor(scene, 1);
    scene.setLedges({openWindow(42, windowFrame), openWindow(7, {0, 500, 300, 300})});
    EXPECT_EQ(scene.powder().at(7).lastMovedAt, 0);
    EXPECT_EQ(scene.powder().at(7).levels, std::vector<double>(Powder::cellCount(300), 0.0));
}

TEST_F(SnowyWindow, VanishedWindowLosesItsBedRetainedIdsKeepStacks) {
    scene.setLedges({openWindow(7, {0, 500, 300, 300})}, 0.11, {42, 99});
    EXPECT_FALSE(scene.powder().contains(42));
    EXPECT_EQ(scene.stackWindows(), (std::set<LedgeID>{7, 42, 99}));
    scene.setLedges({});
    EXPECT_TRUE(scene.powder().empty());
    EXPECT_TRUE(scene.ledges().empty());
    EXPECT_TRUE(scene.stackWindows().empty());
}

TEST_F(SnowyWindow, NonFiniteLedgesAreDropped) {
    const double inf = std::numeric_limits<double>::infinity();
    const double qnan = std::numeric_limits<double>::quiet_NaN();
    scene.setLedges({openWindow(1, {qnan, 0, 100, 10}), openWindow(2, {0, inf, 100, 10}),
                     openWindow(3, {0, 0, 1e300 * 1e10, 10}), openWindow(42, windowFrame)});
    ASSERT_EQ(scene.ledges().size(), 1u);
    EXPECT_EQ(scene.ledges()[0].id, 42u);
    EXPECT_EQ(scene.powder().size(), 1u);
    // Huge but finite frames are harmless: the bed is capped at 2048 cells.
    scene.setLedges({openWindow(5, {-1e300, 400, 1e300, 10})});
    EXPECT_EQ(scene.powder().at(5).count(), 2048);
    runFor(scene, 1);
}

TEST(SnowScene, AccumulationOffOnlyStoresLedges) {
    SnowScene s(3);
    s.setDisplays({fullHD});
    s.setOptions(makeOptions(1, 0.3, false, true));
    s.setLedges({openWindow(42, windowFrame)});
    EXPECT_EQ(s.ledges().size(), 1u);
    EXPECT_TRUE(s.powder().empty());
    EXPECT_TRUE(s.stackWindows().empty());
    runFor(s, 5);
    EXPECT_TRUE(s.powder().empty());
    // Switching it on gives every current ledge an empty bed.
    s.setOptions(makeOptions(1, 0.3, true, true));
    ASSERT_TRUE(s.powder().contains(42));
    EXPECT_EQ(bedMass(s.powder().at(42)), 0);
    EXPECT_EQ(s.stackWindows(), (std::set<LedgeID>{42}));
}

TEST(SnowScene, HiddenVehicleWindowKeepsABareBedWhileRetained) {
    constexpr LedgeID window = 42;
    SnowScene s(9);
    SnowOptions o = makeOptions(1, 0);
    o.christmas = true;
    s.setOptions(o);
    s.setDisplays({fullHD});
    Ledge edge = openWindow(window, windowFrame);
    edge.occluders = {Rect(600, 280, 50, 50)};
    edge.capAreas = {Rect(0, 28, 1920, 1052)};
    s.setLedges({edge, openWindow(7, {0, 900, 300, 100})});
    for (double& level : s.editPowder().at(window).levels) level = 3;
    ASSERT_TRUE(s.playChristmas(ChristmasAction::move(ChristmasTool::plow, 1), window, std::nullopt));

    // The window is hidden but still exists: the vehicle keeps a bed to stand on, without snow.
    s.setLedges({openWindow(7, {0, 900, 300, 100})}, 0.11, {window});
    ASSERT_TRUE(s.powder().contains(window));
    const Powder& bare = s.powder().at(window);
    EXPECT_EQ(bare.ledge.id, window);
    EXPECT_EQ(bare.ledge.frame, windowFrame);
    EXPECT_TRUE(bare.ledge.visible.empty());
    EXPECT_TRUE(bare.ledge.occluders.empty());
    EXPECT_EQ(bare.ledge.capAreas, edge.capAreas);
    EXPECT_EQ(bedMass(bare), 0);
    EXPECT_TRUE(s.christmas().vehicle());
    // Heavy snow settles on the other window but never on the hidden one.
    runFor(s, 3);
    EXPECT_EQ(bedMass(s.powder().at(window)), 0);
    EXPECT_GT(bedMass(s.powder().at(7)), 0);

    // Not retained, or no vehicle on it: the bed goes with the window.
    s.setLedges({openWindow(7, {0, 900, 300, 100})}, 0.11, {});
    EXPECT_FALSE(s.powder().contains(window));
    SnowScene plain(9);
    plain.setOptions(makeOptions(1, 0));
    plain.setDisplays({fullHD});
    plain.setLedges({openWindow(window, windowFrame)});
    plain.setLedges({}, 0.11, {window});
    EXPECT_FALSE(plain.powder().contains(window));
}
