#include <gtest/gtest.h>

#include "snow/SnowSceneFixtures.h"

using namespace quill;
using namespace quill::test;

namespace {

using A = ChristmasAction;

const Rect mainDisplay{0, 0, 1440, 900};

Ledge screenBottom(std::uint32_t index, Rect frame, std::vector<ClosedInterval> visible) {
    Ledge l = makeLedge(Ledge::screenBottomID(index), frame, std::move(visible));
    l.isScreenBottom = true;
    return l;
}

SnowOptions christmasOn(bool on = true) {
    SnowOptions o = makeOptions(0.55, 0.3);
    o.christmas = on;
    return o;
}

}  // namespace

TEST(SnowSceneChristmas, DeliveryLanding) {
    const Rect narrow{2000, 0, 400, 600};
    const Rect below{0, 900, 1440, 900};  // touches mainDisplay along y = 900
    struct Case {
        const char* name;
        Rect display;
        std::vector<Ledge> ledges;
        Point landing;
    };
    const Case cases[] = {
        {"no screen bottom", mainDisplay, {}, {1346, 812}},
        {"narrow display", narrow, {}, {2400 - 68, 512}},
        {"one wide span", mainDisplay, {screenBottom(0, {0, 896, 1440, 4}, {{10, 1430}})}, {1346, 896}},
        {"last wide span first",
         mainDisplay,
         {screenBottom(0, {0, 896, 1440, 4}, {{10, 600}, {700, 1000}, {1380, 1420}})},
         {980, 896}},
        {"right end kept 20 pt inside the span",
         mainDisplay,
         {screenBottom(0, {0, 896, 1440, 4}, {{1300, 1348}})},
         {1328, 896}},
        {"left end kept 20 pt inside the span",
         mainDisplay,
         {screenBottom(0, {0, 896, 1440, 4}, {{1000, 1100}})},
         {1080, 896}},
        {"a 47 pt span is too narrow: fallback",
         mainDisplay,
         {screenBottom(0, {0, 896, 1440, 4}, {{100, 147}}), screenBottom(1, {0, 896, 1440, 4}, {{10, 1430}})},
         {1346, 812}},
        {"window ledges do not count", mainDisplay, {openWindow(7, {100, 300, 800, 400})}, {1346, 812}},
        // The upper display's bottom only touches the lower display: the lower one's own counts.
        {"touching display's bottom ignored",
         below,
         {screenBottom(0, {0, 896, 1440, 4}, {{10, 1430}}), screenBottom(1, {0, 1796, 1440, 4}, {{10, 1430}})},
         {1346, 1796}},
        {"touching display only", below, {screenBottom(0, {0, 896, 1440, 4}, {{10, 1430}})}, {1346, 1712}},
    };
    for (const Case& c : cases) {
        SnowScene scene(1);
        scene.setDisplays({mainDisplay, narrow, below});
        scene.setLedges(c.ledges);
        EXPECT_EQ(scene.deliveryLanding(c.display), c.landing) << c.name;
    }
}

TEST(SnowSceneChristmas, OccasionalFlybyGoesToThePointersDisplay) {
    const Rect second{1440, 0, 1280, 800};
    for (bool pointer : {false, true}) {
        SnowScene scene(2);
        SnowOptions o = christmasOn();
        o.accumulation = false;
        o.fallingSnow = false;
        o.occasionalSanta = true;
        scene.setOptions(o);
        scene.setDisplays({mainDisplay, second});
        if (pointer) scene.setChristmasDisplay(second);
        for (int i = 0; i < 7190; ++i) scene.advance(0.125);  // 898.75 s
        EXPECT_FALSE(scene.christmas().flight());
        for (int i = 0; i < 20; ++i) scene.advance(0.125);
        ASSERT_TRUE(scene.christmas().flight());
        EXPECT_EQ(scene.christmas().flight()->display, pointer ? second : mainDisplay);
        // Christmas mode off ends the flight at once.
        scene.setOptions(christmasOn(false));
        EXPECT_FALSE(scene.christmas().flight());
    }
}
