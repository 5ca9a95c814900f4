/*
 * Covers what a SnowScene does to its decorations when options, displays or ledges change and when
 * time advances. Placed items pass from one scene to the next through a UserDefaults store. Slot
 * reservations are a plain count kept next to lists of booked displays, and the two must agree.
 * Losing a display or Christmas frees slots, closing a window drops its items in memory only, and
 * time runs active globes down.
 */
#include <gtest/gtest.h>

#include "snow/SnowSceneProbe.h"
#include "snow/SnowTestSupport.h"

using namespace quill;

namespace {

// Counts change notifications, so a test can compare the number before and after an action to show
// that nothing was saved.
class CountingDefaults final : public UserDefaults {
public:
    int writes = 0;

protected:
    void didChange() override { ++writes; }
};

const Rect screenA(0, 0, 1440, 900);
const Rect screenB(1440, 0, 1280, 800);

// The single span runs the full width of the frame, for example from 100 to 600 for a window at x
// 100 that is 500 wide.
Ledge windowLedge(LedgeID id, Rect frame) {
    return Ledge{id, frame, {{frame.minX(), frame.maxX()}}, {}, false, false, {}};
}

}  // namespace

TEST(SnowSceneDecorations, DesktopWorldLoadsAndSavesThroughItsStore) {
    CountingDefaults store;
    Uuid placed;
    {
        SnowScene scene(7, &store);
        EXPECT_TRUE(scene.decorations().hasStore());
        placed = *scene.decorations().place(DecorationKind::tree, 0, std::nullopt, {screenA});
    }
    // The first scene is destroyed by now, so the item has to come from the store. The different
    // seed keeps a repeated random sequence from explaining the equal id.
    SnowScene again(8, &store);
    ASSERT_EQ(again.decorations().items().size(), 1u);
    EXPECT_EQ(again.decorations().items()[0].id, placed);
    EXPECT_FALSE(SnowScene(9).decorations().hasStore());
}

TEST(SnowSceneDecorations, ChristmasOffReleasesReservationsAndClearsTheDragMark) {
    SnowScene scene(3);
    scene.setDisplays({screenA, screenB});
    SnowOptions options = scene.options();
    options.christmas = true;
    scene.setOptions(options);
    auto& decorations = scene.decorations();
    // Three slots match the bookings written next: two light displays and one gift display. The
    // probe fills those lists directly, so the count has to be reserved separately.
    ASSERT_TRUE(decorations.reserve(3));
    SnowSceneProbe::reservedLightDisplays(scene) = {screenA, screenB};
    SnowSceneProbe::reservedGiftDisplays(scene) = {screenA};
    decorations.draggingID = Uuid::random();

    options.christmas = false;
    scene.setOptions(options);
    EXPECT_EQ(decorations.reservedSlots(), 0);
    EXPECT_FALSE(decorations.draggingID);
    EXPECT_TRUE(scene.reservedLightDisplays().empty() && scene.reservedGiftDisplays().empty());
}

TEST(SnowSceneDecorations, VanishedDisplayReleasesItsSlots) {
    SnowScene scene(3);
    scene.setDisplays({screenA, screenB});
    ASSERT_TRUE(scene.decorations().reserve(3));
    SnowSceneProbe::reservedLightDisplays(scene) = {screenA, screenB};
    SnowSceneProbe::reservedGiftDisplays(scene) = {screenB};
    scene.setDisplays({screenA});
    // The second screen held one light and one gift booking, so 3 - 2 = 1 slot remains for the
    // first screen's lights.
    EXPECT_EQ(scene.decorations().reservedSlots(), 1);
    EXPECT_EQ(scene.reservedLightDisplays(), std::vector<Rect>{screenA});
    // A zero-height rectangle equal to a booked display keeps its booking.
    scene.setDisplays({screenA, Rect(screenA.origin, Size{1440, 0})});
    EXPECT_EQ(scene.decorations().reservedSlots(), 1);
}

TEST(SnowSceneDecorations, ClosedWindowForgetsItsDecorationsWithoutSaving) {
    CountingDefaults store;
    SnowScene scene(5, &store);
    scene.setDisplays({screenA});
    const Rect w1(100, 200, 500, 300);
    const Rect w2(700, 100, 400, 300);
    scene.setLedges({windowLedge(1, w1), windowLedge(2, w2)});
    auto& decorations = scene.decorations();
    decorations.place(DecorationKind::star, 0, std::nullopt, scene.displays(), 1, w1);
    decorations.place(DecorationKind::star, 0, std::nullopt, scene.displays(), 2, w2);
    decorations.place(DecorationKind::tree, 0, std::nullopt, scene.displays());
    // The baseline is taken after the three placements, so only writes caused by closing windows
    // would show up.
    const int writes = store.writes;

    scene.setLedges({windowLedge(2, w2)}, 0.11, {});
    ASSERT_EQ(decorations.items().size(), 2u);
    EXPECT_EQ(decorations.items()[0].windowID, 2u);
    // A retained window keeps its decorations; accumulation plays no part.
    SnowOptions options = scene.options();
    options.accumulation = false;
    scene.setOptions(options);
    scene.setLedges({}, 0.11, {2});
    EXPECT_EQ(decorations.items().size(), 2u);
    // Window 2 is now neither a ledge nor retained, so its star goes. The tree was placed without
    // a window and stays.
    scene.setLedges({}, 0.11, {});
    EXPECT_EQ(decorations.items().size(), 1u);
    EXPECT_EQ(store.writes, writes);
}

TEST(SnowSceneDecorations, EverySubStepAdvancesTheGlobes) {
    SnowScene scene(5);
    scene.setDisplays({screenA});
    const Uuid globe = Uuid::random();
    scene.decorations().activateGlobe(globe);
    scene.advance(0.125);  // three sub-steps
    // An activated globe counts down from 3: 3 - 0.125 = 2.875 here and 2.75 after the second
    // advance. The id belongs to no placed item, so the timer does not depend on one.
    EXPECT_DOUBLE_EQ(scene.decorations().globeTime(globe), 2.875);
    SnowOptions options = scene.options();
    options.christmas = false;
    options.accumulation = false;
    options.fallingSnow = false;
    scene.setOptions(options);
    scene.advance(0.125);
    EXPECT_DOUBLE_EQ(scene.decorations().globeTime(globe), 2.75) << "whatever the options";
}
