/*
 * Checks how the overlay feeds the decoration scene: stored layouts gain screen identifiers,
 * usable frames and the Dock reach the stage, and stopping ends a drag. The fixture prepares the
 * screens and defaults but leaves building the overlay to each test, because a stored layout is
 * loaded when the overlay is constructed. After that, run() starts it and frame() moves the fake
 * clock and ticks once.
 */
#include <gtest/gtest.h>

#include "decorations/DecorationLayout.h"
#include "desktop/DesktopOverlay.h"
#include "desktop/FakeOverlayPlatform.h"

namespace quill {
namespace {

using testing::FakeDesktop;
using testing::FakeOverlayPlatform;

class DesktopOverlayDecorationsTest : public ::testing::Test {
protected:
    DesktopOverlayDecorationsTest() : desktop(std::make_shared<FakeDesktop>()) {
        desktop->layout = FakeDesktop::screens({Rect(0, 0, 1440, 900), Rect(1440, 0, 1280, 1024)});
        // The first screen keeps a menu bar and a bottom strip.
        desktop->layout.screens[0].visibleFrame = Rect(0, 25, 1440, 805);
    }
    // Call this after seeding the defaults and before run(), frame() or decorations(), which all
    // dereference the overlay.
    void makeOverlay() {
        overlay = std::make_unique<DesktopOverlay>(std::make_unique<FakeOverlayPlatform>(desktop), defaults);
    }
    void run() { overlay->update(true, false, false, options); }
    void frame(double dt) {
        desktop->clock += dt;
        overlay->tick(desktop->clock);
    }
    DecorationScene& decorations() { return overlay->scene().decorations(); }

    // Members are destroyed in reverse order, so the overlay goes before the desktop and the
    // defaults it was built on.
    MemoryDefaults defaults;
    std::shared_ptr<FakeDesktop> desktop;
    std::unique_ptr<DesktopOverlay> overlay;
    SnowOptions options;
};

TEST_F(DesktopOverlayDecorationsTest, StartLoadsTheLayoutAndGivesItTheScreensIdentifiers) {
    DecorationItem second{.kind = DecorationKind::tree, .displayIndex = 1};
    defaults.setData(DecorationScene::layoutKey, *DecorationLayout::encode({second}));
    makeOverlay();
    ASSERT_EQ(decorations().items().size(), 1u);
    // The layout is already loaded, but the item knows only its display index until the overlay
    // starts and learns the identifiers.
    EXPECT_FALSE(decorations().items()[0].displayID);

    run();
    EXPECT_EQ(overlay->displayIdentifiers(), (std::vector<std::string>{"screen-0", "screen-1"}));
    EXPECT_EQ(decorations().items()[0].displayID, "screen-1");
    // The identifier must also be written back to the store, not just held in memory.
    EXPECT_EQ(DecorationLayout::decode(*defaults.data(DecorationScene::layoutKey))->items, decorations().items());
    // The stage holds every screen's usable frame.
    EXPECT_EQ(decorations().stage().usableFrames,
              (std::vector<Rect>{Rect(0, 25, 1440, 805), Rect(1440, 0, 1280, 1024)}));
    EXPECT_TRUE(decorations().stage().dockFrames.empty());
}

TEST_F(DesktopOverlayDecorationsTest, ChristmasSamplesHandTheDockToTheStage) {
    makeOverlay();
    options.christmas = true;
    run();
    // The answer below needs a pending read of the window list, so a frame runs first. Another
    // frame after the answer lets the sample reach the stage.
    frame(0.016);
    WindowListEntry dock;
    dock.number = 40;
    dock.bounds = Rect(300, 830, 840, 70);
    dock.layer = WindowListEntry::dockLayer;
    dock.ownerPid = 999999;
    ASSERT_TRUE(desktop->answer(false, std::vector<WindowListEntry>{dock}, desktop->clock));
    frame(0.016);
    ASSERT_EQ(decorations().stage().dockFrames.size(), 1u);
    EXPECT_EQ(decorations().stage().dockFrames[0], Rect(300, 830, 840, 70));
    // A tree placed low on the first screen stands 6 pt above the Dock.
    const auto id = decorations().place(DecorationKind::tree, 0, Point{700, 899}, overlay->displays());
    const auto anchor = decorations().position(*decorations().selected(), overlay->displays(), {});
    ASSERT_TRUE(id && anchor);
    // The Dock's top edge is at 830, so its floor is 830 - 6 = 824; the anchor sits 2 pt higher.
    EXPECT_EQ(anchor->y, 824 - 2);
}

TEST_F(DesktopOverlayDecorationsTest, StoppingEndsADecorationDrag) {
    makeOverlay();
    run();
    decorations().draggingID = Uuid::random();
    overlay->update(false, false, false, options);
    EXPECT_FALSE(decorations().draggingID);
}

}  // namespace
}  // namespace quill
