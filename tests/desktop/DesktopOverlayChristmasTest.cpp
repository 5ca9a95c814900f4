/*
 * Runs a DesktopOverlay on a two-screen fake desktop and checks what Christmas state survives a
 * run and which display it uses. One test seeds a defaults store before the overlay exists, opens
 * a waiting present through the scene and reads the result back from the same store. The other
 * moves the fake pointer between frames and asks the scene for its Christmas display. The store is
 * declared before the overlay in both, so it is destroyed after it.
 */
#include <gtest/gtest.h>

#include "decorations/DecorationLayout.h"
#include "desktop/DesktopOverlay.h"
#include "desktop/FakeOverlayPlatform.h"

namespace quill {
namespace {

using testing::FakeDesktop;
using testing::FakeOverlayPlatform;

// The defaults come in by reference, so a test can fill them beforehand and inspect them
// afterwards. The desktop stays reachable only through the platform, which suits a test that needs
// no pointer or clock.
std::unique_ptr<DesktopOverlay> makeOverlay(UserDefaults& defaults) {
    auto desktop = std::make_shared<FakeDesktop>();
    desktop->layout = FakeDesktop::screens({Rect(0, 0, 1440, 900), Rect(1440, 0, 1280, 1024)});
    return std::make_unique<DesktopOverlay>(std::make_unique<FakeOverlayPlatform>(desktop), defaults);
}

// The desktop world remembers its rewards and presents across runs; nothing else does.
TEST(DesktopOverlayChristmas, RewardsAndPresentsComeBackWithTheNextRun) {
    MemoryDefaults defaults;
    defaults.setStringArray("snow-delivery-rewards", {"Golden Star"});
    // Display index 1 is the second screen, so the delivery is expected on the rectangle that
    // starts at x = 1440.
    DecorationItem gift{.kind = DecorationKind::gift, .displayIndex = 1, .x = 0.9, .y = 0.9, .delivered = true};
    defaults.setData(DecorationScene::layoutKey, *DecorationLayout::encode({gift}));

    auto overlay = makeOverlay(defaults);
    EXPECT_TRUE(overlay->scene().christmas().savesRewards());
    EXPECT_EQ(overlay->scene().christmas().unlocked(), std::vector{ChristmasReward::goldenStar});

    SnowOptions options;
    options.christmas = true;
    overlay->update(true, false, false, options);
    ASSERT_EQ(overlay->scene().christmas().deliveries().size(), 1u);
    EXPECT_EQ(overlay->scene().christmas().deliveries()[0].display, Rect(1440, 0, 1280, 1024));
    EXPECT_TRUE(overlay->scene().christmas().deliveryStatus().canOpen);

    // Opening it stores the reward it yields and forgets the gift decoration.
    EXPECT_TRUE(overlay->scene().playChristmas(ChristmasAction::openPresent(), std::nullopt, std::nullopt));
    // The new reward goes after the stored one, so the order of the array matters here.
    EXPECT_EQ(defaults.stringArray("snow-delivery-rewards"), (std::vector<std::string>{"Golden Star", "Snowman Kit"}));
    EXPECT_EQ(defaults.integerValue("snow-deliveries-opened"), 1);
    EXPECT_TRUE(DecorationLayout::decode(*defaults.data(DecorationScene::layoutKey))->items.empty());
}

// With Christmas mode on, Santa and the deliveries go to the display under the pointer.
TEST(DesktopOverlayChristmas, ChristmasDisplayFollowsThePointer) {
    MemoryDefaults defaults;
    auto desktop = std::make_shared<FakeDesktop>();
    desktop->layout = FakeDesktop::screens({Rect(0, 0, 1440, 900), Rect(1440, 0, 1280, 1024)});
    DesktopOverlay overlay(std::make_unique<FakeOverlayPlatform>(desktop), defaults);
    SnowOptions options;
    options.christmas = true;
    overlay.update(true, false, false, options);
    // Moving the pointer changes nothing by itself; the display is checked after a tick. The step
    // of 0.0625 is a power of two, so the clock stays exact.
    desktop->pointer = {2000, 500};
    desktop->clock += 0.0625;
    overlay.tick(desktop->clock);
    EXPECT_EQ(overlay.scene().christmasDisplay(), Rect(1440, 0, 1280, 1024));
    desktop->pointer = {100, 100};
    desktop->clock += 0.0625;
    overlay.tick(desktop->clock);
    EXPECT_EQ(overlay.scene().christmasDisplay(), Rect(0, 0, 1440, 900));
}

}  // namespace
}  // namespace quill
