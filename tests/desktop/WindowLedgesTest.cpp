/*
 * Checks how a front-to-back window list becomes the ledges that can hold snow. Each test feeds
 * entries through the fixture's build, or calls windowLedges itself where a missing list or the
 * Dock matters, and compares frames, visible intervals and occluders with numbers worked out by
 * hand. The settings, displays and reserved strips live in the fixture's s, which a test changes
 * before building. Windows come first in the result, then the Dock, then the screen bottoms, and
 * some tests index into that order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "desktop/DockGeometry.h"
#include "desktop/WindowLedges.h"
#include "desktop/WindowLedgesFixture.h"

namespace quill {
namespace {

using namespace testing::ledges;
using WindowLedgesTest = testing::WindowLedgesFixture;

// The defaults describe an opaque, normal-layer window of another process, so a test names just
// the property it is about.
WindowListEntry window(std::uint32_t number, Rect bounds, double alpha = 1, std::int32_t pid = otherPid,
                       int layer = WindowListEntry::normalLayer) {
    WindowListEntry e;
    e.number = number;
    e.bounds = bounds;
    e.layer = layer;
    e.ownerPid = pid;
    e.alpha = alpha;
    return e;
}

WindowListEntry panel(std::uint32_t number, Rect bounds) {
    return window(number, bounds, 1, otherPid, WindowListEntry::dockLayer);
}

TEST_F(WindowLedgesTest, WindowBecomesALedgeOnItsTopEdge) {
    const auto ledges = build({window(11, back)});
    ASSERT_EQ(ledges.size(), 1u);
    // The frame spans x 100 to 500 and 10 points are left off at each end, hence 110 to 490.
    EXPECT_EQ(ledges[0], (Ledge{11, back, {{110, 490}}, {}, false, false, {usable}}));
}

struct Front {
    const char* name;
    WindowListEntry front;
    bool frontIsLedge;
    bool hidesBack;
};

TEST_F(WindowLedgesTest, AlphaSizeLayerAndDisplaysDecideWhatHoldsSnowAndWhatHides) {
    // Each front window covers x 250...350 of the back window's top edge.
    const Front fronts[] = {
        {"alpha 0.05", window(5, {250, 250, 120, 100}, 0.05), false, false},
        {"alpha 0.06", window(5, {250, 250, 120, 100}, 0.06), true, true},
        {"alpha not a number", window(5, {250, 250, 120, 100}, std::nan("")), false, false},
        {"107 pt wide", window(5, {250, 250, 107, 100}), false, true},
        {"108 x 70", window(5, {250, 250, 108, 70}), true, true},
        {"69 pt tall", window(5, {250, 250, 108, 69}), false, true},
        {"floating layer", window(5, {250, 250, 120, 100}, 1, otherPid, WindowListEntry::floatingLayer), false, false},
        {"our Settings window", window(5, {250, 250, 120, 100}, 1, ownPid), true, true},
        {"empty bounds", window(5, {250, 250, 0, 100}), false, false},
        {"bounds not finite", window(5, {250, 250, INFINITY, 100}), false, false},
    };
    // The front window comes first in the list, since list order is stacking order. The rows show
    // two separate tests: a window too small for snow, such as 107 wide or 69 tall, still hides
    // what is behind it, while a faint, floating, empty or non-finite one does neither.
    for (const auto& f : fronts) {
        const auto ledges = build({f.front, window(11, back)});
        EXPECT_EQ(find(ledges, 5) != nullptr, f.frontIsLedge) << f.name;
        const Ledge* b = find(ledges, 11);
        ASSERT_TRUE(b) << f.name;
        if (f.hidesBack) {
            const Rect r = f.front.bounds;
            // The front window cuts the span 110 to 490 at its own sides. At x 250 and 108 wide it
            // leaves 110 to 250 and 358 to 490.
            EXPECT_EQ(b->visible, (std::vector<ClosedInterval>{{110, 250}, {r.maxX(), 490}})) << f.name;
            EXPECT_EQ(b->occluders, std::vector<Rect>{r}) << f.name;
        } else {
            EXPECT_EQ(b->visible, (std::vector<ClosedInterval>{{110, 490}})) << f.name;
            EXPECT_TRUE(b->occluders.empty()) << f.name;
        }
    }
}

TEST_F(WindowLedgesTest, WindowsOfTheExcludedOwnerAreNeitherLedgeNorOccluder) {
    // The same front window holds and hides snow when its owner isn't excluded, so it is the
    // second argument of build that removes it here.
    const auto ledges = build({window(5, {250, 250, 120, 100}, 1, ownPid), window(11, back)}, ownPid);
    ASSERT_EQ(ledges.size(), 1u);
    EXPECT_EQ(ledges[0].visible, (std::vector<ClosedInterval>{{110, 490}}));
    EXPECT_TRUE(ledges[0].occluders.empty());
}

TEST_F(WindowLedgesTest, WindowOnNoDisplayCarriesNoSnowButStillOccludes) {
    const Rect offScreen{1440, 250, 300, 200};  // touches the display's right edge only
    const Rect straddling{1300, 300, 400, 300};
    // The front window shares just the line x = 1440 with the display, so it has no area there and
    // makes no ledge. It is still listed as an occluder, and the window behind ends at 1440
    // instead of 1690.
    const auto ledges = build({window(5, offScreen), window(11, straddling)});
    ASSERT_EQ(ledges.size(), 1u);
    EXPECT_EQ(ledges[0].id, 11u);
    EXPECT_EQ(ledges[0].occluders, std::vector<Rect>{offScreen});
    EXPECT_EQ(ledges[0].visible, (std::vector<ClosedInterval>{{1310, 1440}}));
}

struct Reach {
    const char* name;
    Rect front;
    bool occludes;
};

TEST_F(WindowLedgesTest, OccludersAreWindowsInFrontReachingIntoTheBandAboveTheTopEdge) {
    // The band of the back window: x 100...500, y 210...314.
    const Reach reaches[] = {
        {"bottom edge on the band's top", {200, 100, 50, 110}, false},
        {"bottom edge 1 pt into the band", {200, 100, 50, 111}, true},
        {"top edge on the band's bottom", {200, 314, 50, 50}, false},
        {"top edge 1 pt into the band", {200, 313, 50, 50}, true},
        {"beside the band", {500, 250, 50, 50}, false},
    };
    for (const auto& r : reaches) {
        // These fronts are 50 points wide, too small to be ledges, so only their reach into the
        // band matters. A bottom edge at 100 + 110 = 210 merely touches it; at 211 it counts.
        const auto ledges = build({window(5, r.front), window(11, back)});
        const Ledge* b = find(ledges, 11);
        ASSERT_TRUE(b) << r.name;
        EXPECT_EQ(b->occluders.size(), r.occludes ? 1u : 0u) << r.name;
    }
}

TEST_F(WindowLedgesTest, NoWindowListGivesNoLedgesAndNoDock) {
    // A list that could not be read gives no answer at all, which callers can tell from an empty
    // list giving zero ledges.
    EXPECT_EQ(windowLedges(std::nullopt, s), std::nullopt);
    EXPECT_FALSE(holdsDock(std::nullopt));
    EXPECT_EQ(windowLedges(std::vector<WindowListEntry>{}, s), std::vector<Ledge>{});
}

TEST_F(WindowLedgesTest, RepeatedWindowNumbersMakeOneLedge) {
    // The first entry with number 11 wins, so the ledge keeps the unshifted frame. The last number
    // lies close to the ids of the synthetic ledges and yields no ledge.
    const auto ledges = build({window(11, back), window(11, back.offsetBy(0, 100)), window(0xFFFFFFF0u, back)});
    ASSERT_EQ(ledges.size(), 1u);
    EXPECT_EQ(ledges[0].frame, back);
}

struct DockCase {
    const char* name;
    SnowOptions options;
    bool dock;
};

TEST_F(WindowLedgesTest, DockLedgeNeedsChristmasDockSnowAndAccumulation) {
    const Rect dockFrame{100, 860, 1240, 40};
    const DockCase cases[] = {
        {"all three on", options(true, true, false), true},
        {"Christmas off", options(false, true, false), false},
        {"Dock snow off", options(true, false, false), false},
        {"accumulation off", options(true, true, false, false), false},
    };
    for (const auto& c : cases) {
        // The options in s carry over between turns of the loop, so they are set afresh for each
        // case before building.
        s.options = c.options;
        const auto ledges = windowLedges(std::vector{window(11, back), panel(3, dockFrame)}, s);
        EXPECT_EQ(holdsDock(ledges), c.dock) << c.name;
        if (c.dock) {
            ASSERT_EQ(ledges->size(), 2u);
            EXPECT_EQ(ledges->at(0).id, 11u);
            // The Dock keeps 4 points free at each end: 100 to 1340 becomes 104 to 1336. It comes
            // after the window and carries no usable area.
            EXPECT_EQ(ledges->at(1), (Ledge{Ledge::dockID, dockFrame, {{104, 1336}}, {}, true, false, {}}));
        }
    }
}

TEST_F(WindowLedgesTest, ReservedStripsServeAsDockOnlyInChristmasMode) {
    // The window list below is empty, so the strip alone has to make the Dock.
    s.reservedStrips = {{0, 860, 1440, 40}};
    s.options = options(true, true, false);
    EXPECT_TRUE(holdsDock(windowLedges(std::vector<WindowListEntry>{}, s)));

    // Without Christmas mode the strip neither makes a Dock nor cuts the screen-bottom snow.
    s.options = options(false, false, true);
    const auto ledges = build({});
    ASSERT_EQ(ledges.size(), 1u);
    EXPECT_EQ(ledges[0].visible, (std::vector<ClosedInterval>{{6, 1434}}));
}

TEST_F(WindowLedgesTest, ScreenBottomsFollowTheDisplaysAndAreCutByWhatReachesThem) {
    const Rect second{1440, 0, 1920, 1080};
    s.displays = {display, second};
    s.usable = {usable, second};
    s.options = options(false, false, true);
    const Rect dockFrame{100, 860, 1240, 40};
    // Its bottom edge is at 900 + 166 = 1066, and the second bottom ledge starts at 1080 - 2 =
    // 1078. A gap of 12 still cuts.
    const Rect reaching{1600, 900, 300, 166};   // bottom edge 12 pt above the second bottom ledge's top
    const Rect shortOfIt{2200, 900, 300, 165};  // 13 pt above: no cut
    const auto ledges = build({window(5, reaching), window(6, shortOfIt), panel(3, dockFrame)});

    ASSERT_EQ(ledges.size(), 4u);
    EXPECT_FALSE(holdsDock(ledges));  // the Dock cuts bottoms without Dock snow but is no ledge
    const Ledge& first = ledges[2];
    const Ledge& next = ledges[3];
    const std::vector<Rect> occluders{dockFrame, reaching, shortOfIt};
    // A bottom ledge is 2 points high and inset by 6. The Dock's 100 to 1340 is widened by 4 at
    // each side, leaving 6 to 96 and 1344 to 1434. Ids count down from 0xFFFFFFFE, one for each
    // display.
    EXPECT_EQ(first, (Ledge{0xFFFFFFFEu, {0, 898, 1440, 2}, {{6, 96}, {1344, 1434}}, occluders, false, true, {}}));
    EXPECT_EQ(next,
              (Ledge{0xFFFFFFFDu, {1440, 1078, 1920, 2}, {{1446, 1596}, {1904, 3354}}, occluders, false, true, {}}));
}

TEST_F(WindowLedgesTest, DisplayTooNarrowForTheInsetsHasAnEmptyBottom) {
    // Insets of 6 at both ends need 12 points. On a width of 10 the span would run from 6 to 4,
    // and the ledge must then have no interval instead of a reversed one.
    s.displays = {{0, 0, 10, 900}};
    s.options = options(false, false, true);
    const auto ledges = build({});
    ASSERT_EQ(ledges.size(), 1u);
    EXPECT_TRUE(ledges[0].visible.empty());
    EXPECT_TRUE(ledges[0].isScreenBottom);
}

TEST_F(WindowLedgesTest, OrderIsWindowsFrontToBackThenDockThenBottoms) {
    s.options = options(true, true, true);
    // The panel sits between the two windows in the list, yet its ledge must come after both.
    const auto ledges = build({window(9, {600, 100, 300, 200}), panel(3, {100, 860, 1240, 40}), window(11, back)});
    std::vector<LedgeID> ids;
    for (const auto& l : ledges) ids.push_back(l.id);
    EXPECT_EQ(ids, (std::vector<LedgeID>{9, 11, Ledge::dockID, 0xFFFFFFFEu}));
}

}  // namespace
}  // namespace quill
