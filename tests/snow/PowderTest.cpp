#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "snow/Powder.h"
#include "snow/SnowTestSupport.h"

using namespace quill;
using quill::test::makeLedge;

namespace {
const double inf = std::numeric_limits<double>::infinity();
const double qnan = std::numeric_limits<double>::quiet_NaN();

// A fully visible bed of `width` points at x 0, top edge at y 100.
Powder bed(double width) { return Powder(makeLedge(1, {0, 100, width, 50}, {{0, width + 20}})); }
const std::vector<Rect> screen{{-100, 0, 4000, 1000}};
}  // namespace

TEST(Powder, CellCountsTable) {
    struct Case {
        double width;
        int cells;
    } cases[] = {
        {0, 2},          {4, 2},      {9, 2},        {9.5, 3},    {100, 13}, {18414, 2047},
        {18414.5, 2048}, {1e6, 2048}, {1e300, 2048}, {inf, 2048}, {-inf, 2}, {qnan, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Powder::cellCount(c.width), c.cells) << c.width;
        if (std::isfinite(c.width)) {
            EXPECT_EQ(bed(c.width).count(), c.cells) << c.width;
        }
    }
}

TEST(Powder, NewBedIsEmpty) {
    const Powder p = bed(100);
    EXPECT_EQ(p.levels, std::vector<double>(13, 0.0));
    EXPECT_EQ(p.lastMovedAt, 0);
    EXPECT_FALSE(p.nextGustAt);
    EXPECT_TRUE(p.dragRecovery.empty());
}

TEST(Powder, IndexAndSample) {
    Powder p = bed(100);  // 13 cells
    struct Case {
        double x;
        int index;
    } cases[] = {
        {31.5, 4}, {31.4, 3}, {0, 0}, {-50, 0}, {500, 12}, {qnan, 0}, {inf, 12}, {-inf, 0}, {1e300, 12}, {-1e300, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(p.index(c.x), c.index) << c.x;
    EXPECT_EQ(p.x(3), 27);

    p.levels[3] = 2;
    p.levels[4] = 4;
    p.levels[12] = 5;
    EXPECT_DOUBLE_EQ(p.sample(31.5), 3);
    EXPECT_DOUBLE_EQ(p.sample(27), 2);
    EXPECT_DOUBLE_EQ(p.sample(500), 5);
    EXPECT_DOUBLE_EQ(p.sample(inf), 5);
    EXPECT_DOUBLE_EQ(p.sample(1e300), 5);
    EXPECT_DOUBLE_EQ(p.sample(-inf), 0);
    EXPECT_DOUBLE_EQ(p.sample(qnan), 0);
}

TEST(Powder, CapacityProfile) {
    EXPECT_DOUBLE_EQ(Powder::capacity(0), 7.3 + 1.05 * std::sin(0.4));
    for (int i = 0; i < 2048; ++i) {
        ASSERT_GT(Powder::capacity(i), 4.4);
        ASSERT_LT(Powder::capacity(i), 10.2);
    }
}

TEST(Powder, AddSpreadsOverFiveCells) {
    Powder p = bed(200);
    p.add(p.x(10), 1, 0);
    const double expect[] = {0.44, 0.72, 1, 0.72, 0.44};
    for (int i = 0; i < p.count(); ++i) {
        const double e = (i >= 8 && i <= 12) ? expect[i - 8] : 0;
        EXPECT_NEAR(p.levels[i], e, 1e-12) << i;
    }

    // Near the left end only cells 0, 1 and 2 are fed.
    Powder q = bed(200);
    q.add(0, 1, 0);
    EXPECT_NEAR(q.levels[0], 1, 1e-12);
    EXPECT_NEAR(q.levels[1], 0.72, 1e-12);
    EXPECT_NEAR(q.levels[2], 0.44, 1e-12);
    EXPECT_EQ(q.levels[3], 0);

    // A full cell takes nothing; a cell near capacity is capped; overfill raises the cap.
    Powder r = bed(200);
    r.levels[10] = Powder::capacity(10);
    r.levels[11] = Powder::capacity(11) - 0.1;
    r.add(r.x(10), 1, 0);
    EXPECT_EQ(r.levels[10], Powder::capacity(10));
    EXPECT_DOUBLE_EQ(r.levels[11], Powder::capacity(11));
    r.add(r.x(10), 1, 0.8);
    EXPECT_DOUBLE_EQ(r.levels[10], Powder::capacity(10) + 0.8);

    // A cell above capacity + overfill is left alone.
    Powder s = bed(200);
    s.levels[10] = 20;
    s.add(s.x(10), 1, 0.8);
    EXPECT_EQ(s.levels[10], 20);
}

TEST(Powder, AddAndGatherSkipHiddenCells) {
    Powder p(makeLedge(1, {0, 100, 200, 50}, {{0, 80}, {100, 200}}));
    p.add(90, 1, 0);  // cells 9, 10 and 11 (x 81, 90, 99) are hidden
    EXPECT_EQ(p.levels[9], 0);
    EXPECT_EQ(p.levels[10], 0);
    EXPECT_EQ(p.levels[11], 0);
    EXPECT_NEAR(p.levels[8], 0.44, 1e-12);
    EXPECT_NEAR(p.levels[12], 0.44, 1e-12);
    p.levels[10] = 5;
    p.gather(90, 10);
    EXPECT_EQ(p.levels[10], 5);
}

TEST(Powder, Gather) {
    Powder p = bed(200);
    for (auto& l : p.levels) l = 5;
    EXPECT_NEAR(p.gather(p.x(10), 10), 1.45, 1e-12);
    EXPECT_NEAR(p.levels[9], 4.65, 1e-12);
    EXPECT_NEAR(p.levels[10], 4.25, 1e-12);
    EXPECT_NEAR(p.levels[11], 4.65, 1e-12);
    EXPECT_EQ(p.levels[12], 5);

    Powder q = bed(200);
    for (auto& l : q.levels) l = 5;
    q.levels[10] = 0.2;
    EXPECT_NEAR(q.gather(q.x(10), 10), 0.9, 1e-12);
    EXPECT_EQ(q.levels[10], 0);
}

TEST(Powder, SettleLosesThinSnow) {
    Powder p = bed(100);
    for (auto& l : p.levels) l = 0.005;
    p.settle(0.2, 0, screen);
    for (double l : p.levels) EXPECT_EQ(l, 0);
}

TEST(Powder, SettleGrowsTowardCapacityAtTheDepositionRate) {
    // Away from the ends (no smoothing differences on a flat bed) a bare cell gains
    // capacity/7.3 * d * dt, less evaporation and thin-snow loss.
    Powder p = bed(200);
    p.settle(0.2, 1, screen);
    const int i = 10;
    const double e = 0.028 + 0.034 * (0.5 + 0.5 * std::sin(0.41 * i + 0.6));
    const double gain = Powder::capacity(i) / 7.3 * 0.2 - (e + 0.022) * 0.2;
    // Neighbours change alike, so smoothing moves only the difference of their gains.
    EXPECT_NEAR(p.levels[i], gain, 0.002);
    // Off every display nothing grows.
    Powder q = bed(200);
    q.settle(0.2, 1, {{5000, 0, 100, 100}});
    for (double l : q.levels) EXPECT_EQ(l, 0);
}

TEST(Powder, SettleNeverRaisesAnOverfullCell) {
    Powder p = bed(200);
    for (auto& l : p.levels) l = 30;
    p.levels[10] = Powder::capacity(10) + 1;
    const double before = p.levels[10];
    p.settle(1, 50, screen);
    EXPECT_LE(p.levels[10], before);
    for (int i = 0; i < p.count(); ++i) EXPECT_LE(p.levels[i], 30);
}

TEST(Powder, SettleRecoveryClocks) {
    Powder p = bed(200);
    p.dragRecovery[5] = 2.9;
    p.dragRecovery[6] = 0;
    p.settle(0.2, 1, screen);
    // Cell 5 reached 3 s: its entry is gone and it received full new snow, like cell 4; cell 6
    // received only 0.2/3 of it.
    EXPECT_FALSE(p.dragRecovery.contains(5));
    EXPECT_DOUBLE_EQ(p.dragRecovery.at(6), 0.2);
    Powder ref = bed(200);
    ref.settle(0.2, 1, screen);
    EXPECT_DOUBLE_EQ(p.levels[5], ref.levels[5]);
    EXPECT_LT(p.levels[6], ref.levels[6]);
}

TEST(Powder, SettleSmoothsOnlyInsideVisibleStretches) {
    Powder p = bed(200);
    p.levels[10] = 6;
    p.settle(0.2, 0, screen);
    EXPECT_LT(p.levels[10], 6 - 0.1);
    EXPECT_GT(p.levels[9], 0);
    // A cell closer than 9 pt to a span end is not smoothed.
    Powder q(makeLedge(1, {0, 100, 200, 50}, {{0, 95}}));
    q.levels[10] = 6;  // x 90: within 9 pt of 95
    q.settle(0.2, 0, screen);
    EXPECT_EQ(q.levels[11], 0);
}

TEST(Powder, ResizeAndResetDragShedding) {
    Powder p = bed(100);  // 13 cells
    for (int i = 0; i < 13; ++i) p.levels[i] = i;
    p.dragRecovery = {{2, 1.0}, {10, 1.0}, {12, 1.0}};
    p.resize(81);  // 10 cells
    EXPECT_EQ(p.levels, (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(p.dragRecovery.size(), 1u);
    p.resize(100);
    EXPECT_EQ(p.count(), 13);
    EXPECT_EQ(p.levels[12], 0);
    p.resize(std::nan(""));
    EXPECT_EQ(p.count(), 2);

    p.dragTravel = 5;
    p.dragBaselineMass = 3;
    p.dragRemovedMass = 1;
    p.dragSpeed = 200;
    p.shakeDistance = 2;
    p.dragDrift = 40;
    p.nextSpillAt = 9;
    p.resetDragShedding();
    EXPECT_EQ(p.dragTravel + p.dragBaselineMass + p.dragRemovedMass + p.dragSpeed + p.shakeDistance, 0);
    EXPECT_EQ(p.dragDrift, 40);
    EXPECT_EQ(p.nextSpillAt, 9);
}
