#include <gtest/gtest.h>

#include "desktop/DesktopOverlay.h"
#include "desktop/FakeOverlayPlatform.h"

namespace quill {
namespace {

using testing::FakeDesktop;
using testing::FakeOverlayPlatform;

WindowListEntry panel(std::uint32_t number, Rect bounds) {
    WindowListEntry e;
    e.number = number;
    e.bounds = bounds;
    e.layer = WindowListEntry::dockLayer;
    e.ownerPid = 4242;
    return e;
}

// The visitors' floor follows the stage the overlay hands over: the screens' visible frames at
// every start, and the Dock of every applied sample while Christmas mode is on.
TEST(DesktopStageFeed, VisitorsStandAboveTheDockOnlyWithChristmas) {
    for (bool christmas : {true, false}) {
        SCOPED_TRACE(christmas);
        auto desktop = std::make_shared<FakeDesktop>();
        desktop->layout = makeScreenLayout({RawScreen{"a", Rect(0, 0, 1280, 800), Rect(0, 40, 1280, 760), 60}}, 0);
        MemoryDefaults defaults;
        DesktopOverlay overlay(std::make_unique<FakeOverlayPlatform>(desktop), defaults);
        SnowOptions options;
        options.accumulation = false;  // the stage is fed with or without snow on the ledges
        options.christmas = christmas;
        overlay.update(true, false, false, options);

        HolidayCompanions& companions = overlay.scene().companions();
        companions.startYeti(overlay.displays().front());
        // The visible frame from the start: below the top strip, 12 pt above the bottom.
        EXPECT_EQ(companions.yeti()->travelFrame, Rect(12, 0, 1256, 790));

        desktop->clock += 0.016;
        overlay.tick(desktop->clock);
        desktop->answer(false, std::vector<WindowListEntry>{panel(9, Rect(200, 740, 880, 60))}, desktop->clock);
        desktop->clock += 0.016;
        overlay.tick(desktop->clock);
        // With Christmas the floor stands 6 pt above the Dock; without, nothing changed.
        EXPECT_EQ(companions.yeti()->floorY, christmas ? 734 : 788);
    }
}

}  // namespace
}  // namespace quill
