/*
 * Checks how a SnowScene drives the yeti and visitor walks held by its companions object. The
 * tests start walks directly through companions(), then advance time or change the options or
 * displays, and look at what is left of the walk. Starting a walk works whatever the Christmas
 * option says; stepping it needs both Christmas and decorative motion.
 */
#include <gtest/gtest.h>

#include "snow/SnowSceneFixtures.h"

using namespace quill;
using namespace quill::test;

namespace {

const Rect left{0, 0, 1440, 900};
const Rect right{1440, 0, 1000, 800};

SnowOptions christmas(bool on) {
    SnowOptions o = makeOptions(0.55, 0.3);
    o.christmas = on;
    return o;
}

}  // namespace

TEST(SnowSceneCompanions, SubStepsWalkThemOnlyWithChristmasAndMotion) {
    struct Case {
        const char* what;
        bool christmasOn;
        bool motion;
        double age;
    };
    const Case cases[] = {
        {"Christmas and motion", true, true, 0.125},
        {"Christmas off", false, true, 0},
        {"no motion", true, false, 0},
    };
    for (const auto& c : cases) {
        SnowScene scene(81);
        scene.setDisplays({left});
        scene.setOptions(christmas(c.christmasOn));
        scene.setAllowsDecorativeMotion(c.motion);
        // Started after the options are in place, because switching Christmas from on to off
        // discards a running walk.
        scene.companions().startYeti(left);
        scene.advance(0.125);  // three sub-steps
        ASSERT_TRUE(scene.companions().yeti()) << c.what;
        EXPECT_NEAR(scene.companions().yeti()->age, c.age, 1e-12) << c.what;
    }
}

TEST(SnowSceneCompanions, ChristmasOffReplacesThem) {
    SnowScene scene(81);
    scene.setDisplays({left});
    scene.setOptions(christmas(true));
    const HolidayCompanions* before = &scene.companions();
    scene.companions().updateStage({Rect(0, 25, 1440, 800)}, {});
    scene.companions().startYeti(left);
    scene.setOptions(christmas(true));  // no change, no reaction
    EXPECT_TRUE(scene.companions().yeti());

    scene.setOptions(christmas(false));
    EXPECT_NE(&scene.companions(), before);
    EXPECT_FALSE(scene.companions().yeti());
    // The stage is forgotten too: a new walk stands on the display's own bottom.
    scene.companions().startYeti(left);
    // 888 is 12 above the display's bottom at 900. The stage set earlier ends at 825, so a floor
    // taken from it would differ.
    EXPECT_EQ(scene.companions().yeti()->floorY, 888);
}

TEST(SnowSceneCompanions, NewDisplaysEndWalksOnVanishedOnes) {
    SnowScene scene(81);
    scene.setDisplays({left, right});
    scene.companions().startYeti(left);
    scene.companions().startVisitors(right);
    // Displays are matched by their exact rectangle: a height of 801 instead of 800 already ends
    // the visitors' walk, while the yeti's display is unchanged.
    scene.setDisplays({left, Rect(1440, 0, 1000, 801)});
    EXPECT_TRUE(scene.companions().yeti());
    EXPECT_FALSE(scene.companions().visitors());
    scene.setDisplays({right});
    EXPECT_FALSE(scene.companions().yeti());
}
