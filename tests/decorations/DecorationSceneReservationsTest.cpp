/*
 * Covers state a scene keeps beside its stored layout: slots set aside under the 30-item limit,
 * items tied to windows, and timers keyed by id. The calls build on one another, so a checked
 * number depends on the calls before it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "DecorationTestSupport.h"

using namespace quill;
using namespace quill::testing;

TEST(DecorationSceneReservations, Arithmetic) {
    DecorationScene scene;
    for (int i = 0; i < 28; ++i) ASSERT_TRUE(scene.place(DecorationKind::star, 0, std::nullopt, oneDisplay));
    // 28 + 3 would be 31, over the limit, and a refused call leaves the count as it was; 28 + 2 =
    // 30 just fits.
    EXPECT_FALSE(scene.reserve(3));
    EXPECT_FALSE(scene.reserve(-1));
    EXPECT_TRUE(scene.reserve(0));
    EXPECT_EQ(scene.reservedSlots(), 0);
    EXPECT_TRUE(scene.reserve(2));
    EXPECT_EQ(scene.reservedSlots(), 2);
    EXPECT_FALSE(scene.place(DecorationKind::gift, 0, std::nullopt, oneDisplay));
    EXPECT_FALSE(scene.duplicate(scene.items()[0].id));
    EXPECT_TRUE(scene.reserve(0)) << "n = 0 succeeds whenever the limit holds";
    scene.releaseReservation(1);
    // The freed slot brings the total to 29, so one more item fits and the next doesn't.
    EXPECT_TRUE(scene.place(DecorationKind::gift, 0, std::nullopt, oneDisplay));
    EXPECT_FALSE(scene.place(DecorationKind::gift, 0, std::nullopt, oneDisplay));
    scene.releaseReservation(-4);
    EXPECT_EQ(scene.reservedSlots(), 1);
    scene.releaseReservation(5);
    EXPECT_EQ(scene.reservedSlots(), 0);
    // 29 items are in the scene, so adding this to them in int would overflow, which is undefined
    // in C++.
    EXPECT_FALSE(scene.reserve(std::numeric_limits<int>::max())) << "no overflow";
}

TEST(DecorationSceneWindows, ForgetWindowsDropsOnlyWindowItemsAndNeverWrites) {
    RecordingDefaults store;
    DecorationScene scene(&store);
    const Rect frame(100, 100, 500, 300);
    const auto desk = scene.place(DecorationKind::tree, 0, std::nullopt, oneDisplay);
    const auto on5 = scene.place(DecorationKind::star, 0, std::nullopt, oneDisplay, 5, frame);
    const auto on6 = scene.place(DecorationKind::star, 0, std::nullopt, oneDisplay, 6, frame);
    // A timer goes by id and not by kind, so a star can have one.
    scene.activateGlobe(*on6);
    scene.setSelectedID(on5);
    const int before = store.writes;

    scene.forgetWindows({5});
    EXPECT_EQ(scene.items().size(), 2u);
    EXPECT_EQ(scene.selectedID(), on5) << "a selection on a remaining item stays";
    EXPECT_EQ(scene.globeTime(*on6), 3) << "timers run out on their own";

    // An empty set keeps no window, so the star on 5 goes and takes the selection with it.
    scene.forgetWindows({});
    ASSERT_EQ(scene.items().size(), 1u);
    EXPECT_EQ(scene.items()[0].id, desk);
    EXPECT_FALSE(scene.selectedID());
    EXPECT_EQ(store.writes, before);
}

TEST(DecorationSceneGlobes, TimersCountDownAndIgnoreBadSteps) {
    DecorationScene scene;
    const Uuid globe = Uuid::random();
    EXPECT_EQ(scene.globeTime(globe), 0);
    scene.activateGlobe(globe);
    EXPECT_EQ(scene.globeTime(globe), 3);
    for (double bad : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        scene.advance(bad);
        EXPECT_EQ(scene.globeTime(globe), 3) << bad;
    }
    scene.advance(0.5);
    scene.advance(0.75);
    // These steps are exact in binary, so 3 - 0.5 - 0.75 can be compared without tolerance.
    EXPECT_EQ(scene.globeTime(globe), 1.75);
    scene.activateGlobe(globe);
    EXPECT_EQ(scene.globeTime(globe), 3) << "a new shake replaces the remaining time";
    scene.advance(3);
    EXPECT_EQ(scene.globeTime(globe), 0);

    // Deleting a decoration drops its timer; clear drops all.
    const auto id = scene.place(DecorationKind::snowGlobe, 0, std::nullopt, oneDisplay);
    scene.activateGlobe(*id);
    scene.remove(*id);
    EXPECT_EQ(scene.globeTime(*id), 0);
    // This id never belonged to an item, so clear must empty the timers themselves and not just
    // those of its items.
    scene.activateGlobe(globe);
    scene.clear();
    EXPECT_EQ(scene.globeTime(globe), 0);
}
