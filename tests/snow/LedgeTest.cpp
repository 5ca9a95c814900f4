#include <gtest/gtest.h>

#include "snow/Ledge.h"
#include "snow/SnowTestSupport.h"

using namespace quill;

namespace {
Ledge window(Rect frame, std::vector<ClosedInterval> visible, std::vector<Rect> occluders = {},
             std::vector<Rect> caps = {}) {
    return test::makeLedge(7, frame, visible, occluders, caps);
}
}  // namespace

TEST(Ledge, SyntheticIds) {
    EXPECT_EQ(Ledge::dockID, 4294967295u);
    EXPECT_EQ(Ledge::screenBottomID(0), 4294967294u);
    EXPECT_EQ(Ledge::screenBottomID(3), 4294967291u);
}

TEST(Ledge, ContainsWithMargin) {
    const Ledge l = window({0, 100, 200, 50}, {{10, 50}, {80, 190}});
    struct Case {
        double x, margin;
        bool expect;
    } cases[] = {
        {10, 0, true}, {50, 0, true}, {80, 0, true},  {190, 0, true}, {60, 0, false},  {14, 5, false},
        {15, 5, true}, {45, 5, true}, {46, 5, false}, {185, 5, true}, {186, 5, false},
    };
    for (const auto& c : cases) EXPECT_EQ(l.contains(c.x, c.margin), c.expect) << c.x << " " << c.margin;
    EXPECT_FALSE(window({0, 0, 100, 10}, {}).contains(50, 0));
}

TEST(Ledge, ExposesUsesHalfOpenOccluders) {
    const Ledge l = window({0, 100, 400, 200}, {{10, 390}}, {{100, 50, 100, 50}});
    EXPECT_TRUE(l.exposes({50, 99}, 5));
    EXPECT_FALSE(l.exposes({150, 99}, 5));  // under the window in front
    EXPECT_FALSE(l.exposes({100, 99}, 5));  // its minimum edge counts
    EXPECT_TRUE(l.exposes({200, 98}, 5));   // its maximum x edge does not
    EXPECT_TRUE(l.exposes({150, 100}, 5));  // nor its maximum y edge
    EXPECT_FALSE(l.exposes({12, 99}, 5));   // inside the span but within the margin
}

TEST(Ledge, SnowBaselineNeverLiesInsideTheWindow) {
    const Rect usable{0, 25, 1440, 875};
    struct Case {
        Rect window;
        double x;
        double expect;
    };
    const Case cases[] = {
        {{100, 25, 400, 300}, 200, 25},      // at the area's top (maximised): on the edge, hidden
        {{100, 23.4, 400, 300}, 200, 23.4},  // 1.6 pt above the area still counts
        {{100, 31, 400, 300}, 200, 31},      // a little under the area's top
        {{100, 33, 400, 300}, 200, 33.6},    // far enough down: the usual floor
        {{100, 23, 400, 300}, 200, 23.6},    // further up: not in the area
        {{100, 27, 400, 300}, 1500, 27.6},   // an x outside the area
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(window(c.window, {}, {}, {usable}).snowBaseline(c.x), c.expect) << c.window.minY();
    }
    EXPECT_DOUBLE_EQ(window({100, 27, 400, 300}, {}).snowBaseline(200), 27.6);
}

TEST(Ledge, SubtractTable) {
    using V = std::vector<ClosedInterval>;
    struct Case {
        ClosedInterval r;
        V spans;
        V expect;
    } cases[] = {
        {{0, 10}, {{10, 20}}, {{10, 20}}},             // touching the left end
        {{20, 30}, {{10, 20}}, {{10, 20}}},            // touching the right end
        {{12, 15}, {{10, 20}}, {{10, 12}, {15, 20}}},  // middle cut
        {{5, 25}, {{10, 20}, {30, 40}}, {{30, 40}}},   // covered span vanishes
        {{15, 35}, {{10, 20}, {30, 40}}, {{10, 15}, {35, 40}}},
        {{10, 20}, {{10, 20}}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Ledge::subtract(c.r, c.spans), c.expect);
}

TEST(Ledge, WindowTopSpans) {
    using V = std::vector<ClosedInterval>;
    const std::vector<Rect> usable{{0, 25, 1440, 875}};
    // Inset 10 pt at each end.
    EXPECT_EQ(Ledge::windowTopSpans({100, 200, 400, 300}, usable, {}), (V{{110, 490}}));
    // 30 pt wide: 10 pt left, not wider than 12.
    EXPECT_TRUE(Ledge::windowTopSpans({100, 200, 30, 300}, usable, {}).empty());
    // Exactly 12 pt is dropped, 12.5 kept.
    EXPECT_TRUE(Ledge::windowTopSpans({100, 200, 32, 300}, usable, {}).empty());
    EXPECT_EQ(Ledge::windowTopSpans({100, 200, 32.5, 300}, usable, {}).size(), 1u);
    // No usable areas, above every area, or more than 1 pt above one: nothing.
    EXPECT_TRUE(Ledge::windowTopSpans({100, 200, 400, 300}, {}, {}).empty());
    EXPECT_TRUE(Ledge::windowTopSpans({100, -400, 400, 300}, usable, {}).empty());
    EXPECT_TRUE(Ledge::windowTopSpans({100, 23.5, 400, 300}, usable, {}).empty());
    EXPECT_EQ(Ledge::windowTopSpans({100, 24, 400, 300}, usable, {}).size(), 1u);
    // Clipped by the area's sides.
    EXPECT_EQ(Ledge::windowTopSpans({1300, 200, 400, 300}, usable, {}), (V{{1310, 1440}}));
    // A window in front splits the edge; a piece of 12 pt or less goes.
    EXPECT_EQ(Ledge::windowTopSpans({100, 200, 400, 300}, usable, {{200, 150, 100, 200}}), (V{{110, 200}, {300, 490}}));
    EXPECT_EQ(Ledge::windowTopSpans({100, 200, 400, 300}, usable, {{122, 150, 100, 200}}), (V{{222, 490}}));
    // A window in front whose top lies more than 3 pt below the edge does not cut it; 3 pt does.
    EXPECT_EQ(Ledge::windowTopSpans({100, 200, 400, 300}, usable, {{200, 203.5, 100, 200}}), (V{{110, 490}}));
    EXPECT_EQ(Ledge::windowTopSpans({100, 200, 400, 300}, usable, {{200, 203, 100, 200}}).size(), 2u);
    // A window in front ending on the edge does not cover it.
    EXPECT_EQ(Ledge::windowTopSpans({100, 200, 400, 300}, usable, {{200, 100, 100, 100}}), (V{{110, 490}}));
    // Two screens: spans in the order of the areas.
    const std::vector<Rect> two{{0, 25, 1000, 875}, {1000, 0, 1000, 900}};
    EXPECT_EQ(Ledge::windowTopSpans({900, 200, 400, 300}, two, {}), (V{{910, 1000}, {1000, 1290}}));
}
