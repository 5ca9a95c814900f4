/*
 * Checks how a raw list of screens becomes a layout whose coordinates start at the primary
 * screen's top left corner. makeScreenLayout drops unusable frames, puts the primary first, makes
 * identifiers unique and clamps rates and scales. The remaining tests feed such a layout to the
 * conversions between root, world and toolkit coordinates and to the choice of held frame rate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "desktop/ScreenLayout.h"

namespace quill {
namespace {

// The second argument picks the raw screen at index 1 as primary, and it moves to the front of the
// result. Its origin (1280, 0) is subtracted from every frame, so the left screen lands at x = 0 -
// 1280 = -1280. toRoot adds the origin back.
TEST(ScreensTest, WorldSpaceStartsAtThePrimaryScreensTopLeft) {
    const std::vector<RawScreen> raw = {
        {"left", Rect(0, 300, 1280, 1024), Rect(0, 300, 1280, 994), 60},
        {"main", Rect(1280, 0, 2560, 1440), Rect(1280, 30, 2560, 1410), 144},
    };
    const ScreenLayout layout = makeScreenLayout(raw, 1);
    ASSERT_EQ(layout.screens.size(), 2u);
    EXPECT_EQ(layout.primaryOrigin, (Point{1280, 0}));
    EXPECT_EQ(layout.screens[0].identifier, "main");
    EXPECT_EQ(layout.screens[0].frame, Rect(0, 0, 2560, 1440));
    EXPECT_EQ(layout.screens[0].visibleFrame, Rect(0, 30, 2560, 1410));
    EXPECT_EQ(layout.screens[1].frame, Rect(-1280, 300, 1280, 1024));
    EXPECT_EQ(layout.toWorld({10, 20}), (Point{-1270, 20}));
    EXPECT_EQ(layout.toRoot(Rect(-1280, 300, 1280, 1024)), Rect(0, 300, 1280, 1024));
}

// An empty name becomes display- plus its position, and a repeat gets -2. Generated names count as
// taken too: the last screen really is called display-0, but the first already received that name,
// so it ends as display-0-2.
TEST(ScreensTest, IdentifiersAreNeverEmptyNorRepeated) {
    const Rect r(0, 0, 100, 100);
    const std::vector<RawScreen> raw = {{"", r, r, 60},
                                        {"HDMI-1", r.offsetBy(100, 0), r, 60},
                                        {"HDMI-1", r.offsetBy(200, 0), r, 60},
                                        {"", r.offsetBy(300, 0), r, 60},
                                        {"display-0", r.offsetBy(400, 0), r, 60}};
    const ScreenLayout layout = makeScreenLayout(raw, 0);
    std::vector<std::string> ids;
    for (const auto& s : layout.screens) ids.push_back(s.identifier);
    EXPECT_EQ(ids, (std::vector<std::string>{"display-0", "HDMI-1", "HDMI-1-2", "display-3", "display-0-2"}));
}

// Zero width and a NaN coordinate both rule a screen out. The chosen primary at index 0 is among
// those dropped, so the remaining screen takes its place and sets the origin.
TEST(ScreensTest, UnusableFramesAreLeftOutAndAMissingVisibleFrameIsTheFrame) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<RawScreen> raw = {{"a", Rect(0, 0, 0, 600), Rect(), 60},
                                        {"b", Rect(nan, 0, 800, 600), Rect(), 60},
                                        {"c", Rect(10, 20, 800, 600), Rect(0, 0, nan, 1), 60}};
    const ScreenLayout layout = makeScreenLayout(raw, 0);
    ASSERT_EQ(layout.screens.size(), 1u);
    EXPECT_EQ(layout.screens[0].identifier, "c");
    EXPECT_EQ(layout.primaryOrigin, (Point{10, 20}));
    EXPECT_EQ(layout.screens[0].visibleFrame, Rect(0, 0, 800, 600));
    EXPECT_TRUE(makeScreenLayout({}, 0).screens.empty());
}

TEST(ScreensTest, RatesAreClampedAndTheHeldRateFallsBackTo60) {
    struct Case {
        double reported;
        double rate;
        double held;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Finite positive rates are clamped to 30 to 240, and the rest become 60. The held rate stops
    // at 120. Reported rates of 20 and 30 both end as a refresh rate of 30 but are held at 60 and
    // 30, so the held rate cannot be derived from refreshRate alone.
    const Case cases[] = {{60, 60, 60}, {144, 144, 120}, {75, 75, 75}, {500, 240, 120}, {20, 30, 60},
                          {0, 60, 60},  {nan, 60, 60},   {-5, 60, 60}, {30, 30, 30},    {INFINITY, 60, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        const Rect r(0, 0, 100, 100);
        const ScreenLayout layout = makeScreenLayout({{"s", r, r, c.reported}}, 0);
        ASSERT_EQ(layout.screens.size(), 1u);
        EXPECT_EQ(layout.screens[0].refreshRate, c.rate);
        EXPECT_EQ(heldFrameRate(layout.screens[0]), c.held);
    }
    EXPECT_EQ(heldFrameRate(std::nullopt), 60);
}

}  // namespace
}  // namespace quill

namespace quill {
namespace {

TEST(ScreensTest, AScaledScreenKeepsItsOriginAndScalesDistancesFromIt) {
    const ScreenLayout layout = makeScreenLayout(
        {{"a", Rect(0, 0, 800, 600), Rect(0, 0, 800, 600), 60, 1}, {"b", Rect(800, 0, 800, 600), Rect(), 60, 2}}, 0);
    const ScreenInfo& b = layout.screens[1];
    EXPECT_EQ(b.scale, 2);
    EXPECT_EQ(toolkitRectFromRoot(Rect(800, 0, 800, 600), b, layout), Rect(800, 0, 400, 300));
    // Only the distance from the screen's origin is divided by the scale: x = 800 + (1000 - 800) /
    // 2 = 900, y = 100 / 2 = 50, and the size halves to 100 by 50.
    EXPECT_EQ(toolkitRectFromRoot(Rect(1000, 100, 200, 100), b, layout), Rect(900, 50, 100, 50));
    EXPECT_EQ(toolkitRectFromRoot(Rect(0, 0, 800, 600), layout.screens[0], layout), Rect(0, 0, 800, 600));
    // A nonsensical scale counts as 1.
    EXPECT_EQ(makeScreenLayout({{"c", Rect(0, 0, 10, 10), Rect(), 60, 0}}, 0).screens[0].scale, 1);
}

}  // namespace
}  // namespace quill
