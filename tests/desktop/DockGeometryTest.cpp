/*
 * Checks the geometry that finds the Dock: picking window-list entries that could be its panel,
 * accepting a candidate by size and position, falling back to the strips a screen reserves, and
 * turning the frame into a ledge. The tests build plain rectangles and entries and need no desktop
 * or clock. Coordinates grow downward, so a Dock at the bottom of a 900 pt screen has its lower
 * edge at y = 900.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "desktop/DockGeometry.h"

namespace quill {
namespace {

// The two displays touch at x = 1440, so a rectangle crossing that line lies partly on each.
const Rect screen{0, 0, 1440, 900};
const Rect rightScreen{1440, 0, 1440, 900};
const double inf = std::numeric_limits<double>::infinity();

// All rows share one expectation, so the name is what tells a failing row apart. An empty frame
// means no candidate may pass.
struct Candidates {
    const char* name;
    std::vector<Rect> candidates;
    std::optional<Rect> frame;
};

// Rows come in pairs around each limit: a gap of 32 pt below the Dock passes and 32.5 fails; a
// thickness of 20 to 200 pt passes while 19 and 201 fail. The candidate mostly off the display
// runs from x = 1000 to 2200, with only 440 of its 1200 pt on screen.
TEST(DockGeometryTest, VisibleFrameKeepsTheFirstPlausibleCandidateClippedToItsDisplay) {
    const Candidates cases[] = {
        {"bottom Dock flush with the bottom", {{120, 830, 1200, 70}}, Rect{120, 830, 1200, 70}},
        {"too small for either kind", {{600, 840, 90, 60}}, std::nullopt},
        {"bottom Dock 32 pt above the bottom", {{120, 798, 1200, 70}}, Rect{120, 798, 1200, 70}},
        {"bottom Dock 32.5 pt above the bottom", {{120, 797.5, 1200, 70}}, std::nullopt},
        {"20 pt thick", {{120, 880, 1200, 20}}, Rect{120, 880, 1200, 20}},
        {"19 pt thick", {{120, 881, 1200, 19}}, std::nullopt},
        {"200 pt thick", {{120, 700, 1200, 200}}, Rect{120, 700, 1200, 200}},
        {"201 pt thick", {{120, 699, 1200, 201}}, std::nullopt},
        {"side Dock flush right", {{1380, 200, 60, 500}}, Rect{1380, 200, 60, 500}},
        {"side Dock flush left", {{0, 200, 60, 500}}, Rect{0, 200, 60, 500}},
        {"side Dock 40 pt from both edges", {{1340, 200, 60, 500}}, std::nullopt},
        {"mostly off the display", {{1000, 830, 1200, 70}}, std::nullopt},
        {"first passing wins over a larger later one",
         {{600, 840, 90, 60}, {500, 850, 400, 50}, {0, 800, 1440, 100}},
         Rect{500, 850, 400, 50}},
        {"null, infinite and NaN candidates are skipped",
         {Rect::null(), {0, 830, inf, 70}, {std::nan(""), 830, 1200, 70}, {120, 830, 1200, 70}},
         Rect{120, 830, 1200, 70}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DockGeometry::visibleFrame(c.candidates, {screen}), c.frame) << c.name;
    }
    // With no display to lie on, even a plausible candidate gives nothing.
    EXPECT_EQ(DockGeometry::visibleFrame({{120, 830, 1200, 70}}, {}), std::nullopt);
}

// The candidate runs from x = 1300 to 2500. Only 140 pt lie left of 1440, so the result starts at
// 1440 and is 2500 - 1440 = 1060 pt wide.
TEST(DockGeometryTest, CandidateSpanningTwoDisplaysIsClippedToTheOneHoldingMostOfIt) {
    // 1060 of 1200 pt lie on the right display: enough there, too little on the left one.
    EXPECT_EQ(DockGeometry::visibleFrame({{1300, 830, 1200, 70}}, {screen, rightScreen}), (Rect{1440, 830, 1060, 70}));
}

TEST(DockGeometryTest, LedgeLiesOnTheTopEdgeInsetAtBothEnds) {
    // The ledge spans 120 to 1320 and loses 4 pt at each end, giving 124 to 1316.
    const Ledge dock = DockGeometry::ledge({120, 830, 1200, 70});
    EXPECT_EQ(dock, (Ledge{Ledge::dockID, {120, 830, 1200, 70}, {{124, 1316}}, {}, true, false, {}}));
}

// The owner is optional because an entry may come without one. Alpha defaults to 1, so only the
// rows about visibility need to name it.
WindowListEntry entry(std::uint32_t number, Rect bounds, int layer, std::optional<std::int32_t> pid, double alpha = 1) {
    WindowListEntry e;
    e.number = number;
    e.bounds = bounds;
    e.layer = layer;
    e.ownerPid = pid;
    e.alpha = alpha;
    return e;
}

// An alpha of 0.2 is still too faint while 0.21 counts, and NaN is rejected. Other layers are
// dropped, and an entry without an owner is kept because it can't be matched to our process.
TEST(DockGeometryTest, CandidatesArePanelsOfOtherProcessesThatCanBeSeen) {
    const int dock = WindowListEntry::dockLayer;
    const std::vector<WindowListEntry> entries{
        entry(1, {0, 0, 10, 10}, dock, 50),
        entry(2, {0, 0, 20, 20}, dock, 42),  // ours
        entry(3, {0, 0, 30, 30}, dock, 51, 0.2),
        entry(4, {0, 0, 40, 40}, dock, 51, 0.21),
        entry(5, {0, 0, 50, 50}, WindowListEntry::normalLayer, 52),
        entry(6, {0, 0, 60, 60}, WindowListEntry::floatingLayer, 52),
        entry(7, {0, 0, 70, 70}, dock, std::nullopt),
        entry(8, {0, 0, 80, 80}, dock, 53, std::nan("")),
    };
    EXPECT_EQ(DockGeometry::candidates(entries, 42),
              (std::vector<Rect>{{0, 0, 10, 10}, {0, 0, 40, 40}, {0, 0, 70, 70}}));
    // Without a process of our own to exclude, entry 2 counts as well, which makes 1, 2, 4 and 7.
    EXPECT_EQ(DockGeometry::candidates(entries, std::nullopt).size(), 4u);
}

TEST(DockGeometryTest, ReservedStripsAreTheBottomAndSideEdgesAScreenKeepsFree) {
    using Screen = DockGeometry::Screen;
    // The first visible frame ends at 28 + 832 = 860, which leaves 40 pt at the bottom; the top 28
    // pt are not reported. The second leaves 48 pt on each side, as 1488 + 1344 = 2832 and the
    // screen ends at 2880. A screen that keeps nothing free or has a NaN frame adds no strip.
    const std::vector<Screen> screens{
        {screen, {0, 28, 1440, 832}},         // menu bar 28 pt, bottom panel 40 pt
        {rightScreen, {1488, 0, 1344, 900}},  // side panels 48 pt on both sides
        {{0, 900, 800, 600}, {0, 900, 800, 600}},
        {{0, 1500, 800, 600}, {std::nan(""), 0, 10, 10}},
    };
    EXPECT_EQ(DockGeometry::reservedStrips(screens),
              (std::vector<Rect>{{0, 860, 1440, 40}, {1440, 0, 48, 900}, {2832, 0, 48, 900}}));
}

TEST(DockGeometryTest, DockFrameFallsBackToReservedStripsOnlyWithoutAPlausiblePanel) {
    const std::vector<WindowListEntry> panel{entry(1, {100, 860, 1240, 40}, WindowListEntry::dockLayer, 50)};
    // At 50 by 20 pt this panel is on the right layer but too small to be a Dock, which forces the
    // fallback.
    const std::vector<WindowListEntry> tinyPanel{entry(1, {100, 880, 50, 20}, WindowListEntry::dockLayer, 50)};
    const std::vector<Rect> strips{{0, 0, 1440, 28}, {0, 852, 1440, 48}};
    // A plausible panel wins and the strips are ignored. Otherwise the top strip is passed over
    // and the bottom one, ending at 852 + 48 = 900, is used.
    EXPECT_EQ(DockGeometry::dockFrame(panel, 42, {screen}, strips), (Rect{100, 860, 1240, 40}));
    EXPECT_EQ(DockGeometry::dockFrame(tinyPanel, 42, {screen}, strips), (Rect{0, 852, 1440, 48}));
    EXPECT_EQ(DockGeometry::dockFrame(tinyPanel, 42, {screen}, {}), std::nullopt);
    // A top strip is no Dock.
    EXPECT_EQ(DockGeometry::dockFrame({}, 42, {screen}, {{0, 0, 1440, 28}}), std::nullopt);
}

}  // namespace
}  // namespace quill
