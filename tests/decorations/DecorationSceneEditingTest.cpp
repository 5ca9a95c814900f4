/*
 * Checks how edits to a placed decoration change its fields, the selection and the saved layout.
 * The fixture wires a fresh scene to a recording store, so an edit can be judged twice: by the
 * item read back and by the rise in store.writes. The Selected calls act on the current selection,
 * which place and duplicate move to the new item, so the order of calls decides which item an edit
 * reaches.
 */
#include <gtest/gtest.h>

#include <limits>

#include "DecorationTestSupport.h"

using namespace quill;
using namespace quill::testing;

namespace {

const double infinity = std::numeric_limits<double>::infinity();

struct DecorationSceneEdit : ::testing::Test {
    // Declared before scene because members are built in order and destroyed in reverse: the scene
    // holds a pointer to this store and must not outlive it.
    RecordingDefaults store;
    DecorationScene scene{&store};
    // Dereferences the result unchecked, so call it while place can succeed, that is below the
    // limit of 30. place also selects the new item, which the Selected calls rely on.
    Uuid placeSelected(DecorationKind kind = DecorationKind::tree) {
        return *scene.place(kind, 0, std::nullopt, twoDisplays);
    }
    // Returns a copy, so a value taken before an edit stays as the old state to compare with.
    DecorationItem item(std::size_t i = 0) const { return scene.items().at(i); }
};

}  // namespace

TEST_F(DecorationSceneEdit, UpdateRevertsInvalidEditsKeepsTheIdAndSavesWhenTheItemExists) {
    const Uuid id = placeSelected();
    const DecorationItem before = item();
    int writes = store.writes;
    // 1.5 lies outside the 0 to 1 range of a fraction, so the whole item goes back to its former
    // state.
    scene.update(id, [](DecorationItem& i) { i.x = 1.5; });
    EXPECT_EQ(item(), before);
    EXPECT_EQ(store.writes, writes + 1) << "saved even though reverted";

    writes = store.writes;
    scene.update(Uuid::random(), [](DecorationItem& i) { i.x = 0.1; });
    EXPECT_EQ(store.writes, writes) << "no such item: nothing saved";

    scene.update(id, [](DecorationItem& i) {
        i.id = Uuid::random();
        i.twinkles = true;
    });
    EXPECT_EQ(item().id, id) << "an edit never changes the id";
    EXPECT_TRUE(item().twinkles);
    EXPECT_TRUE(store.storedItems()[0].twinkles);

    scene.setSelectedID(std::nullopt);
    writes = store.writes;
    scene.updateSelected([](DecorationItem& i) { i.delivered = true; });
    EXPECT_FALSE(item().delivered);
    EXPECT_EQ(store.writes, writes);
}

TEST_F(DecorationSceneEdit, MoveAlongWindowsAndOntoDisplays) {
    scene.configureDisplays({"DP-1", "HDMI-1"});
    const Rect window(100, 100, 400, 300);
    scene.place(DecorationKind::star, 0, std::nullopt, twoDisplays, 9, window);
    const WindowFrames windows{{9, window}};
    struct Case {
        double x;
        Rect frame;
        double offset;
    };
    // The offset is x minus the window's left edge, held 24 from both ends: 110 gives 10, raised
    // to 24, and 495 gives 395, cut to 376. On a 40-wide window the two limits cross and the upper
    // one wins: 40 - 24 = 16.
    for (const Case c : {Case{110, window, 24}, Case{300, window, 200}, Case{495, window, 376},
                         Case{110, Rect(100, 100, 40, 300), 16}}) {
        scene.moveSelected({c.x, 50}, twoDisplays, {{9, c.frame}});
        EXPECT_EQ(item().windowOffset, c.offset) << c.x << " on " << c.frame.width();
    }
    scene.moveSelected({infinity, 50}, twoDisplays, windows);
    EXPECT_EQ(item().windowOffset, 16);

    // Window not given: the display fields change, the window stays.
    scene.moveSelected({1440 + 250, 200}, twoDisplays);
    EXPECT_EQ(item().windowID, 9u);
    EXPECT_EQ(item().displayIndex, 1);
    EXPECT_EQ(item().displayID, "HDMI-1");
    EXPECT_EQ(item().x, 0.25);
    EXPECT_EQ(item().y, 0.25);

    placeSelected();
    const DecorationItem before = item(1);
    scene.moveSelected({5000, 5000}, twoDisplays);  // between / off displays
    EXPECT_EQ(item(1), before);
    scene.moveSelected({720, 450}, twoDisplays);
    EXPECT_EQ(item(1).displayIndex, 0);
    EXPECT_EQ(item(1).displayID, "DP-1");
    EXPECT_EQ(item(1).x, 0.5);
}

TEST_F(DecorationSceneEdit, DetachAndAttach) {
    const Rect window(100, 100, 400, 300);
    scene.place(DecorationKind::star, 0, std::nullopt, twoDisplays, 9, window);
    const auto y = item().y;
    scene.detachSelected({5000, 5000}, twoDisplays);
    EXPECT_FALSE(item().windowID);
    EXPECT_FALSE(item().windowOffset);
    EXPECT_EQ(item().y, y) << "no display holds the point: fractions stay";
    scene.detachSelected({360, 450}, twoDisplays);
    EXPECT_EQ(item().x, 0.25);

    // A window must be at least 60 wide: 59 is refused, 60 accepted. The second point sits on the
    // window's left edge, offset 0, which becomes 24.
    scene.attachSelected(4, Rect(0, 0, 59, 100), {0, 0});
    EXPECT_FALSE(item().windowID);
    scene.attachSelected(4, Rect(30, 0, 60, 100), {30, 0});
    EXPECT_EQ(item().windowID, 4u);
    EXPECT_EQ(item().windowOffset, 24);
    EXPECT_EQ(item().x, 0.25) << "display fields stay";

    scene.setSelectedID(std::nullopt);
    scene.attachSelected(5, window, {200, 0});
    EXPECT_EQ(item().windowID, 4u);
}

TEST_F(DecorationSceneEdit, ResizeAndStretchClamp) {
    placeSelected(DecorationKind::lights);
    // The limits are 0.35 and 2.5. The order of the pairs matters: infinity and NaN are ignored,
    // so they must read back the 1.2 set just before.
    const std::pair<double, double> scales[] = {{3, 2.5}, {0.1, 0.35}, {1.2, 1.2}, {infinity, 1.2}, {NAN, 1.2}};
    for (auto [in, out] : scales) {
        scene.resizeSelected(in);
        EXPECT_EQ(item().scale, out) << in;
    }
    scene.stretchSelected(40, -5);
    EXPECT_EQ(item().span, 60);
    EXPECT_EQ(item().sag, 0);
    scene.stretchSelected(2000, 150);
    EXPECT_EQ(item().span, 1200);
    EXPECT_EQ(item().sag, 100);
    // One value that isn't finite drops the whole call: 300 would be a valid span, yet 1200 stays.
    scene.stretchSelected(300, infinity);
    EXPECT_EQ(item().span, 1200);
}

TEST_F(DecorationSceneEdit, DuplicateOffsetsAndLimits) {
    const Uuid id = placeSelected();
    scene.update(id, [](DecorationItem& i) {
        i.x = 0.95;
        i.delivered = true;
        i.scale = 2;
    });
    const auto copy = scene.duplicate(id);
    ASSERT_TRUE(copy);
    EXPECT_EQ(scene.selectedID(), copy);
    // A copy shifts by 0.04 but stops at 0.96, since 0.95 + 0.04 would be 0.99.
    EXPECT_EQ(item(1).x, 0.96);
    EXPECT_FALSE(item(1).delivered);
    EXPECT_EQ(item(1).scale, 2);
    EXPECT_NE(item(1).id, id);
    scene.update(id, [](DecorationItem& i) { i.x = 0.3; });
    ASSERT_TRUE(scene.duplicate(id));
    EXPECT_DOUBLE_EQ(item(2).x, 0.34);

    scene.place(DecorationKind::star, 0, std::nullopt, twoDisplays, 3, Rect(0, 0, 400, 100));
    const Uuid windowed = *scene.selectedID();
    scene.updateSelected([](DecorationItem& i) { i.windowOffset = 100; });
    scene.duplicate(windowed);
    EXPECT_EQ(item(4).windowID, 3u);
    // On a window the copy shifts along the edge by 24 points, from 100.
    EXPECT_EQ(item(4).windowOffset, 124);

    EXPECT_FALSE(scene.duplicate(Uuid::random()));
    while (scene.items().size() < 30) ASSERT_TRUE(scene.duplicate(id));
    EXPECT_FALSE(scene.duplicate(id));
}

TEST_F(DecorationSceneEdit, RemoveRemoveSelectedAndClear) {
    const Uuid a = placeSelected();
    const Uuid b = placeSelected();
    scene.reserve(2);
    int writes = store.writes;
    scene.remove(Uuid::random());
    EXPECT_EQ(store.writes, writes + 1) << "remove saves in every case";
    EXPECT_EQ(scene.selectedID(), b);

    // The scene accepts a selection that matches no item, so remove has to compare the id itself
    // and not rely on finding an item.
    const Uuid ghost = Uuid::random();
    scene.setSelectedID(ghost);
    scene.remove(ghost);
    EXPECT_FALSE(scene.selectedID()) << "a selection naming the removed id is cleared";

    scene.setSelectedID(a);
    scene.removeSelected();
    ASSERT_EQ(scene.items().size(), 1u);
    EXPECT_FALSE(scene.selectedID());
    writes = store.writes;
    scene.removeSelected();
    EXPECT_EQ(store.writes, writes) << "nothing selected: nothing saved";

    scene.clear();
    EXPECT_TRUE(scene.items().empty());
    EXPECT_EQ(scene.reservedSlots(), 2);
    EXPECT_EQ(store.layout(), "[]");
}
