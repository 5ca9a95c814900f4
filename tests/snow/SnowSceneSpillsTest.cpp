#include <gtest/gtest.h>

#include "snow/SnowSceneFixtures.h"
#include "snow/SnowSceneProbe.h"

using namespace quill;
using namespace quill::test;

namespace {

// A source window above two wide ledges whose tops lie at 300 and 320. The stage runs alone, so
// nothing but the spills changes the beds.
struct SpillScene {
    explicit SpillScene(Ledge upper = makeLedge(2, {0, 300, 800, 200}, {{10, 790}})) : scene(5) {
        scene.setOptions(makeOptions(0.5, 0));
        scene.setDisplays({fullHD});
        // The lower ledge comes first: the list's order must not decide where a clump lands.
        scene.setLedges({openWindow(1, {100, 100, 400, 150}), makeLedge(3, {0, 320, 800, 200}, {{10, 790}}), upper});
        for (LedgeID id : {2u, 3u}) fill(id, 1);
    }
    void fill(LedgeID id, double depth) {
        for (double& l : scene.editPowder().at(id).levels) l = depth;
    }
    PowderSpill& add(Point origin, double age = 0, bool dragged = false, double sourceEdge = 100) {
        PowderSpill s;
        s.source = 1;
        s.origin = origin;
        s.sourceEdge = sourceEdge;
        s.mass = 1.2;
        s.dragged = dragged;
        s.age = age;
        SnowSceneProbe::spills(scene).push_back(s);
        return SnowSceneProbe::spills(scene).back();
    }
    void step(double h) { SnowSceneProbe::advanceSpills(scene, h); }
    const std::vector<double>& levels(LedgeID id) const { return scene.powder().at(id).levels; }
    const PowderSpill& spill() const { return scene.powderSpills().at(0); }
    SnowScene scene;
};

}  // namespace

TEST(SnowSceneSpills, LandsOnTheHighestLedgeCrossedAndFeedsThreeCells) {
    SpillScene t;
    // From age 0.45 to 0.65 the clump falls from 291.1 to 328.0, past both tops.
    t.add({300, 250}, 0.45);
    t.step(0.2);
    ASSERT_TRUE(t.spill().impact);
    EXPECT_EQ(t.spill().impact->y, 300);
    EXPECT_EQ(t.spill().impact->x, 300);  // no drift: straight down
    EXPECT_EQ(t.spill().age, 0);
    EXPECT_FALSE(t.spill().landingPoint);
    // A third of 1.2 reaches the bed: 0.2 on the cell hit (x 297), 0.1 on each neighbour.
    const auto& bed = t.levels(2);
    EXPECT_NEAR(bed[33], 1.2, 1e-12);
    EXPECT_NEAR(bed[32], 1.1, 1e-12);
    EXPECT_NEAR(bed[34], 1.1, 1e-12);
    EXPECT_EQ(bed[31], 1);
    EXPECT_EQ(bed[35], 1);
    EXPECT_EQ(t.levels(3), std::vector<double>(t.levels(3).size(), 1.0));
    // It splashes for 0.22 s where it hit, then it is gone.
    t.step(0.2);
    ASSERT_EQ(t.scene.powderSpills().size(), 1u);
    EXPECT_EQ(t.spill().position(), (Point{300, 300}));
    t.step(0.03);
    EXPECT_TRUE(t.scene.powderSpills().empty());
}

TEST(SnowSceneSpills, FullCellsTakeNothingYetTheClumpSplashes) {
    SpillScene t;
    std::vector<double>& bed = t.scene.editPowder().at(2).levels;
    for (int i = 0; i < static_cast<int>(bed.size()); ++i) bed[i] = Powder::capacity(i);
    bed[34] = Powder::capacity(34) + 1;     // overfull: left as it is
    bed[32] = Powder::capacity(32) - 0.05;  // room for only part of its 0.1
    const std::vector<double> before = bed;
    t.add({300, 250}, 0.45);
    t.step(0.2);
    EXPECT_TRUE(t.spill().impact);
    EXPECT_EQ(t.levels(2)[33], before[33]);
    EXPECT_EQ(t.levels(2)[34], before[34]);
    EXPECT_DOUBLE_EQ(t.levels(2)[32], Powder::capacity(32));
}

TEST(SnowSceneSpills, LedgesPassedOver) {
    // Each case makes the upper ledge (top 300) unfit, so the clump lands on the lower one (320).
    struct Case {
        const char* what;
        Ledge upper;
        LedgeID source;
        double sourceEdge;
    } cases[] = {
        {"its own window", makeLedge(2, {0, 300, 800, 200}, {{10, 790}}), 2, 100},
        {"top at the source edge", makeLedge(2, {0, 300, 800, 200}, {{10, 790}}), 1, 300},
        {"crossing between spans", makeLedge(2, {0, 300, 800, 200}, {{10, 299.9}, {300.1, 790}}), 1, 100},
        {"crossing under a window in front", makeLedge(2, {0, 300, 800, 200}, {{10, 790}}, {{290, 250, 20, 60}}), 1,
         100},
        {"no visible span", makeLedge(2, {0, 300, 800, 200}, {}), 1, 100},
    };
    for (const auto& c : cases) {
        SpillScene t(c.upper);
        PowderSpill& s = t.add({300, 250}, 0.45, false, c.sourceEdge);
        s.source = c.source;
        t.step(0.2);
        ASSERT_TRUE(t.spill().impact) << c.what;
        EXPECT_EQ(t.spill().impact->y, 320) << c.what;
    }

    // The span bounds themselves count as inside.
    SpillScene edge(makeLedge(2, {0, 300, 800, 200}, {{10, 300}}));
    edge.add({300, 250}, 0.45);
    edge.step(0.2);
    EXPECT_EQ(edge.spill().impact->y, 300);
}

TEST(SnowSceneSpills, NothingLandsOffScreenOrOnTheLedgeOfARollingBall) {
    {
        SpillScene t;
        t.add({2000, 250}, 0.45);  // the ledges reach past the screen's right edge
        t.scene.setLedges({openWindow(1, {100, 100, 400, 150}), makeLedge(2, {0, 300, 2400, 200}, {{10, 2390}})});
        t.step(0.2);
        EXPECT_FALSE(t.spill().impact);
        EXPECT_DOUBLE_EQ(t.spill().age, 0.65);
    }
    {
        SpillScene t;
        t.scene.beginRoll(2, {100, 300});
        ASSERT_TRUE(t.scene.drag());
        t.add({300, 250}, 0.45);
        t.step(0.2);
        EXPECT_EQ(t.spill().impact->y, 320);
    }
}

TEST(SnowSceneSpills, DraggedClumpDepositsOnceAndFliesOn) {
    SpillScene t;
    // A dragged clump falls 55 t + 143 t^2: past 300 between ages 0.28 and 0.3.
    t.add({300, 272}, 0.28, true);
    t.step(0.02);
    ASSERT_TRUE(t.spill().landingPoint);
    EXPECT_EQ(t.spill().landingPoint->y, 300);
    EXPECT_FALSE(t.spill().impact);
    EXPECT_DOUBLE_EQ(t.spill().age, 0.3);
    const std::vector<double> after = t.levels(2);
    EXPECT_NEAR(after[33], 1.2, 1e-12);
    // It keeps flying past the lower ledge without landing again, until 1.15 s.
    while (t.scene.powderSpills().size() == 1 && t.spill().age < 1.15) {
        t.step(0.05);
        if (t.scene.powderSpills().empty()) break;
        EXPECT_NEAR(t.spill().landingAge, t.spill().age - 0.3, 1e-9);
    }
    EXPECT_TRUE(t.scene.powderSpills().empty());
    EXPECT_EQ(t.levels(2), after);
    EXPECT_EQ(t.levels(3), std::vector<double>(after.size(), 1.0));
}

TEST(SnowSceneSpills, LateHitStillSplashesInFull) {
    SpillScene t;
    // Crosses 300 between ages 0.88 and 0.9.
    t.add({300, 161}, 0.88);
    t.step(0.02);
    ASSERT_TRUE(t.spill().impact);
    t.step(0.2);
    ASSERT_EQ(t.scene.powderSpills().size(), 1u);
    t.step(0.02);
    EXPECT_TRUE(t.scene.powderSpills().empty());
}

TEST(SnowSceneSpills, LifetimesWithoutLanding) {
    struct Case {
        bool dragged;
        double lifetime;
    } cases[] = {{false, 0.94}, {true, 1.15}};
    for (const auto& c : cases) {
        SpillScene t;
        t.add({1000, 100}, 0, c.dragged);  // right of every ledge
        double elapsed = 0;
        while (!t.scene.powderSpills().empty()) {
            t.step(0.01);
            elapsed += 0.01;
        }
        EXPECT_NEAR(elapsed, c.lifetime, 0.011) << c.dragged;
    }
}

TEST(SnowSceneSpills, WindborneClumpCannotLandWhileRising) {
    SpillScene t;
    PowderSpill& s = t.add({300, 300.5});
    s.windborne = true;
    // It rises to 298.8 by age 0.133 and falls back through 300 at about 0.26 s.
    t.step(0.1);
    EXPECT_FALSE(t.spill().impact);
    t.step(0.1);  // rising then falling, but ending above 300
    EXPECT_FALSE(t.spill().impact);
    t.step(0.1);
    ASSERT_TRUE(t.spill().impact);
    EXPECT_EQ(t.spill().impact->y, 300);
}
