/*
 * Checks the exchange between the desktop scene and the studio's preview without any widgets.
 * `mirrorDesktop` copies the desktop's decorations into the preview, a test edits or selects the
 * copy there, and `applyPreviewEdit` carries the selected item's changes back. Mirroring has to
 * come first, because an item placed later has no preview copy to edit.
 */
#include <gtest/gtest.h>

#include "decorations/DecorationScene.h"
#include "platform/core/UserDefaults.h"
#include "settings/StudioSession.h"
#include "snow/art/DemoSceneArtwork.h"

namespace quill {
namespace {

// The visible span covers the full width, as for a window with nothing in front of it.
Ledge windowLedge(LedgeID id, Rect frame) {
    Ledge l;
    l.id = id;
    l.frame = frame;
    l.visible = {ClosedInterval{frame.minX(), frame.maxX()}};
    return l;
}

class StudioSessionTest : public ::testing::Test {
protected:
    // The studio is built before the desktop has a display or a window, so the tests mirror again
    // once they have placed something.
    StudioSessionTest() : desktop(5, &store), studio(desktop, DemoScene::scene(9)) {
        desktop.setDisplays({Rect(0, 0, 1440, 900)});
        desktop.setLedges({windowLedge(42, Rect(200, 300, 980, 400))});
    }

    // The ID and frame repeat those of the ledge set in the constructor, so the item is attached
    // to that window.
    Uuid placeOnWindow(DecorationKind kind) {
        const auto id =
            desktop.decorations().place(kind, 0, std::nullopt, desktop.displays(), 42u, Rect(200, 300, 980, 400));
        EXPECT_TRUE(id);
        studio.mirrorDesktop();
        return *id;
    }

    MemoryDefaults store;
    SnowScene desktop;
    StudioSession studio;
};

TEST_F(StudioSessionTest, AFreshStudioShowsOneClassicSnowmanWithChristmasOn) {
    EXPECT_TRUE(studio.preview().options().christmas);
    EXPECT_EQ(studio.preview().options().intensity, SnowOptions().intensity);
    ASSERT_EQ(studio.preview().stacks().size(), 1u);
    EXPECT_TRUE(studio.preview().stacks()[0].complete());
    EXPECT_EQ(studio.sampleWindow, DemoScene::desktopWindow);
    EXPECT_EQ(studio.decorationGroup.get(), "All");
    EXPECT_FALSE(studio.confirmDecorationClear.get());
}

// A press and release that move nothing must not shift the item by the mirror's rounding.
TEST_F(StudioSessionTest, AClickThatMovesNothingChangesNothingOnTheDesktop) {
    const Uuid onWindow = placeOnWindow(DecorationKind::lights);
    // Leaves the item on its window without a stored offset, so a value filled in by the round
    // trip would show up as a change.
    desktop.decorations().update(onWindow, [](DecorationItem& i) { i.windowOffset.reset(); });
    const auto loose = desktop.decorations().place(DecorationKind::tree, 0, std::nullopt, desktop.displays());
    ASSERT_TRUE(loose);
    desktop.decorations().update(*loose, [](DecorationItem& i) {
        // Long fractions reveal rounding that a value such as 0.5 could hide.
        i.x = 0.123456789;
        i.y = 0.987654321;
    });
    for (const Uuid& id : {onWindow, *loose}) {
        studio.mirrorDesktop();
        const auto items = desktop.decorations().items();
        // The saved layout is compared too, so a write that alters the stored data is caught even
        // if the items in memory look equal.
        const auto stored = store.data(DecorationScene::layoutKey);
        studio.preview().decorations().setSelectedID(id);
        studio.applyPreviewEdit();  // press
        studio.applyPreviewEdit();  // release
        EXPECT_EQ(desktop.decorations().items(), items);
        EXPECT_EQ(store.data(DecorationScene::layoutKey), stored);
        // The selection is the one thing a plain click does pass on.
        EXPECT_EQ(desktop.decorations().selectedID(), id);
    }
}

TEST_F(StudioSessionTest, EditsReachTheDesktopInProportionToTheRealWindow) {
    const Uuid id = placeOnWindow(DecorationKind::lights);
    DecorationScene& preview = studio.preview().decorations();
    preview.setSelectedID(id);
    preview.update(id, [](DecorationItem& i) {
        // Half of the 490 pt sample window becomes half of the 980 pt real one, so 245 turns into
        // 490. Span, sag and scale are taken over unconverted.
        i.windowOffset = 245;
        i.span = 300;
        i.sag = 30;
        i.scale = 1.5;
    });
    studio.applyPreviewEdit();
    ASSERT_EQ(desktop.decorations().items().size(), 1u);
    const DecorationItem item = desktop.decorations().items().front();
    EXPECT_DOUBLE_EQ(*item.windowOffset, 490);
    EXPECT_EQ(item.span, 300);
    EXPECT_EQ(item.sag, 30);
    EXPECT_EQ(item.scale, 1.5);
    EXPECT_EQ(item.windowID, 42u);

    // A desktop item takes the display fractions.
    const auto loose = desktop.decorations().place(DecorationKind::tree, 0, std::nullopt, desktop.displays());
    ASSERT_TRUE(loose);
    // Gives the new tree its preview copy; the mirroring in `placeOnWindow` ran before it existed.
    studio.mirrorDesktop();
    preview.setSelectedID(*loose);
    preview.update(*loose, [](DecorationItem& i) {
        i.x = 0.25;
        i.y = 0.4;
    });
    studio.applyPreviewEdit();
    const auto& items = desktop.decorations().items();
    const auto placed = std::ranges::find_if(items, [&](const DecorationItem& i) { return i.id == *loose; });
    ASSERT_NE(placed, items.end());
    // Fractions mean the same on both displays, so they arrive exactly and need no tolerance.
    EXPECT_EQ(placed->x, 0.25);
    EXPECT_EQ(placed->y, 0.4);

    // Nothing selected, or a selection the desktop no longer has: nothing happens.
    const auto before = desktop.decorations().items();
    preview.setSelectedID(std::nullopt);
    studio.applyPreviewEdit();
    // A fresh random ID matches no desktop item, which stands for one removed while it was still
    // selected in the preview.
    preview.setSelectedID(Uuid::random());
    studio.applyPreviewEdit();
    EXPECT_EQ(desktop.decorations().items(), before);
}

}  // namespace
}  // namespace quill
